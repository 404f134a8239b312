// Start state of a new game: every car at its fixed place, then the player's train, the
// dispatcher letters, the mail train or the second train by mode, and the couplings.
#include <algorithm>

#include "platform/clock.h"
#include "platform/maths.h"
#include "platform/random.h"
#include "sim/sim.h"

namespace {

int Rand(Game& g, int a, int b) {
  return g.sys.rng->rand(a, b);
}

// Heading of track t at x; 0 outside the tables (no track there).
double HeadingAt(const Game& g, double x, int t) {
  const std::int32_t ix = Trunc(x);
  if (ix < 0 || ix >= kMapWidth || t < 0 || t >= kTracks) return 0;
  return g.gRang[ix][t];
}

struct Station {
  float player;  // x of the player's train in free play
  float second;  // x of the second train
  int track;     // track of the player's train
};
// Station 7's x grows with the number of cars; added where it is used.
constexpr Station kStations[9] = {{0, 0, 0},         {1820, 1830, 1},   {5740, 5740, 1},
                                  {9406, 9406, 3},   {13820, 13820, 1}, {16582, 16582, 3},
                                  {22096, 22096, 1}, {25518, 25518, 1}, {29460, 29460, 1}};

bool ValidStation(int s) {
  return s >= 1 && s <= 8;
}

float StationX(const Game& g, int s, bool second) {
  float x = second ? kStations[s].second : kStations[s].player;
  if (s == 7) x = static_cast<float>(x + 18 * g.NCar);
  return x;
}

void Put(Game& g, int car, float x, int track) {
  g.XX[car] = x;
  g.TK[car] = static_cast<byte>(track);
}

// Locomotive k and its tender (k + 4) parked on one track.
void Park(Game& g, int k, int track, bool east) {
  Put(g, k, east ? 2510 : 28220, track);
  Put(g, k + 4, east ? 2478 : 28252, track);
  if (!east) g.EW[k] = g.EW[k + 4] = -1;
}

void ParkModes12(Game& g) {
  if (g.STA <= 4) {
    Park(g, 1, 5, true);
    Park(g, 2, 6, true);
    Park(g, 3, 7, false);
  } else {
    Park(g, 1, 7, true);
    Park(g, 2, 5, false);
    Park(g, 3, 7, false);
  }
}

void ParkMode3(Game& g) {
  if (g.STA <= 4) {
    Park(g, 1, 5, true);
    Park(g, 2, 6, true);
    Park(g, 3, 7, true);
  } else {
    Park(g, 1, 6, false);
    Park(g, 2, 5, false);
    Park(g, 3, 7, false);
  }
}

struct YardGroup {
  int first, last, track;
  float x0, step;
  int shiftFrom;  // first car that takes the shift (0 = none)
  float shift;
};
constexpr YardGroup kYards[] = {
    {10, 15, 2, 1573, -43, 13, -124}, {16, 17, 4, 1500, -43, 0, 0},  {18, 19, 5, 1405, -43, 0, 0},
    {40, 43, 5, 1760, -41, 42, -80},  {44, 47, 7, 1620, -80, 0, 0},  {48, 49, 6, 1405, -41, 0, 0},
    {20, 20, 4, 5165, 0, 0, 0},       {50, 50, 5, 5214, 0, 0, 0},    {51, 51, 3, 5209, 0, 0, 0},
    {21, 22, 4, 9049, -43, 0, 0},     {52, 53, 3, 10366, -51, 0, 0}, {23, 23, 3, 11825, 0, 0, 0},
    {54, 55, 5, 13520, -36, 0, 0},    {24, 25, 4, 16402, 43, 0, 0},  {56, 57, 5, 15762, 41, 0, 0},
    {26, 27, 3, 21696, 39, 0, 0},     {58, 59, 4, 21606, 41, 0, 0},  {28, 29, 3, 25290, 23, 0, 0},
    {30, 35, 2, 29015, 43, 34, 240},  {36, 39, 6, 29314, 43, 0, 0},  {60, 63, 7, 29317, 41, 0, 0},
    {64, 67, 4, 29180, 99, 65, -10},  {68, 69, 5, 29323, 99, 0, 0},
};

struct Marker {
  int slot, track;
  float x;
};
constexpr Marker kMarkers[] = {{74, 3, 5165},  {75, 4, 5218},  {76, 3, 9006},  {77, 3, 9053},
                               {78, 3, 13370}, {79, 3, 13407}, {80, 5, 15860}, {81, 5, 15907},
                               {82, 5, 21590}, {83, 5, 21635}, {84, 3, 25715}, {85, 3, 25740},
                               {86, 1, 1630},  {87, 1, 29135}};

void PlaceYardsAndMarkers(Game& g) {
  for (const YardGroup& y : kYards) {
    int shiftFrom = y.shiftFrom;
    if (y.first == 30 && g.MODE == 3) shiftFrom = 33;
    for (int car = y.first; car <= y.last; ++car) {
      double x = y.x0 + (car - y.first) * static_cast<double>(y.step);
      if (shiftFrom != 0 && car >= shiftFrom) x += y.shift;
      Put(g, car, static_cast<float>(x), y.track);
    }
  }
  for (const Marker& m : kMarkers) Put(g, m.slot, m.x, m.track);
}

// A train to be placed by the step rule.
struct TrainPlan {
  float x;            // station x
  int loco;           // its tender is loco + 4
  int track;          // track of locomotive and tender
  bool east;          // east-bound: the locomotive leads at x
  int paxFirst;       // first slot of the passenger set
  int frtFirst;       // first slot of the freight set
  int nPas, nFrt;     // cars of each set (at most 10 of each are placed)
  bool mail = false;  // the mail car follows the tender; no west-bound offset
  bool station7 = false;
  bool station5 = false;  // cars from train position 6 on stand on track 2
};

void PlaceByStepRule(Game& g, const TrainPlan& p) {
  float& cursor = g.XM;
  const int tender = p.loco + 4;
  if (p.east || p.mail) {
    cursor = p.x;
  } else {
    const std::int32_t S =
        2 * (g.LT[tender] + p.nPas * (g.LT[p.paxFirst] + 6) + p.nFrt * (g.LT[p.frtFirst] + 6));
    cursor = static_cast<float>(p.station7 ? p.x - S * 0.825 : p.x - static_cast<double>(S));
  }
  Put(g, p.loco, cursor, p.track);

  auto follow = [&](int car, int track, double d) {
    g.TK[car] = static_cast<byte>(track);
    const double step = d * CosD(HeadingAt(g, cursor, track));
    cursor = static_cast<float>(p.east ? cursor - step : cursor + step);
    g.XX[car] = cursor;
  };
  follow(tender, p.track, 32);
  if (p.mail) follow(70, p.track, 42.7);
  int pos = 0;  // train position behind the tender
  auto carTrack = [&]() { return p.station5 && pos >= 6 ? 2 : p.track; };
  for (int i = 0; i < std::min(p.nPas, 10); ++i, ++pos) follow(p.paxFirst + i, carTrack(), 42.7);
  for (int i = 0; i < std::min(p.nFrt, 10); ++i, ++pos) follow(p.frtFirst + i, carTrack(), 41);
}

void FreePlay(Game& g) {
  for (int i = 10; i <= 87; ++i) g.DSP[i] = 0;
  if (g.STA == 1 && g.LLL == 1 && g.NPas == 4 && g.NFrt == 0) g.SHOHLP = 1;
  g.EW[g.LLL] = g.EW[g.LLL + 4] = g.DIR == 1 ? 1 : -1;
  if (!ValidStation(g.STA)) return;
  TrainPlan p{};
  p.x = StationX(g, g.STA, false);
  p.loco = g.LLL;
  p.track = kStations[g.STA].track;
  p.east = g.DIR == 1;
  p.paxFirst = g.STA <= 4 ? 10 : 30;
  p.frtFirst = g.STA <= 4 ? 40 : 60;
  p.nPas = g.NPas;
  p.nFrt = g.NFrt;
  p.station7 = g.STA == 7;
  p.station5 = g.STA == 5;
  PlaceByStepRule(g, p);
}

// One pass of the dispatcher lettering; returns n, the lettered cars of the home yard.
int LetterCars(Game& g) {
  int j = 1;
  for (int i = 10; i <= 87; ++i) g.DSP[i] = 0;
  auto letter = [&](int car) { g.DSP[car] = static_cast<byte>(j++); };
  const int nPas = g.NPas, nFrt = g.NFrt, nCar = g.NCar;
  int n;
  if (g.STA <= 4) {
    for (int c = 10; c <= 19; ++c)
      if (Rand(g, 0, 10) < nPas) {
        if (nPas == 0 || j > nPas) break;
        letter(c);
      }
    for (int c = 40; c <= 49; ++c)
      if (Rand(g, 0, 10) < nFrt) {
        if (nFrt == 0 || j > nCar) break;
        letter(c);
      }
    n = j - 1;
    for (int c = 20; c <= 29; ++c)
      if (Rand(g, 0, 10) < 6) {
        if (nPas == 0 || j > nCar + 10) break;
        letter(c);
      }
    for (int c = 50; c <= 59; ++c)
      if (Rand(g, 0, 10) < 6) {
        if (nFrt == 0 || j > nCar + 10) break;
        letter(c);
      }
  } else {
    for (int c = 30; c <= 39; ++c)
      if (Rand(g, 0, 10) > nPas) {
        if (nPas == 0 || j > nPas) break;
        letter(c);
      }
    for (int c = 60; c <= 69; ++c)
      if (Rand(g, 0, 10) > nFrt) {
        if (nFrt == 0 || j > nCar) break;
        letter(c);
      }
    n = j - 1;
    for (int c = 29; c >= 20; --c)
      if (Rand(g, 0, 10) > 6) {
        if (nPas == 0) break;
        letter(c);
      }
    for (int c = 59; c >= 50; --c)
      if (Rand(g, 0, 10) > 6) {
        if (nFrt == 0) break;
        letter(c);
      }
  }
  return n;
}

// A label for a delivery target: one the sweep has left behind and no other target carries,
// while few enough targets are lettered; 0 when none turns up within 100 ms.
byte DrawLabel(Game& g, int k, int l) {
  const std::int32_t t1 = g.sys.clock->milliSecs();
  byte a;
  do {
    a = static_cast<byte>(Rand(g, 3, k));
    bool taken = false;
    for (int t = 74; t <= 85; ++t) taken = taken || a == g.DSP[t];
    if (taken || l > k - 0.875 * g.NCar) a = 0;
  } while (a == 0 && plat::ElapsedMs(g.sys.clock->milliSecs(), t1) <= 100);
  return a;
}

void TargetSweep(Game& g) {
  int k = 0, l = 0, last = g.DIR == 1 ? 0 : 80;
  auto tryTarget = [&](int t) {
    if (Rand(g, 0, 10) <= 4) return false;
    const byte a = DrawLabel(g, k, l);
    g.DSP[t] = a;
    if (a != 0) ++l;
    last = t;
    return true;
  };
  if (g.DIR == 1) {
    for (int x = 0; x <= 30700; x += 100) {
      for (int m = 10; m <= 59; ++m)
        if (g.DSP[m] == k + 1 && x > g.XX[m] + 2000) {
          ++k;
          break;
        }
      for (int t = 74; t <= 85; ++t)
        if (x > g.XX[t] && t > last && tryTarget(t)) break;
    }
  } else {
    for (int x = 30720; x > 0; x -= 100) {
      for (int m = 74; m >= 21; --m)
        if (g.DSP[m] == k + 1 && x < g.XX[m] - 2000) {
          ++k;
          break;
        }
      for (int t = 85; t >= 74; --t)
        if (x < g.XX[t] && t < last && tryTarget(t)) break;
    }
  }
}

void Dispatcher(Game& g) {
  g.NCar = static_cast<byte>(std::clamp<int>(g.NCar, 4, 8));
  g.NPas = static_cast<byte>(std::clamp<int>(g.NCar - g.NFrt, 0, 8));
  g.NFrt = static_cast<byte>(std::clamp<int>(g.NCar - g.NPas, 0, 8));
  g.CONSUM = 1;
  g.LLL = g.STA <= 4 ? 1 : 2;
  const std::int32_t t0 = g.sys.clock->milliSecs();
  int n;
  do {
    n = LetterCars(g);
  } while (n != g.NCar && plat::ElapsedMs(g.sys.clock->milliSecs(), t0) <= 1000);
  g.DIR = g.STA <= 4 ? 1 : 0;
  TargetSweep(g);
  g.DSP[86] = 86;
  g.DSP[87] = 87;
  if (g.DIR == 1)
    g.DSP[86] = 0;
  else
    g.DSP[87] = 0;
}

struct MailStop {
  int slot;
  float x;
  int track;
};
constexpr MailStop kMailStops[] = {{74, 1646, 0},  {75, 5528, 1},  {76, 9226, 3},  {77, 13584, 1},
                                   {78, 16354, 3}, {79, 21890, 1}, {80, 25514, 2}, {81, 29036, 0}};

void MailTrain(Game& g) {
  ParkMode3(g);
  for (int i = 10; i <= 87; ++i) g.DSP[i] = 0;
  g.NPas = static_cast<byte>(std::clamp<int>(g.NPas, 4, 6));
  if (g.LLL == 0) g.LLL = 1;
  g.LLL2 = 0;
  g.LAUNCH = 0;
  const float X = g.STA == 1 ? 1600.0f : (g.STA == 8 ? 29100.0f : 1820.0f);
  g.EW[g.LLL] = g.EW[g.LLL + 4] = g.DIR == 1 ? 1 : -1;
  const bool westStart = g.STA == 1 && g.DIR == 1;
  const bool eastStart = g.STA == 8 && g.DIR == 0;
  if (westStart || eastStart) {
    TrainPlan p{};
    p.x = X;
    p.loco = g.LLL;
    p.track = 2;
    p.east = westStart;
    p.paxFirst = westStart ? 10 : 30;
    p.frtFirst = westStart ? 40 : 60;
    p.nPas = g.NPas - 1;
    p.nFrt = 0;
    p.mail = true;
    PlaceByStepRule(g, p);
    g.DSP[70] = 70;
  }
  for (int s = 0; s < 8; ++s) {
    const MailStop& m = kMailStops[s];
    int track = m.track;
    if (m.slot == 74) track = g.DIR == 1 ? 2 : 1;
    if (m.slot == 81) track = g.DIR == 1 ? 1 : 2;
    Put(g, m.slot, m.x, track);
    g.DSP[m.slot] = static_cast<byte>(s + 1);
  }
}

void SecondTrain(Game& g) {
  g.NCar = std::min<byte>(6, g.NCar);
  g.NPas = std::min(g.NCar, g.NPas);
  g.NFrt = static_cast<byte>(std::max(0, g.NCar - g.NPas));
  int B;
  if (g.MODE == 1) {
    B = g.STA <= 4 ? Rand(g, 5, 8) : Rand(g, 1, 4);
    if (g.LLL == 1)
      g.LLL2 = static_cast<byte>(Rand(g, 2, 3));
    else if (g.LLL == 3)
      g.LLL2 = static_cast<byte>(Rand(g, 1, 2));
    else
      g.LLL2 = static_cast<byte>(3 - 2 * Rand(g, 0, 1));
  } else {
    B = 9 - g.STA;
    g.LLL2 = g.STA <= 4 ? 3 : 1;
  }
  // A station read from a saved choice set may lie off the line; then there is no second train.
  if (!ValidStation(B)) return;
  g.EW[g.LLL2] = g.EW[g.LLL2 + 4] = B <= 4 ? 1 : -1;
  TrainPlan p{};
  p.x = StationX(g, B, true);
  p.loco = g.LLL2;
  p.track = 1;
  p.east = B <= 4;
  p.paxFirst = B <= 4 ? 10 : 30;
  p.frtFirst = B <= 4 ? 40 : 60;
  p.nPas = g.NPas;
  p.nFrt = g.NFrt;
  p.station7 = B == 7;
  PlaceByStepRule(g, p);
}

void CouplingPass(Game& g) {
  for (int k = 1; k <= 73; ++k) {
    if (g.XX[k] <= 5) continue;
    const double limit = 50 * CosD(HeadingAt(g, g.XX[k], g.TK[k]));
    for (int l = 1; l <= 73; ++l) {
      if (l == k || g.XX[l] <= 5 || g.XX[k] <= g.XX[l] || g.TK[k] != g.TK[l]) continue;
      if (static_cast<double>(g.XX[k]) - g.XX[l] < limit) {
        g.COL[k] = static_cast<byte>(l);
        g.COR[l] = static_cast<byte>(k);
      }
    }
  }
}

}  // namespace

