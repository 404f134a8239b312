// The driving gear of each engine: adhesion, wheel slip, brake and piston torque, the wheel
// angle, fuel use and refilling, the bell, the whistles and the chuff channel.
#include <algorithm>
#include <cmath>

#include "assets/assets.h"
#include "platform/maths.h"
#include "platform/mixer.h"
#include "sim/sim.h"

namespace {

struct Engine {
  float Wd;    // adhesive weight, lb
  float Bmax;  // brake torque limit, lbf ft
  float r;     // driving-wheel radius, ft
  float a;     // crank radius, ft
  float Ap;    // piston area, square inches
  float cw;    // viscous friction, lbf ft per rad/s
  float cs;    // dry friction torque, lbf ft
  float J;     // inertia of the driving gear, slug ft^2
};

// By LocoNumber; the express engine is built like the 4-4-0.
constexpr Engine kEngines[5] = {
    {40300, 36000, 3.4f, 1.36f, 201.06194f, 225, 300, 400},
    {40300, 36000, 3.4f, 1.36f, 201.06194f, 225, 300, 400},
    {51840, 40000, 2.925f, 1.1916666f, 226.98007f, 400, 600, 500},
    {70560, 44000, 2.36f, 1.0816666f, 254.46901f, 880, 800, 600},
    {40300, 36000, 3.4f, 1.36f, 201.06194f, 225, 300, 400},
};

// Bell picture frame by the stroke countdown in tens of frames.
constexpr byte kBellFrame[9] = {2, 3, 4, 3, 2, 1, 0, 1, 2};

constexpr int kBellChan = 6;
constexpr int kWhistleChan = 7;

// Tests and tools may run without channels; a missing one is silent.
plat::Channel* Chan(Game& g, int i) {
  if (g.sys.mixer == nullptr || g.A == nullptr) return nullptr;
  return g.A->Chan[i];
}

// Locomotives that whistle and are whistled at: the express only in the mail modes.
bool TakesPart(const Game& g, int j) {
  if (g.MODE == 1 || g.MODE == 2) return j >= 1 && j <= 3;
  if (g.MODE >= 3 && g.MODE <= 5) return j >= 1 && j <= 4;
  return false;
}

void WarningWhistle(Game& g, int k) {
  const bool part = TakesPart(g, k);
  int dxE = 5000, dvE = 0, dxW = -5000, dvW = 0;
  for (int j = 1; j <= 4; ++j) {
    if (j == k || !TakesPart(g, j)) continue;
    if (g.TK[k] >= 3 || g.TK[j] >= 3 || g.TRAIN[j] == g.TRAIN[k]) continue;
    const int dx = Trunc(double(g.XX[j]) - g.XX[k]);
    const int dv = Trunc(0.07 * (double(g.XTd[j]) - g.XTd[k]));
    if (dx > 0 && dx < 5000 && dx < dxE) {
      dxE = dx;
      dvE = dv;
    }
    if (dx < 0 && dx > -5000 && dx > dxW) {
      dxW = dx;
      dvW = dv;
    }
  }
  if (part && g.AWR[k] == 0 && dxE > 0 && dxE < 3500 && dvE < 0) {
    g.WHISTL[k] = 120;
    g.AWR[k] += 1;
  } else if (((dxE > 0 && dvE >= 0) || dxE < 48) && g.AWR[k] != 0) {
    g.AWR[k] -= 1;
  }
  if (part && g.AWL[k] == 0 && dxW > -3500 && dxW < 0 && dvW > 0) {
    g.WHISTL[k] = 120;
    g.AWL[k] += 1;
  } else if (((dxW < 0 && dvW <= 0) || dxW > -48) && g.AWL[k] != 0) {
    g.AWL[k] -= 1;
  }
}

void Chuff(Game& g, int k) {
  plat::Channel* ch = Chan(g, k);
  if (ch == nullptr) return;
  plat::Mixer& mx = *g.sys.mixer;
  if (g.POWER[k] == 0 || g.LSND == 0) {
    mx.pauseChannel(ch);
    return;
  }
  const double dx = double(g.XX[k]) - g.XX[g.NOS];
  const double d2 = 0.000001 * (dx * dx);
  if (d2 >= 1) {
    mx.pauseChannel(ch);
    return;
  }
  mx.resumeChannel(ch);
  const double volume =
      std::max(0.1875, g.VOL[g.ROTI[k]] * (1 - d2) * std::sqrt(0.1 * std::abs(g.THROT[k])));
  const double pan = 0.001 * dx;
  double rate = 0.75;
  if (Trunc(g.RWd[k]) != 0)
    rate = 0.75 * (1 - Sgn(pan) * 0.00125 * (double(g.RWd[k]) - g.RWd[g.TRAIN[g.NOS]]));
  mx.setChannelVolume(ch, float(volume));
  mx.setChannelPan(ch, float(pan));
  mx.setChannelRate(ch, float(rate));
}

}  // namespace

