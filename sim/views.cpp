// The geometry of the play screen: the view scales of each zoom step and the scrolling of the
// top and side views.
#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/maths.h"
#include "sim/sim.h"

void GainAdjust(Game& g) {
  // A stored step outside 1..4 would leave the scales undefined; the nearest step is used.
  g.ZOOM = static_cast<byte>(std::clamp<int>(g.ZOOM, 1, 4));
  constexpr float kGG[5] = {0, 0.85f, 1.115f, 1.375f, 1.5f};
  constexpr float kGB[5] = {0, 1.0f, 0.75f, 0.5f, 0.375f};
  g.GG = kGG[g.ZOOM];
  // The side view keeps its proportions on every screen width.
  g.GB = static_cast<float>(static_cast<double>(kGB[g.ZOOM]) * g.GW / 1280);

  // Mail schedule rate: every harder option raises it. Summed in single precision, in order.
  float k = 2.6f;
  k = static_cast<float>(k + 0.1 * (1 - g.BKTH));
  k = static_cast<float>(k + 0.425 * g.CONSUM);
  k = static_cast<float>(k + 0.425 * g.WEATHR);
  k = static_cast<float>(k + 0.3 * g.DAYNIT);
  k = static_cast<float>(k + 0.5 * g.GRADE / 2);
  k = static_cast<float>(k + 0.2 * g.ROBSPD / 60);
  k = static_cast<float>(k + 0.3 * g.NCar / 4);
  g.Ksched = static_cast<float>(k * 0.00011);
}

void Offsets(Game& g) {
  const plat::Input& in = *g.sys.input;
  const int mouseX = in.mouseX(), mouseY = in.mouseY();
  const double halfView = g.GWH / static_cast<double>(g.GG);  // map units, for scrolling
  const double viewBottom = static_cast<double>(g.GG) * g.GHH;
  const auto dec = [](byte& b) {
    if (b != 0) --b;
  };
  // A pointer resting at a screen edge scrolls faster the longer it stays: `n` counts the frames
  // (held at 255), and is cleared once the pointer leaves.
  const auto edge = [](bool at, byte& n, double base, double step, int& v) {
    if (!at) {
      n = 0;
      return;
    }
    n = static_cast<byte>(std::min(255, n + 1));
    v = Trunc(base + step * n);
  };

  if (g.EVEN == 1) {
    dec(g.ArrowL);
    dec(g.ArrowR);
    dec(g.ArrL);
    dec(g.ArrR);
  }

  if (g.CRASH != 0) {
    g.XOT = g.XX[g.CRASH] - g.XM;
    g.NOS = g.CRASH;
    g.XOS = g.XS[g.CRASH];
  }

  // The side view follows the car of the driven train under its centre.
  for (int i = 1; i <= 73; ++i)
    if (g.TRAIN[i] == g.TR && g.CRASH == 0 && g.SWTRN == 0 &&
        std::fabs(static_cast<double>(g.XS[i]) - g.XOS) < g.LS[i]) {
      g.NOS = static_cast<byte>(i);
      break;
    }
  if (g.SWTRN != 0) g.NOS = g.LL;

  // Top view: look ahead of a fast train, otherwise re-centre on the focus car.
  const float speed = g.XTd[g.TR];
  const float off = static_cast<float>(static_cast<double>(g.XM) + g.XOT - g.XX[g.NOS]);
  int Vt;
  if (g.AUTO == 1 && g.CRASH == 0 && std::fabs(speed) > 14) {
    Vt = Trunc(Limits(20, static_cast<float>(8.0 * speed - off)));
    if (std::fabs(off) > 0.625 * halfView) Vt = Trunc(Limits(25, -g.XOT));
  } else {
    Vt = Trunc(Limits(360, -off));
  }

  const bool atLeft = mouseX<4, atRight = mouseX> g.GW - 4;
  if (mouseY < viewBottom) {
    edge(atLeft, g.ArrowL, -300, -16, Vt);
    edge(atRight, g.ArrowR, 300, 16, Vt);
    // With the pointer over the top view, a standing train's view stays where it was left.
    if (g.AUTO == 0 && g.ArrowL == 0 && g.ArrowR == 0 && Trunc(speed) == 0) Vt = 0;
  }

  int Vs = 0;
  if (mouseY > viewBottom) {
    edge(atLeft, g.ArrL, -100, -32, Vs);
    edge(atRight, g.ArrR, 100, 32, Vs);
  }
  if (g.AUTO == 1 && std::fabs(speed) > 14)
    Vs = Trunc(Vs + static_cast<double>(Limits(1000, static_cast<float>(200.0 * speed))));

  g.XOT = static_cast<float>(g.XOT + Vt * static_cast<double>(g.dT));
  g.XOS = static_cast<float>(g.XOS + Vs * static_cast<double>(g.dT));

  // Keep the top view inside the map and the side view inside the driven train.
  if (static_cast<double>(g.XM) + g.XOT < 160 + halfView) {
    g.XOT = static_cast<float>(160 + halfView - g.XM);
    g.ArrowL = 0;
  }
  if (static_cast<double>(g.XM) + g.XOT > 30640 - halfView) {
    g.XOT = static_cast<float>(30640 - halfView - g.XM);
    g.ArrowR = 0;
  }
  if (g.CRASH == 0) {
    const double shift = static_cast<double>(g.XS[g.TR]) - g.XS[g.LL];
    const float lo = static_cast<float>(g.XOSL[g.TR] + shift);
    const float hi = static_cast<float>(g.XOSR[g.TR] + shift);
    if (g.XOS < lo) {
      g.XOS = lo;
      g.ArrL = 0;
    }
    if (g.XOS > hi) {
      g.XOS = hi;
      g.ArrR = 0;
    }
  }
}
