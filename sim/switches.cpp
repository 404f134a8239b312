// Junctions and turntables: which track a car runs on where tracks meet, and the two bridges
// that carry an engine and its tender round.
#include <cmath>

#include "platform/maths.h"
#include "sim/sim.h"

namespace {

inline float Rail(const Game& g, std::int32_t x, int t) {
  return x >= 0 && x < kMapWidth && t >= 0 && t < kTracks ? g.gRail[x][t] : 0;
}
inline bool Present(const Game& g, std::int32_t x, int t) {
  return Trunc(Rail(g, x, t)) != 0;
}

// Whether engine or tender slot s is carried by the bridge centred at cx: the same test a car
// passes to get on, as it stands.
bool Rides(const Game& g, int s, float cx) {
  return s >= 1 && s <= 8 && g.TK[s] > 4 && g.ONTR[s] == 1 &&
         std::fabs(g.XX[s] - cx) < 27 + 2 * g.ONTT[s] && Trunc(g.XTd[s]) == 0;
}

struct Centre {
  float x, y;
};
constexpr Centre kTables[3] = {{0, 0}, {2345, 120}, {28392, 104}};

}  // namespace

void Switches(Game& g, int c) {
  const int train = g.TRAIN[c] < kLocos ? g.TRAIN[c] : 0;
  bool up, down;
  if (g.ROBO[train] != 0) {
    up = false;
    down = true;
  } else {
    up = g.SWUP != 0;
    down = g.SWDN != 0;
  }

  const std::int32_t x = Trunc(g.XX[c]);
  const int dir = Sgn(Trunc(20.0 * g.XTd[c]));
  const int tk = g.TK[c];
  if (dir == 0 || tk == 0) return;

  const std::int32_t ahead = x + 32 * dir;
  const std::int32_t behind = x - 8 * dir;
  const int R = g.COR[c] != 0 ? g.COR[c] : c;
  const int L = g.COL[c] != 0 ? g.COL[c] : c;

  const bool ownBehind = Present(g, behind, tk);
  const bool ownHere = Present(g, x, tk);
  // A track that has just begun is not left before the car is 8 units into it.
  if (!ownBehind && ownHere) return;

  for (int t = 1; t <= 7; ++t) {
    if (t == tk) continue;
    // The own track ends: run onto the track that meets it.
    if (ownBehind && !ownHere && std::fabs(Rail(g, behind, t) - Rail(g, behind, tk)) < 3) {
      g.TK[c] = static_cast<byte>(t);
      return;
    }
    if (Present(g, behind, t) == Present(g, x, t)) continue;
    if (std::fabs(Rail(g, x, t) - Rail(g, x, tk)) >= 3) continue;
    // Follow the coupled car ahead, which has already chosen.
    if (g.XX[L] - 9 * dir < x && x < g.XX[R] - 9 * dir) {
      g.TK[c] = dir > 0 ? g.TK[R] : g.TK[L];
      return;
    }
    const float gT = Rail(g, ahead, t), gO = Rail(g, ahead, tk);
    if (up && gT < gO) {
      g.TK[c] = static_cast<byte>(t);
      return;
    }
    if (up && gT > gO) return;
    if (down && gT > gO) {
      g.TK[c] = static_cast<byte>(t);
      return;
    }
    if (down && gT < gO) return;
  }
}

void TurnTable(Game& g, int c) {
  const int n = g.TT;
  if (n < 1 || n > 2) return;
  const float cx = kTables[n].x, cy = kTables[n].y;
  const int angle = g.RTT[n];

  const bool onBridge = c <= 8 && g.ONTR[c] == 1 && std::fabs(g.XX[c] - cx) < 27 + 2 * g.ONTT[c] &&
                        Trunc(g.XTd[c]) == 0;
  if (onBridge) {
    if (Trunc(g.TTDIST[c]) == 0 && std::abs(angle) < 20)
      g.TTDIST[c] = static_cast<float>((g.XX[c] - cx) / CosD(angle));

    if (g.CHDR[n] != 0) {
      // Engine and tender swap ends, handled by the first of the pair on the bridge. Only what
      // the bridge carries turns: an engine or a tender standing there alone is turned alone,
      // and its partner elsewhere keeps its facing and its own couplings.
      const int engine = c <= 4 ? c : c - 4;
      const int tender = engine + 4;
      const int partner = c == engine ? tender : engine;
      const bool pair = Rides(g, partner, cx);
      for (int s : {c, partner}) {
        if (s == partner && !pair) continue;
        g.EW[s] = -Sgn(g.EW[s]);
        g.TTDIST[s] = -g.TTDIST[s];
        g.COL[s] = g.COR[s] = g.BUL[s] = g.BUR[s] = 0;
      }
      if (pair && g.EW[engine] > 0) {
        g.COL[engine] = static_cast<byte>(tender);
        g.COR[tender] = static_cast<byte>(engine);
      } else if (pair) {
        g.COR[engine] = static_cast<byte>(tender);
        g.COL[tender] = static_cast<byte>(engine);
      }
      Trains(g);
      g.CHDR[n] = 0;
    }

    g.RR[c] = static_cast<float>(angle);
    g.RT[c] = g.RR[c];
    g.XX[c] = static_cast<float>(cx + g.TTDIST[c] * CosD(angle));
    g.YY[c] = static_cast<float>(cy + g.TTDIST[c] * SinD(angle));

    if (angle == 18) {
      g.TK[c] = 7;
    } else if (angle == -18) {
      g.TK[c] = 6;
    } else if (angle == 0) {
      g.TK[c] = 5;
    } else {
      g.TK[c] = 5;
      if (c <= 4) {
        g.THROT[c] = 0;
        g.BRAKE[c] = 1;
      }
    }
    if (g.CRASH == 0) g.ONTT[c] = 1;
  } else {
    g.NOTT[n] = 1;
    if (g.CRASH == 0 && c <= 8 && std::abs(angle) < 20) g.TTDIST[c] = 0;
    if (g.CRASH == 0) g.ONTT[c] = 0;
  }

  // Running onto a road the bridge is not turned to drops the car into the pit.
  const int tk = g.TK[c];
  const bool misaligned =
      (tk == 5 && angle != 0) || (tk == 6 && angle != -18) || (tk == 7 && angle != 18);
  if (g.SWTRN == 0 && g.ONTT[c] == 0 && misaligned) {
    g.ONTR[c] = 0;
    g.CRASH = static_cast<byte>(c);
  }
}