void Locomotive(Game& g, int k) {
  const Engine& e = kEngines[k];
  const int tender = k + 4;

  // Adhesion.
  double mu;
  if (g.ROBO[k] == 1) {
    mu = 0.55;
  } else if (g.SANDON[k] == 1 && g.SANDS[k] > 0) {
    mu = g.EW[k] * Trunc(g.XTd[k]) > 0 ? 0.315 : 0.2625;
    if (g.CONSUM != 0 && g.COUNT % 100 == 0 && Trunc(g.XTd[k]) != 0) g.SANDS[k] -= 1;
  } else {
    mu = 0.21;
  }
  if (g.YSNO[k] != 0 && g.INDOOR == 0) mu *= 1 - 0.005 * g.YSNO[k];
  if (g.YRAN[k] != 0 && g.INDOOR == 0) mu *= 1 - 0.003 * g.YRAN[k];

  // Slip speed (with last frame's wheel speed) and the adhesion limit.
  const double s = double(e.r) * g.RWd[k] - g.XTd[k];
  double Fa;
  if (Trunc(6 * s) == 0)
    Fa = e.Wd * mu * 1.5;
  else
    Fa = e.Wd * mu * (1 + 0.5 * std::exp(-std::abs(0.2 * s)));

  // The brake opposes the wheel rotation and vanishes at a standstill.
  const double Tb = g.BRAK[k] != 0 ? std::min(double(e.Bmax), Fa * e.r) * g.RWdbar[k] : 0.0;

  double Fp = 0;
  if (g.POWER[k] == 1) {
    g.PB[k] = g.ROBO[k] == 1 ? 120.0f : float(g.PS[k]);
    Fp = double(e.Ap) * g.PB[k] * 0.2 * g.THROT[k];
  }

  // Wheel torque and the force at the rail.
  const double M = double(e.a) * Fp - double(e.cw) * g.RWd[k] - double(e.cs) * g.RWdbar[k] - Tb;
  double Fw = M / e.r;
  double E = 0;
  if (std::abs(Fw) >= Fa) {
    if (g.BRAK[k] != 0) {
      Fw = -Fa * Limits(1, float(10.0 * g.XTd[k]));
    } else {
      Fw = Fa * g.XEdbar[k];
      E = M - Fw * e.r;
    }
  }

  // Wheel speed: spinning on their own, or rolling with the engine.
  double aw = 0;
  if (E != 0 || std::abs(s) > 4) {
    aw = (M - double(e.r) * Fa * g.XEdbar[k]) / e.J;
    g.RWd[k] = Limits(50, float(g.RWd[k] + aw * g.dT));
    g.SLIP[k] = 1;
  } else {
    g.RWd[k] = float(double(g.XTd[k]) / e.r);
    g.SLIP[k] = 0;
  }
  g.RW[k] = float(g.RW[k] + double(g.RWd[k]) * g.dT + aw * g.dT * g.dT / 2);
  // |int(RW in degrees)| mod 360, taken through fmod so that a wheel turned for days cannot
  // overflow the integer conversion.
  g.ROTI[k] = Trunc(std::fmod(std::abs(g.RW[k] * 57.29578), 360.0));
  g.XEdbar[k] = Trunc(Limits(1, float(8 * s)));
  g.RWdbar[k] = Trunc(Limits(1, float(8.0 * g.RWd[k])));

  // Water, coal and sand.
  if (g.CONSUM != 0) {
    if (g.ROBO[k] == 0) {
      g.MW[tender] =
          float(std::max(0.0, g.MW[tender] - std::abs(0.000064 * Fp * e.a * g.RWd[k]) * g.dT));
      g.WATER[k] = byte(Trunc(g.MW[tender] / 160.0 + 0.5));
      g.MC[tender] =
          float(std::max(0.0, g.MC[tender] - std::abs(0.0000072 * Fp * g.XTd[k]) * g.dT));
      g.COALS[k] = byte(Trunc(g.MC[tender] / 40.0 + 0.5));
    }
    if (g.FUELON[k] == 1 && g.COUNT % 20 == 0) {
      g.WATER[k] = byte(std::min(100, g.WATER[k] + 1));
      g.MW[tender] = 160.0f * g.WATER[k];
      g.COALS[k] = byte(std::min(100, g.COALS[k] + 1));
      g.MC[tender] = 40.0f * g.COALS[k];
      g.SANDS[k] = byte(std::min(100, g.SANDS[k] + 2));
    }
  } else if (g.COUNT1 == 24) {
    g.WATER[k] = g.COALS[k] = g.SANDS[k] = 100;
    g.MW[tender] = 16000;
    g.MC[tender] = 4000;
  }

  g.FW[k] = float(1.125 * Fw);

  // Bell: one stroke of 80 frames, restarted while the driver keeps it on.
  if ((g.BELLON == 1 && k == g.LL) || g.BELCNT[k] != 0) {
    if (g.BELCNT[k] == 0) {
      plat::Channel* ch = Chan(g, kBellChan);
      if (g.OSND != 0 && ch != nullptr) g.sys.mixer->playSound(g.A->BellSnd, ch);
      g.BELCNT[k] = 80;
    } else {
      g.BELCNT[k] -= 1;
    }
    // The count never exceeds 80 here; a larger one leaves the picture alone.
    if (g.BELCNT[k] / 10 < 9) g.RB[k] = kBellFrame[g.BELCNT[k] / 10];
  }

  // Whistle countdown on the one shared whistle channel.
  if (g.WHISTL[k] != 0) g.WHISTL[k] -= 1;
  if (plat::Channel* ch = Chan(g, kWhistleChan)) {
    if (g.WHISTL[k] == 1) {
      g.sys.mixer->pauseChannel(ch);
      g.sys.mixer->cueSound(g.A->WhisSnd, ch);
      g.sys.mixer->setChannelPan(ch, 0);
    } else if (g.WHISTL[k] != 0 && g.OSND != 0) {
      g.sys.mixer->resumeChannel(ch);
    }
  }

  if (g.COUNT1 == 8) WarningWhistle(g, k);

  Chuff(g, k);
}