void Variables(Game& g) {
  // The driven locomotive indexes the per-locomotive tables; a choice set read from a damaged
  // preference file may hold anything.
  if (g.LLL > 4) g.LLL = 1;

  for (int c = 0; c <= 73; ++c) {
    g.XX[c] = 0;
    g.COL[c] = 0;
    g.COR[c] = 0;
  }
  for (int c = 0; c <= 8; ++c) g.EW[c] = 1;

  if (g.MODE < 3) ParkModes12(g);
  PlaceYardsAndMarkers(g);

  switch (g.MODE) {
    case 1:
      if (g.LLL == 0) g.LLL = 1;
      FreePlay(g);
      break;
    case 2:
      Dispatcher(g);
      break;
    case 3:
      MailTrain(g);
      break;
    default:
      break;
  }

  if (g.XTRN != 0 && g.MODE < 3) SecondTrain(g);

  CouplingPass(g);

  for (int k = 1; k <= 4; ++k) {
    g.POWER[k] = 1;
    g.WATER[k] = g.COALS[k] = g.SANDS[k] = 100;
  }
  PutAtRest(g, /*layoutOnly=*/true);

  for (int k = 1; k <= 4; ++k) {
    g.PS[k] = 100;
    g.PB[k] = 100;
    g.PBi[k] = 100;
    g.AWL[k] = g.AWR[k] = 0;
  }

  g.RTT[1] = g.RTT[2] = 0;
  g.TR = g.LL = g.LLL;
  g.XM = g.XX[g.LLL];
  g.XOT = 0;
  g.SWDN = 1;
  g.SWUP = 0;
  g.T = 0;

  if (g.XTRN != 0) Launcher(g);
}

void Launcher(Game& g) {
  // LLL2 indexes the car tables; ignore a value no locomotive has.
  if (g.MODE > 2 || g.LLL2 > 4 || g.TK[g.LLL2] >= 3) return;
  const int dir = Sgn(15360.0 - g.XX[g.LLL2]);
  g.LAUNCH = Trunc(static_cast<double>(dir) * Rand(g, 10, 30) * g.EW[g.LLL2]);
}
