#pragma once
// Helpers for the physics tests: hand-made track, cars put on it, and frames run the way the
// play loop runs them (without controls and drawing) at a steady 60 Hz.
#include "platform/maths.h"
#include "tests/support/harness.h"

namespace phys {

// Track t from x0 to x1 (inclusive) at y = y0 + slope * (x - x0), with the matching heading.
inline void LayTrack(Game& g, int t, int x0, int x1, float y0, float slope = 0, int grade = 0) {
  const float head = static_cast<float>(ATanD(slope));
  for (int x = x0; x <= x1; ++x) {
    g.gRail[x][t] = static_cast<float>(y0 + slope * static_cast<double>(x - x0));
    g.gRang[x][t] = head;
    g.gRgrd[x][t] = grade;
  }
}

// A car standing on track t at x, on the rails, with its end points set.
inline void PutCar(Game& g, int c, float x, int t, float speed = 0) {
  g.XX[c] = x;
  g.TK[c] = static_cast<byte>(t);
  g.ONTR[c] = 1;
  g.XTd[c] = speed;
  const std::int32_t ix = Trunc(x);
  g.YY[c] = g.gRail[ix][t];
  g.RR[c] = g.RT[c] = g.gRang[ix][t];
  const double cs = CosD(g.RR[c]), sn = SinD(g.RR[c]);
  g.XL[c] = static_cast<float>(g.XX[c] - g.LT[c] * cs);
  g.YL[c] = static_cast<float>(g.YY[c] - g.LT[c] * sn);
  g.XR[c] = static_cast<float>(g.XX[c] + g.LT[c] * cs);
  g.YR[c] = static_cast<float>(g.YY[c] + g.LT[c] * sn);
}

// Couple a (west) to b (east).
inline void Link(Game& g, int a, int b) {
  g.COR[a] = static_cast<byte>(b);
  g.COL[b] = static_cast<byte>(a);
}

// One frame: Dynamics, then Couplers, then the frame clock and its countdowns.
inline void Frame(Game& g) {
  g.dT = 1.0f / 60;
  Dynamics(g);
  Couplers(g);
  g.EVEN = g.EVEN == 0;
  g.COUNT += 1;
  g.T += g.dT;
  g.COUNT1 = g.COUNT1 >= 59 ? 0 : g.COUNT1 + 1;
  if (g.SWTRN != 0 && --g.SWTRN == 0) Trains(g);
  if (g.COUPLE != 0) --g.COUPLE;
}

inline void Frames(Game& g, int n) {
  for (int i = 0; i < n; ++i) phys::Frame(g);
}

// A game in play: past the first seconds, no countdowns, no once-a-second work this frame.
inline void InPlay(Game& g) {
  g.T = 10;
  g.COUNT1 = 1;
  g.SWTRN = 0;
  g.COUPLE = 0;
  g.BRAKE[0] = 1;
}

}  // namespace phys
