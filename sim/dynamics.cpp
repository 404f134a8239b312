// One simulation step: the once-a-second robot work, the locomotive models, then every car on
// its own over dT, coupled to its neighbours only through last step's coupler forces.
#include <cmath>

#include "platform/maths.h"
#include "platform/random.h"
#include "sim/layout_points.h"
#include "sim/sim.h"

namespace {

// Track tables read at a truncated x; no track outside the map or on an unknown track.
inline bool OnMap(std::int32_t x, int t) {
  return x >= 0 && x < kMapWidth && t >= 0 && t < kTracks;
}
// Off the map or on an unknown track, Rail gives 0, which MoveCar's derailment test (y0 < 2) takes
// as no track under the car.
inline float Rail(const Game& g, std::int32_t x, int t) {
  return OnMap(x, t) ? g.gRail[x][t] : 0;
}
inline float Heading(const Game& g, std::int32_t x, int t) {
  return OnMap(x, t) ? g.gRang[x][t] : 0;
}
inline std::int32_t Grade(const Game& g, std::int32_t x, int t) {
  return OnMap(x, t) ? g.gRgrd[x][t] : 0;
}

struct Body {
  float W, I, Cd;  // weight (lb), yaw inertia, air drag (lbf per (ft/s)^2)
};

// Slots 1 to 4 are the engines, with 1 and 4 sharing a body; 5 to 8 are their tenders, heavier by
// the coal MC and water MW they carry; 40 to 69 take the lighter car body and every other slot the
// heavier one.
Body BodyOf(const Game& g, int i) {
  switch (i) {
    case 1:
    case 4:
      return {65000, 15000000, 0.288f};
    case 2:
      return {72000, 16000000, 0.306f};
    case 3:
      return {84000, 19000000, 0.36f};
    case 5:
    case 6:
    case 7:
    case 8:
      return {static_cast<float>(20000.0 + g.MC[i] + g.MW[i]), 7500000, 0.078f};
    default:
      break;
  }
  if (i >= 40 && i <= 69) return {20000, 7500000, 0.1104f};
  return {30000, 10000000, 0.1032f};
}

bool TenderQualifies(const Game& g, int point, int tk) {
  switch (point) {
    case 0:
      return tk == 3 || tk == 5;
    case 1:
      return tk == 1 || tk == 4;
    case 2:
      return tk == 3 || (tk == 1 && g.XM > 9560);
    case 3:
      return tk == 1 || tk == 3 || tk == 4;
    case 4:
      return tk == 3;
    default:
      return tk == 3 || tk == 5;
  }
}

// Only the first fuel point within 512 map units of XM is looked at. When the tender's track does
// not qualify there, Xfuel keeps its earlier value; it is cleared only when no point is near.
void FuelSearch(Game& g, int tender) {
  for (int p = 0; p < 7; ++p) {
    const FuelPoint& f = kFuelPoints[p];
    if (std::fabs(f.x - g.XM) < 512) {
      if (TenderQualifies(g, p, g.TK[tender])) {
        g.Xfuel = f.x;
        g.Yfuel = Trunc(g.gRail[f.x][f.track]);
      }
      return;
    }
  }
  g.Xfuel = 0;
}

// The first car to leave the rails is the one CRASH records; later ones leave it unchanged.
void Derail(Game& g, int i) {
  g.ONTR[i] = 0;
  g.TRAIN[i] = 0;
  g.TK[i] = 0;
  if (g.CRASH == 0) g.CRASH = static_cast<byte>(i);
}

void MoveCar(Game& g, int i) {
  // Brake: a car in no train, off the rails or after a crash takes entry 0, which is on.
  const int train = g.TRAIN[i] < kLocos ? g.TRAIN[i] : 0;
  if (train == 0 || g.ONTR[i] == 0 || g.CRASH != 0) g.BRAKE[0] = 1;
  g.BRAK[i] = g.BRAKE[train];

  const Body b = BodyOf(g, i);

  if (g.EVEN != 0 && g.ONTR[i] == 1 && g.SWTRN == 0)
    g.SS[i] = static_cast<float>(
        Limits(1.721f, static_cast<float>(0.00173025 * Grade(g, Trunc(g.XX[i]), g.TK[i]))) *
        static_cast<double>(g.GRADE));

  const float v = g.XTd[i];
  // The |v|·v air drag keeps its sign against the motion, and the coupler forces are those
  // Couplers set in the previous frame.
  float F = static_cast<float>(
      static_cast<double>(g.FW[i]) + g.FR[i] - g.FL[i] -
      b.W * (SinD(g.SS[i]) + (0.126 * g.BRAK[i] + 0.004) * Limits(1, 10 * v) + 0.00015 * v) -
      static_cast<double>(b.Cd) * std::fabs(v) * v);
  if (i <= 4 && g.YSNO[i] > 22) F = static_cast<float>(F - 2.0 * (g.YSNO[i] - 22) * v);

  const float LT = static_cast<float>(g.LT[i]);
  // While on the rails (ONTR 1), a spring pulls the body's yaw RT toward the track heading RR; off
  // them, only the coupler's side force and the yaw damping act.
  const float M = static_cast<float>(static_cast<double>(g.FTL[i]) * LT -
                                     g.ONTR[i] * 100.0 * 31250.0 * LT *
                                         (static_cast<double>(g.RT[i]) - g.RR[i]) -
                                     200000.0 * LT * g.RTd[i]);

  // Weight in lb over 32.174 ft/s² is mass in slugs: F = 6500 on W = 65000 gives a = 3.2174 ft/s².
  const float a = static_cast<float>(32.174 * F / b.W);
  g.XTd[i] = static_cast<float>(g.XTd[i] + static_cast<double>(a) * g.dT);
  // A braked car below 0.04 ft/s (25·v truncates to 0) stops dead, so the brake term cannot push
  // it back the other way.
  if (g.BRAK[i] != 0 && Trunc(25.0 * g.XTd[i]) == 0) g.XTd[i] = 0;
  g.XT[i] = static_cast<float>(g.XT[i] + static_cast<double>(g.XTd[i]) * g.dT);

  const float alpha = static_cast<float>(32.174 * M / b.I);
  g.RTd[i] = static_cast<float>(g.RTd[i] + static_cast<double>(alpha) * g.dT);
  g.RT[i] = static_cast<float>(g.RT[i] + static_cast<double>(g.RTd[i]) * g.dT);
  // Before the first step, and while switching trains or coupling, the integrated yaw is dropped
  // and the body keeps the track heading.
  if (g.T < 1 || g.SWTRN != 0 || g.COUPLE != 0) g.RT[i] = g.RR[i];
  g.RR[i] = g.RT[i];

  g.XX[i] = static_cast<float>(g.XX[i] + static_cast<double>(g.XTd[i]) * g.dT * CosD(g.RR[i]));

  Switches(g, i);

  const std::int32_t ix = Trunc(g.XX[i]);
  const float y0 = Rail(g, ix, g.TK[i]);
  if (g.T > 5 && g.COUPLE == 0) {
    const double vv = g.XTd[i];
    if (y0 < 2 || std::fabs(a) > 200 || std::fabs(alpha) > 3200 ||
        std::fabs(alpha * vv * vv) > 3750000 || std::fabs(g.FL[i]) > 340000 ||
        std::fabs(g.FR[i]) > 340000)
      Derail(g, i);
  }

  // With x = 100.25, y0 = 50 and yP = 52, YY is 0.25·52 + 0.75·50 = 50.5. A jump of 3 or more
  // ahead makes the code extrapolate from behind instead.
  if (g.ONTR[i] == 1) {
    const float x = g.XX[i];
    const double f = static_cast<double>(x) - Trunc(x);
    const float yP = Rail(g, Trunc(x + 1.0), g.TK[i]);
    const float yM = Rail(g, Trunc(x - 1.0), g.TK[i]);
    if (std::fabs(y0 - yP) < 3)
      g.YY[i] = static_cast<float>(f * yP + (1 - f) * y0);
    else if (std::fabs(y0 - yM) < 3)
      g.YY[i] = static_cast<float>(y0 + f * (static_cast<double>(y0) - yM));
    else
      g.YY[i] = y0;
    g.RR[i] = Heading(g, Trunc(x), g.TK[i]);
  } else {
    // Off the rails: slide on along the own heading, slowing, jittering and slewing.
    if (i <= 4) g.THROT[i] = 0;
    // The slide goes on until the speed is below 0.5 ft/s, with jitter added only on every fourth
    // COUNT.
    if (Trunc(2.0 * g.XTd[i]) != 0) {
      if (g.COUNT % 4 == 0) {
        const int jitter = g.sys.rng->rand(-1, 1);
        g.XTd[i] =
            static_cast<float>(g.XTd[i] + (jitter - static_cast<double>(Limits(1.6f, g.XTd[i]))));
        g.RTd[i] = static_cast<float>(g.RTd[i] + g.sys.rng->rand(-48, 48));
      }
      g.YY[i] = static_cast<float>(g.YY[i] + g.XTd[i] * SinD(g.RR[i]) * g.dT);
    }
  }

  if (g.TK[i] > 4) {
    if (std::fabs(g.XX[i] - 2345.0f) < 64) {
      g.TT = 1;
      TurnTable(g, i);
    }
    if (std::fabs(g.XX[i] - 28392.0f) < 64) {
      g.TT = 2;
      TurnTable(g, i);
    }
  }

  // Couplers measures gaps between these end points, each half a length LT from the centre.
  const double c = CosD(g.RR[i]), s = SinD(g.RR[i]);
  g.XL[i] = static_cast<float>(g.XX[i] - LT * c);
  g.YL[i] = static_cast<float>(g.YY[i] - LT * s);
  g.XR[i] = static_cast<float>(g.XX[i] + LT * c);
  g.YR[i] = static_cast<float>(g.YY[i] + LT * s);

  if (i <= 4) {
    const int k = i, j = i + 4;
    if (g.COUNT1 == 16) {
      FuelSearch(g, j);
      g.POWER[k] = g.WATER[k] != 0 && g.COALS[k] != 0 ? 1 : 0;
    }
    // Fuel is taken only with the tender at rest, its centre 22 to 44 units short of Xfuel and
    // within 10 in y, and its three stores not all full.
    if (g.Xfuel != 0 && std::fabs(g.Xfuel - g.XX[j] - 33.0) < 11 &&
        std::fabs(g.Yfuel - static_cast<double>(g.YY[j])) < 10 && Trunc(g.XTd[j]) == 0 &&
        g.WATER[k] + g.COALS[k] + g.SANDS[k] < 300)
      g.FUELON[k] = 1;
  }
}

}  // namespace

