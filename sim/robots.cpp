// The trains the player does not drive: the robot cruise control, the second train's start and
// the phantom express of the mail game. Each runs once a second.
#include <cmath>

#include "platform/maths.h"
#include "sim/sim.h"

void RoboTrain(Game& g, int k) {
  const float v = g.XTd[k];
  const int t = g.TRAIN[k];
  const float E = g.XX[g.NOSR[t]];
  const float W = g.XX[g.NOSL[t]];

  // Moving in the oldest history column and standing now: the train has stalled.
  if (Trunc(g.XTdO[k][g.HISTCNT]) != 0 && Trunc(v) == 0) {
    g.ROBO[k] = 0;
    g.BRAKE[k] = 1;
    g.THROT[k] = 0;
    return;
  }
  if (E > 28282 && Trunc(v) > 0) {
    if (v > 22) {
      g.THROT[k] = 3;
      g.BRAKE[t] = 1;
    } else {
      g.BRAKE[t] = 0;
    }
    if (E > 29350 || std::abs(v) < 12) {
      g.THROT[k] = 0;
      g.BRAKE[t] = 1;
      g.ROBO[k] = 0;
    }
    return;
  }
  if (W < 2485 && Trunc(v) < 0) {
    if (v < -22) {
      g.THROT[k] = -3;
      g.BRAKE[t] = 1;
    } else {
      g.BRAKE[t] = 0;
    }
    if (W < 1360 || std::abs(v) < 12) {
      g.THROT[k] = 0;
      g.BRAKE[t] = 1;
      g.ROBO[k] = 0;
    }
    return;
  }
  if (std::abs(Trunc(v)) > 1) {
    double d = 1.25 * (double(g.ROBSPD) * Sgn(v) - v);
    if (g.SLIP[k] != 0) d = -2 * Sgn(g.THROT[k]);
    g.THROT[k] = Trunc(Limits(10, float(g.THROT[k] + d)));
  }
}

void ExtraTrain(Game& g) {
  const int L2 = g.LLL2;
  if (L2 > 4) return;  // not an engine slot: a damaged setting, not a second train
  const int t2 = g.TRAIN[L2];

  // Come to rest at a terminal: arm a new start back toward the middle of the line.
  if (g.LAUNCH == 0 && Trunc(g.XTd[L2]) == 0 &&
      (g.XX[g.NOSL[t2]] < 2285 || g.XX[g.NOSR[t2]] > 28482))
    Launcher(g);

  // The player under way: the summed speed of engines 1..3 reaches about 7.15 ft/s.
  const bool underWay = Trunc(0.14 * (double(g.XTd[1]) + g.XTd[2] + g.XTd[3])) != 0;
  if (std::abs(g.LAUNCH) == 1 && g.TK[L2] < 3 && underWay) {
    const int s = Sgn(g.LAUNCH * g.EW[L2]);
    for (int i = 1; i <= 4; ++i) {
      if (i == L2 || g.XX[i] <= 5 || g.TK[i] >= 3) continue;
      if (std::abs(double(g.XX[i]) - g.XX[L2]) >= 1920) continue;
      if ((g.XX[i] < g.XX[L2] && s < 0) || (g.XX[i] > g.XX[L2] && s > 0)) return;
    }
    g.THROT[L2] = 10 * Sgn(g.EW[L2]) * Sgn(g.LAUNCH);
    g.BRAKE[L2] = 0;
    g.ROBO[L2] = 1;
    g.LAUNCH = 0;
  } else if (std::abs(g.LAUNCH) > 1) {
    g.LAUNCH -= Sgn(g.LAUNCH);
  }
}

namespace {

constexpr int kExpressCars[5] = {4, 8, 71, 72, 73};

// Puts the express on track 1 at x0, its cars trailing behind, coupled and moving off.
void PlaceExpress(Game& g, int x0) {
  const int dir = g.EXPDIR;
  g.EW[4] = dir;
  g.TK[4] = 1;
  g.XX[4] = float(x0);

  int x = Trunc(x0 - dir * 35 * CosD(g.gRang[x0][1]));
  g.EW[8] = dir;
  g.TK[8] = 1;
  g.XX[8] = float(x);
  constexpr int kCoach[3] = {71, 72, 73};
  constexpr int kGap[3] = {38, 44, 44};
  for (int n = 0; n < 3; ++n) {
    x = Trunc(x - dir * kGap[n] * CosD(g.gRang[x][1]));
    g.TK[kCoach[n]] = 1;
    g.XX[kCoach[n]] = float(x);
  }

  for (int i : kExpressCars) g.BUL[i] = g.BUR[i] = g.COL[i] = g.COR[i] = 0;
  for (int i : kExpressCars) {
    for (int j = 1; j <= 73; ++j) {
      if (i == j || g.XX[i] <= 5 || g.XX[j] <= 5 || g.XX[i] <= g.XX[j] || g.TK[i] != g.TK[j])
        continue;
      if (double(g.XX[i]) - g.XX[j] < 50 * CosD(g.gRang[Trunc(g.XX[i])][g.TK[i]])) {
        g.COL[i] = byte(j);
        g.COR[j] = byte(i);
      }
    }
    g.XTd[i] = float(14 * dir);
    g.BRAK[i] = 0;
    g.ONTR[i] = 1;
  }

  g.THROT[4] = 5 * dir;
  g.BRAKE[4] = 0;
  g.ROBO[4] = 1;
  g.COUPLE = 8;
  g.SWTRN = 4;
  Trains(g);
  g.EXPCNT = 0;
  g.EXPLAST = dir;
}

}  // namespace

void Express(Game& g) {
  const bool moving = Trunc(g.XTd[4]) != 0;
  if (g.CRASH > 0) {
    g.EXPDIR = 0;
    g.EXPCNT = 2;
  } else if (moving) {
    // Vanishing follows the mail train's direction, not the run's own.
    if ((g.DIR == 0 && g.XX[4] > 27800) || (g.DIR != 0 && g.XX[4] > 5 && g.XX[4] < 3000))
      g.EXPDIR = 0;
  } else if (g.EXPCNT == 1) {
    const double clear = g.DIR == 0 ? 3100 : 27660;
    for (int i = 1; i <= 3; ++i)
      if ((g.TK[i] == 1 || g.TK[i] == 2) && std::abs(clear - g.XX[i]) < 1920) g.EXPCNT = 10;
  } else if (g.EXPCNT == 0) {
    g.EXPDIR = g.DIR != 0 ? -1 : 1;
    if (g.EXPLAST != 0) g.EXPDIR = -g.EXPLAST;
    g.EXPCNT = 5;
  }

  int x0 = 0;
  if (g.EXPDIR == 1) x0 = 3140;
  if (g.EXPDIR == -1) x0 = 27620;
  if (g.EXPDIR == 0 && Trunc(g.XTd[4]) != 0) {
    for (int i : kExpressCars) g.XX[i] = g.XTd[i] = 0;
    if (g.LL == 4) {
      g.LL = 1;
      g.NOS = 1;
    }
    g.EXPCNT = 0;
    g.SWTRN = 2;
    return;
  }

  if (g.EXPCNT == 1) PlaceExpress(g, x0);
  if (g.EXPCNT != 0) g.EXPCNT -= 1;
}