// Engines are modelled even when paused, but cars move only when not. Each car's coupler forces
// are zeroed once it has moved, so Couplers has to run after this in the same frame.
void Dynamics(Game& g) {
  if (g.COUNT1 == 0) {
    if (g.MODE == 3)
      Express(g);
    else if (g.MODE == 2 || (g.MODE == 1 && g.XTRN != 0))
      ExtraTrain(g);
  }

  for (int k = 1; k <= 4; ++k) {
    if (g.COUNT1 == 0 && g.ROBO[k] != 0) RoboTrain(g, k);
    Smokey(g, k);
    Locomotive(g, k);
  }

  if (g.PAUSE != 0) return;

  for (int i = 1; i <= 73; ++i) {
    if (g.XX[i] > 5) MoveCar(g, i);
    RecordHistory(g, i);
    g.FR[i] = g.FL[i] = g.FTL[i] = 0;
  }

  g.XM = g.XX[g.LL];
  g.TR = g.TRAIN[g.LL];
  g.CHDR[1] = g.CHDR[2] = 0;
  // After a crash, every step holds all four engines braked with the throttle shut.
  if (g.CRASH != 0)
    for (int k = 1; k <= 4; ++k) {
      g.BRAKE[k] = 1;
      g.THROT[k] = 0;
    }
}
