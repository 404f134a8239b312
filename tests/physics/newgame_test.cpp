// New-game set-up on the real layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/physics/physics_support.h"

namespace {

struct NewGameTest : ::testing::Test {
  Harness h;
  Game& g = h.g;
  void SetUp() override {
    MapsTrack(g);
    h.clock.setPerRead(1);  // the dispatcher's lettering waits on the live clock
  }
  void Choose(byte mode, byte sta, byte dir, byte lll, byte nPas, byte nFrt, byte xtrn) {
    g.MODE = mode;
    g.STA = sta;
    g.DIR = dir;
    g.LLL = lll;
    g.NPas = nPas;
    g.NFrt = nFrt;
    g.NCar = static_cast<byte>(nPas + nFrt);
    g.XTRN = xtrn;
  }
  void NewGame(std::int32_t seed = 12345) {
    h.rng.seedRnd(seed);
    Variables(g);
    Trains(g);
  }
  bool Coupled(int west, int east) { return g.COR[west] == east && g.COL[east] == west; }
  // The cars of a train from west to east, following the links from car c.
  std::vector<int> Chain(int c) {
    while (g.COL[c] != 0 && g.COR[g.COL[c]] == c) c = g.COL[c];
    std::vector<int> cars{c};
    while (g.COR[c] != 0 && g.COL[g.COR[c]] == c) cars.push_back(c = g.COR[c]);
    return cars;
  }
};

struct Spot {
  int car;
  float x;
  int track;
};

void ExpectSpots(const Game& g, const std::vector<Spot>& spots, const char* what) {
  for (const Spot& s : spots) {
    EXPECT_NEAR(g.XX[s.car], s.x, 0.01) << what << " car " << s.car;
    EXPECT_EQ(g.TK[s.car], s.track) << what << " car " << s.car;
  }
}

TEST_F(NewGameTest, FreePlayAtStationOne) {
  Choose(1, 1, 1, 1, 4, 0, 0);
  NewGame();
  ExpectSpots(g,
              {{1, 1820, 1},
               {5, 1788, 1},
               {10, 1745.3f, 1},
               {11, 1702.6f, 1},
               {12, 1659.9f, 1},
               {13, 1617.2f, 1}},
              "east");
  EXPECT_EQ(Chain(1), (std::vector<int>{13, 12, 11, 10, 5, 1}));
  EXPECT_EQ(g.EW[1], 1);
  EXPECT_EQ(g.EW[5], 1);
  EXPECT_EQ(g.SHOHLP, 1);
  // The rest of the red set stays in the west yard.
  ExpectSpots(
      g, {{14, 1277, 2}, {15, 1234, 2}, {16, 1500, 4}, {17, 1457, 4}, {18, 1405, 5}, {19, 1362, 5}},
      "yard");
  for (int c : {1, 5, 10, 11, 12, 13}) EXPECT_EQ(g.TRAIN[c], 1) << c;

  Choose(1, 1, 0, 1, 4, 0, 0);
  g.SHOHLP = 0;
  NewGame();
  ExpectSpots(g,
              {{1, 1624, 1},
               {5, 1656, 1},
               {10, 1698.7f, 1},
               {11, 1741.4f, 1},
               {12, 1784.1f, 1},
               {13, 1826.8f, 1}},
              "west");
  EXPECT_EQ(Chain(1), (std::vector<int>{1, 5, 10, 11, 12, 13}));
  EXPECT_EQ(g.EW[1], -1);
  EXPECT_EQ(g.EW[5], -1);
  EXPECT_EQ(g.SHOHLP, 1);
  EXPECT_FLOAT_EQ(g.XM, 1624);

  // Only the built-in first game opens on the help overlay.
  Choose(1, 1, 1, 1, 5, 0, 0);
  g.SHOHLP = 0;
  NewGame();
  EXPECT_EQ(g.SHOHLP, 0);
}

TEST_F(NewGameTest, StationSevenOnTheSCurve) {
  Choose(1, 7, 1, 1, 8, 0, 0);
  NewGame();
  EXPECT_NEAR(g.XX[1], 25662, 1e-3);
  EXPECT_EQ(Chain(1).size(), 10u);

  Choose(1, 7, 0, 1, 8, 0, 0);
  NewGame();
  EXPECT_NEAR(g.XX[1], 25355.1, 1e-2);
  EXPECT_TRUE(Coupled(36, 37));
  EXPECT_FALSE(Coupled(35, 36));
  EXPECT_EQ(Chain(1), (std::vector<int>{1, 5, 30, 31, 32, 33, 34, 35}));
  EXPECT_EQ(g.TRAIN[36], 0);

  Choose(1, 7, 0, 1, 9, 0, 0);
  NewGame();
  EXPECT_NEAR(g.XX[1], 25680 - 0.825 * 416, 1e-2);
  EXPECT_EQ(Chain(1).size(), 11u);
}

TEST_F(NewGameTest, StationFiveLeavesTheLastCarsOnTrackTwo) {
  for (byte dir : {1, 0}) {
    Choose(1, 5, dir, 1, 4, 4, 0);
    NewGame();
    for (int c : {1, 5, 30, 31, 32, 33, 60, 61}) {
      EXPECT_EQ(g.TK[c], 3) << "dir " << int(dir) << " car " << c;
      EXPECT_EQ(g.TRAIN[c], 1) << "dir " << int(dir) << " car " << c;
    }
    for (int c : {62, 63}) {
      EXPECT_EQ(g.TK[c], 2) << "dir " << int(dir) << " car " << c;
      EXPECT_EQ(g.TRAIN[c], 0) << "dir " << int(dir) << " car " << c;
    }
    EXPECT_EQ(Chain(62), dir ? (std::vector<int>{63, 62}) : (std::vector<int>{62, 63}));
  }
}

TEST_F(NewGameTest, SecondTrainInFreePlay) {
  for (std::int32_t seed = 1; seed <= 12; ++seed) {
    Choose(1, 3, 1, 2, 8, 0, 1);
    NewGame(seed);
    // The player's train keeps all 8 cars; the set is then clamped for the second train.
    EXPECT_EQ(Chain(2).size(), 10u) << seed;
    EXPECT_EQ(g.NCar, 6);
    EXPECT_EQ(g.NPas, 6);
    EXPECT_EQ(g.NFrt, 0);
    const int k = g.LLL2;
    ASSERT_TRUE(k == 1 || k == 3) << seed;
    EXPECT_EQ(g.TK[k], 1);
    EXPECT_EQ(g.EW[k], -1);
    EXPECT_EQ(g.EW[k + 4], -1);
    EXPECT_GT(g.XX[k], 15360) << seed;
    // West-bound: the locomotive leads at the west end, six green cars trail east of it.
    EXPECT_EQ(Chain(k), (std::vector<int>{k, k + 4, 30, 31, 32, 33, 34, 35})) << seed;
    for (int c = 30; c <= 35; ++c) EXPECT_EQ(g.TRAIN[c], k) << seed << " " << c;
    EXPECT_EQ(g.XX[36], 29314);  // the rest of the set stays in the yard
    EXPECT_NE(g.LAUNCH, 0);
  }
}

TEST_F(NewGameTest, SecondTrainAtStationOneStandsAt1830) {
  bool seen = false;
  for (std::int32_t seed = 1; seed <= 60 && !seen; ++seed) {
    Choose(1, 6, 1, 1, 2, 1, 1);
    NewGame(seed);
    if (g.XX[g.LLL2] != 1830) continue;
    seen = true;
    EXPECT_EQ(g.TK[g.LLL2], 1);
    EXPECT_EQ(g.EW[g.LLL2], 1);
    EXPECT_NEAR(g.XX[g.LLL2 + 4], 1798, 1e-3);
    EXPECT_EQ(Chain(g.LLL2), (std::vector<int>{40, 11, 10, g.LLL2 + 4, g.LLL2}));
  }
  EXPECT_TRUE(seen);
}

// At station 7 the second train stands by the clamped car count and takes the shortened offset.
TEST_F(NewGameTest, SecondTrainAtStationSeven) {
  bool seen = false;
  for (std::int32_t seed = 1; seed <= 80 && !seen; ++seed) {
    Choose(1, 1, 1, 1, 8, 0, 1);
    NewGame(seed);
    const int k = g.LLL2;
    if (g.XX[k] < 25000 || g.XX[k] > 26000) continue;
    seen = true;
    // 25518 + 18 x 6, less 0.825 x (20 + 44 x 6).
    EXPECT_NEAR(g.XX[k], 25626 - 0.825 * 284, 1e-2);
    EXPECT_EQ(g.TK[k], 1);
    EXPECT_EQ(g.EW[k], -1);
    for (int c = 30; c <= 35; ++c) EXPECT_EQ(g.TK[c], 1) << c;
    EXPECT_EQ(g.XX[36], 29314);
  }
  EXPECT_TRUE(seen);
}

TEST_F(NewGameTest, MailTrainAtStationOne) {
  Choose(3, 1, 1, 1, 3, 0, 1);
  g.LLL2 = 2;
  g.LAUNCH = 7;
  NewGame();
  EXPECT_EQ(g.NPas, 4);
  EXPECT_EQ(g.LLL2, 0);
  EXPECT_EQ(g.LAUNCH, 0);
  ExpectSpots(g,
              {{1, 1600, 2},
               {5, 1568, 2},
               {70, 1525.3f, 2},
               {10, 1482.6f, 2},
               {11, 1439.9f, 2},
               {12, 1397.2f, 2}},
              "mail");
  EXPECT_EQ(g.XX[13], 1320);  // back in the yard
  EXPECT_EQ(g.DSP[70], 70);
  EXPECT_EQ(Chain(1), (std::vector<int>{12, 11, 10, 70, 5, 1}));
  const Spot stops[8] = {{74, 1646, 2},  {75, 5528, 1},  {76, 9226, 3},  {77, 13584, 1},
                         {78, 16354, 3}, {79, 21890, 1}, {80, 25514, 2}, {81, 29036, 1}};
  for (int s = 0; s < 8; ++s) {
    EXPECT_EQ(g.XX[stops[s].car], stops[s].x) << s;
    EXPECT_EQ(g.TK[stops[s].car], stops[s].track) << s;
    EXPECT_EQ(g.DSP[stops[s].car], s + 1) << s;
  }
  for (int m = 82; m <= 87; ++m) EXPECT_EQ(g.DSP[m], 0) << m;
  EXPECT_EQ(g.XX[87], 29135);
  // All three locomotives in one roundhouse; the green set shifts in the mail game.
  ExpectSpots(g, {{2, 2510, 6}, {3, 2510, 7}, {7, 2478, 7}, {33, 29384, 2}}, "parked");
}

TEST_F(NewGameTest, MailTrainAtStationEight) {
  Choose(3, 8, 0, 2, 5, 0, 1);
  NewGame();
  EXPECT_NEAR(g.XX[2], 29100, 1e-3);
  EXPECT_EQ(g.TK[2], 2);
  EXPECT_EQ(g.EW[2], -1);
  EXPECT_EQ(Chain(2), (std::vector<int>{2, 6, 70, 30, 31, 32, 33}));
  EXPECT_EQ(g.TK[74], 1);
  EXPECT_EQ(g.TK[81], 2);
  ExpectSpots(g, {{1, 28220, 6}, {3, 28220, 7}}, "parked");

  // Station 8 east-bound is no mail-train start: the engine stays in the roundhouse.
  Choose(3, 8, 1, 1, 4, 0, 1);
  NewGame();
  EXPECT_EQ(g.XX[1], 28220);
  EXPECT_EQ(g.TK[1], 6);
  EXPECT_EQ(g.XX[70], 0);
  EXPECT_EQ(g.XM, 28220);
  EXPECT_EQ(g.DSP[74], 1);
}

TEST_F(NewGameTest, DispatcherFromStationOne) {
  for (std::int32_t seed = 1; seed <= 12; ++seed) {
    Choose(2, 1, 0, 3, 4, 0, 1);
    g.CONSUM = 0;
    NewGame(seed);
    EXPECT_EQ(g.LLL, 1);
    EXPECT_EQ(g.LL, 1);
    EXPECT_EQ(g.DIR, 1);
    EXPECT_EQ(g.CONSUM, 1);
    EXPECT_EQ(g.XX[1], 2510);
    EXPECT_EQ(g.TK[1], 5);
    EXPECT_EQ(g.DSP[86], 0);
    EXPECT_EQ(g.DSP[87], 87);
    int home = 0, labels = 0;
    for (int c = 10; c <= 19; ++c) home += g.DSP[c] != 0;
    for (int c = 10; c <= 73; ++c) labels += g.DSP[c] != 0;
    EXPECT_EQ(home, 4) << seed;
    // Few targets are lettered: each only while they number at most k - 0.875 x NCar.
    int targets = 0;
    for (int t = 74; t <= 85; ++t) targets += g.DSP[t] != 0;
    EXPECT_LE(targets, labels - 0.875 * g.NCar + 1) << seed;
    for (int t = 74; t <= 85; ++t) {
      if (g.DSP[t] == 0) continue;
      EXPECT_GE(g.DSP[t], 3) << seed << " target " << t;
      EXPECT_LE(g.DSP[t], labels) << seed << " target " << t;
      for (int u = t + 1; u <= 85; ++u) EXPECT_NE(g.DSP[t], g.DSP[u]) << seed;
    }
    // The second train comes from the far terminal.
    EXPECT_EQ(g.LLL2, 3);
    EXPECT_EQ(g.TK[3], 1);
    EXPECT_NEAR(g.XX[3], 29460 - 196, 1e-3);
  }
}

TEST_F(NewGameTest, DispatcherFromStationEight) {
  int lettered = 0;
  for (std::int32_t seed = 1; seed <= 8; ++seed) {
    Choose(2, 8, 1, 1, 4, 4, 0);
    NewGame(seed);
    EXPECT_EQ(g.LL, 2);
    EXPECT_EQ(g.XX[2], 28220);
    EXPECT_EQ(g.TK[2], 5);
    EXPECT_EQ(g.EW[2], -1);
    EXPECT_EQ(g.DIR, 0);
    EXPECT_EQ(g.DSP[87], 0);
    EXPECT_EQ(g.DSP[86], 86);
    for (int t = 80; t <= 85; ++t) EXPECT_EQ(g.DSP[t], 0) << seed << " target " << t;
    for (int t = 74; t <= 79; ++t) lettered += g.DSP[t] != 0;
  }
  EXPECT_GT(lettered, 0);
}

TEST_F(NewGameTest, DispatcherClampsTheCarsAndLettersNoCoachWithoutCoaches) {
  Choose(2, 1, 1, 1, 0, 10, 0);
  g.NCar = 10;
  NewGame();
  EXPECT_EQ(g.NCar, 8);
  EXPECT_EQ(g.NPas, 0);
  EXPECT_EQ(g.NFrt, 8);
  for (int c = 10; c <= 39; ++c) EXPECT_EQ(g.DSP[c], 0) << c;
  int freight = 0;
  for (int c = 40; c <= 49; ++c) freight += g.DSP[c] != 0;
  EXPECT_GT(freight, 0);
}

TEST_F(NewGameTest, EveryGameStartsBrakedFullAndAligned) {
  const byte modes[] = {1, 2, 3};
  for (byte mode : modes) {
    g.RTT[1] = 18;
    g.RTT[2] = -18;
    g.T = 40;
    g.XOT = 300;
    g.SWUP = 1;
    g.SWDN = 0;
    for (int k = 1; k <= 4; ++k) {
      g.THROT[k] = 5;
      g.BRAKE[k] = 0;
      g.WATER[k] = 3;
      g.XTd[k] = 9;
    }
    g.XTd[20] = 4;
    g.BUR[20] = 3;
    Choose(mode, 1, 1, 1, 4, 0, 1);
    NewGame();
    EXPECT_EQ(g.RTT[1], 0);
    EXPECT_EQ(g.RTT[2], 0);
    EXPECT_EQ(g.T, 0);
    EXPECT_EQ(g.XOT, 0);
    EXPECT_EQ(g.SWUP, 0);
    EXPECT_EQ(g.SWDN, 1);
    EXPECT_EQ(g.TR, g.LLL);
    EXPECT_EQ(g.XM, g.XX[g.LLL]);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(g.THROT[k], 0);
      EXPECT_EQ(g.BRAKE[k], 1);
      EXPECT_EQ(g.WATER[k], 100);
      EXPECT_EQ(g.COALS[k], 100);
      EXPECT_EQ(g.SANDS[k], 100);
      EXPECT_EQ(g.MW[k + 4], 16000);
      EXPECT_EQ(g.MC[k + 4], 4000);
      EXPECT_EQ(g.PS[k], 100);
      EXPECT_EQ(g.PB[k], 100);
      EXPECT_EQ(g.XTd[k], 0);
    }
    EXPECT_EQ(g.XTd[20], 0);
    EXPECT_EQ(g.BUR[20], 0);
    EXPECT_EQ(g.ONTR[20], 1);
    EXPECT_EQ(g.BRAK[20], 1);
    // The express is left off the layout.
    for (int c : {4, 8, 71, 72, 73}) EXPECT_EQ(g.XX[c], 0) << int(mode) << " " << c;
    // Yard groups set out at 80 and 99 stand as loose cars.
    for (int c : {44, 45, 46, 47, 64, 65, 66, 67}) {
      EXPECT_EQ(g.COL[c], 0) << c;
      EXPECT_EQ(g.COR[c], 0) << c;
    }
  }
}

// Only the cars a new game puts on the layout are put at rest; the unused slots, the mail car
// outside the mail game and the express between its runs keep what the last game left them,
// apart from the engines' speed.
TEST_F(NewGameTest, CarsOffTheLayoutKeepTheirStateFromTheLastGame) {
  for (byte mode : {1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(mode));
    for (int c = 1; c <= 73; ++c) {
      g.ONTR[c] = 0;
      g.BRAK[c] = 0;
      g.XTd[c] = 14;
      g.FW[c] = 900;
      g.BUR[c] = g.BUL[c] = 3;
    }
    Choose(mode, 1, 1, 1, 4, 0, 1);
    NewGame();
    int off = 0;
    for (int c = 1; c <= 73; ++c) {
      const bool on = g.XX[c] > 5;
      off += !on;
      EXPECT_EQ(g.ONTR[c], on ? 1 : 0) << c;
      EXPECT_EQ(g.BRAK[c], on ? 1 : 0) << c;
      EXPECT_EQ(g.XTd[c], on || c <= 4 ? 0 : 14) << c;
      EXPECT_EQ(g.FW[c], on ? 0 : 900) << c;
      EXPECT_EQ(g.BUR[c], on ? 0 : 3) << c;
      EXPECT_EQ(g.BUL[c], on ? 0 : 3) << c;
    }
    EXPECT_EQ(off, mode == 3 ? 6 : 7);  // 4, 8, 9, 71..73, and 70 outside the mail game
  }
}

TEST_F(NewGameTest, LauncherSendsTheSecondTrainTowardTheMiddle) {
  struct Case {
    float x;
    int ew, tk;
    byte mode;
    int sign;  // of LAUNCH; 0 = left unchanged
  } cases[] = {
      {20000, -1, 1, 1, +1}, {5000, 1, 2, 2, +1},  {20000, 1, 1, 1, -1},
      {5000, -1, 1, 2, -1},  {20000, -1, 3, 1, 0}, {20000, -1, 1, 3, 0},
  };
  for (const Case& c : cases) {
    g.MODE = c.mode;
    g.LLL2 = 3;
    g.XX[3] = c.x;
    g.EW[3] = c.ew;
    g.TK[3] = static_cast<byte>(c.tk);
    g.LAUNCH = 99;
    Launcher(g);
    if (c.sign == 0) {
      EXPECT_EQ(g.LAUNCH, 99) << c.x << " " << c.tk << " " << int(c.mode);
    } else {
      EXPECT_GE(g.LAUNCH * c.sign, 10) << c.x << " " << c.ew;
      EXPECT_LE(g.LAUNCH * c.sign, 30) << c.x << " " << c.ew;
    }
  }
  g.MODE = 1;
  g.XX[3] = 15360;
  g.TK[3] = 1;
  Launcher(g);
  EXPECT_EQ(g.LAUNCH, 0);
}

// The fixed places of every game: yards, station cars, markers and the parked engines of both
// roundhouses. The dispatcher moves none of them, and a mail game without its train neither.
TEST_F(NewGameTest, YardsMarkersAndParkedEnginesStandAtTheirFixedPlaces) {
  const std::vector<Spot> yards = {
      {10, 1573, 2},  {11, 1530, 2},  {12, 1487, 2},  {13, 1320, 2},  {14, 1277, 2},
      {15, 1234, 2},  {16, 1500, 4},  {17, 1457, 4},  {18, 1405, 5},  {19, 1362, 5},
      {40, 1760, 5},  {41, 1719, 5},  {42, 1598, 5},  {43, 1557, 5},  {44, 1620, 7},
      {45, 1540, 7},  {46, 1460, 7},  {47, 1380, 7},  {48, 1405, 6},  {49, 1364, 6},
      {20, 5165, 4},  {50, 5214, 5},  {51, 5209, 3},  {21, 9049, 4},  {22, 9006, 4},
      {52, 10366, 3}, {53, 10315, 3}, {23, 11825, 3}, {54, 13520, 5}, {55, 13484, 5},
      {24, 16402, 4}, {25, 16445, 4}, {56, 15762, 5}, {57, 15803, 5}, {26, 21696, 3},
      {27, 21735, 3}, {58, 21606, 4}, {59, 21647, 4}, {28, 25290, 3}, {29, 25313, 3},
      {36, 29314, 6}, {37, 29357, 6}, {38, 29400, 6}, {39, 29443, 6}, {60, 29317, 7},
      {61, 29358, 7}, {62, 29399, 7}, {63, 29440, 7}, {64, 29180, 4}, {65, 29269, 4},
      {66, 29368, 4}, {67, 29467, 4}, {68, 29323, 5}, {69, 29422, 5}};
  const std::vector<Spot> greenYard = {{30, 29015, 2}, {31, 29058, 2}, {32, 29101, 2},
                                       {33, 29144, 2}, {34, 29427, 2}, {35, 29470, 2}};
  const std::vector<Spot> greenYardMail = {{30, 29015, 2}, {31, 29058, 2}, {32, 29101, 2},
                                           {33, 29384, 2}, {34, 29427, 2}, {35, 29470, 2}};
  const std::vector<Spot> markers = {{74, 5165, 3},  {75, 5218, 4},  {76, 9006, 3},  {77, 9053, 3},
                                     {78, 13370, 3}, {79, 13407, 3}, {80, 15860, 5}, {81, 15907, 5},
                                     {82, 21590, 5}, {83, 21635, 5}, {84, 25715, 3}, {85, 25740, 3},
                                     {86, 1630, 1},  {87, 29135, 1}};
  struct Engine {
    int loco, track;
    float x, tenderX;
    int ew;
  };
  struct Case {
    byte mode, sta, dir;
    std::vector<Engine> engines;
  } cases[] = {
      {2, 1, 1, {{1, 5, 2510, 2478, 1}, {2, 6, 2510, 2478, 1}, {3, 7, 28220, 28252, -1}}},
      {2, 8, 0, {{1, 7, 2510, 2478, 1}, {2, 5, 28220, 28252, -1}, {3, 7, 28220, 28252, -1}}},
      // Mail games with no mail-train start: all three engines in one roundhouse.
      {3, 1, 0, {{1, 5, 2510, 2478, -1}, {2, 6, 2510, 2478, 1}, {3, 7, 2510, 2478, 1}}},
      {3, 8, 1, {{1, 6, 28220, 28252, 1}, {2, 5, 28220, 28252, -1}, {3, 7, 28220, 28252, -1}}},
  };
  for (const Case& c : cases) {
    Choose(c.mode, c.sta, c.dir, 1, 4, 0, 0);
    NewGame();
    const std::string what = "mode " + std::to_string(c.mode) + " station " + std::to_string(c.sta);
    ExpectSpots(g, yards, what.c_str());
    ExpectSpots(g, c.mode == 3 ? greenYardMail : greenYard, what.c_str());
    if (c.mode == 2) ExpectSpots(g, markers, what.c_str());
    if (c.mode == 3)
      ExpectSpots(g, std::vector<Spot>(markers.begin() + 8, markers.end()), what.c_str());
    for (const Engine& e : c.engines) {
      EXPECT_EQ(g.XX[e.loco], e.x) << what << " engine " << e.loco;
      EXPECT_EQ(g.TK[e.loco], e.track) << what << " engine " << e.loco;
      EXPECT_EQ(g.XX[e.loco + 4], e.tenderX) << what << " tender " << e.loco + 4;
      EXPECT_EQ(g.TK[e.loco + 4], e.track) << what << " tender " << e.loco + 4;
      EXPECT_EQ(g.EW[e.loco], e.ew) << what << " engine " << e.loco;
      EXPECT_EQ(g.EW[e.loco + 4], e.ew) << what << " tender " << e.loco + 4;
    }
  }
}

// Each pass letters the cars it visits with A, B, C ... in visiting order: the home yard's
// passenger cars, then its freight cars, then the station cars (west to east from the west end,
// east to west from the east end).
TEST_F(NewGameTest, DispatcherLettersInVisitingOrder) {
  std::vector<int> west, east;
  for (int c = 10; c <= 19; ++c) west.push_back(c);
  for (int c = 40; c <= 49; ++c) west.push_back(c);
  for (int c = 20; c <= 29; ++c) west.push_back(c);
  for (int c = 50; c <= 59; ++c) west.push_back(c);
  for (int c = 30; c <= 39; ++c) east.push_back(c);
  for (int c = 60; c <= 69; ++c) east.push_back(c);
  for (int c = 29; c >= 20; --c) east.push_back(c);
  for (int c = 59; c >= 50; --c) east.push_back(c);
  struct Case {
    byte sta, nPas, nFrt;
  } cases[] = {{1, 4, 4}, {1, 8, 0}, {8, 4, 4}, {8, 3, 5}};
  for (const Case& c : cases) {
    for (std::int32_t seed = 1; seed <= 6; ++seed) {
      Choose(2, c.sta, c.sta <= 4 ? 1 : 0, 1, c.nPas, c.nFrt, 0);
      NewGame(seed);
      const std::string what = "station " + std::to_string(c.sta) + " seed " + std::to_string(seed);
      const std::vector<int>& order = c.sta <= 4 ? west : east;
      const int homePas = c.sta <= 4 ? 10 : 30, homeFrt = c.sta <= 4 ? 40 : 60;
      int next = 1, pas = 0, frt = 0;
      for (int car : order) {
        if (g.DSP[car] == 0) continue;
        EXPECT_EQ(g.DSP[car], next) << what << " car " << car;
        next = g.DSP[car] + 1;
        pas += car >= homePas && car < homePas + 10;
        frt += car >= homeFrt && car < homeFrt + 10;
      }
      EXPECT_EQ(pas, c.nPas) << what;
      EXPECT_EQ(frt, c.nFrt) << what;
      // Labels beyond the cars of the visiting order would be stray letters.
      int lettered = 0;
      for (int car = 10; car <= 73; ++car) lettered += g.DSP[car] != 0;
      EXPECT_EQ(lettered, next - 1) << what;
      // From the west end the station cars stop at label NCar + 10.
      if (c.sta <= 4) {
        EXPECT_LE(next - 1, c.nPas + c.nFrt + 10) << what;
      }
    }
  }
}

// More than ten cars of a set: the ten of the set are placed, and the west-bound offset still
// counts every chosen car.
TEST_F(NewGameTest, AtMostTenCarsOfASetArePlaced) {
  Choose(1, 1, 0, 1, 12, 0, 0);
  NewGame();
  EXPECT_FLOAT_EQ(g.XX[1], 1820 - (20 + 44 * 12));
  for (int c = 10; c <= 19; ++c) EXPECT_EQ(g.TK[c], 1) << c;
  for (int c = 11; c <= 19; ++c) EXPECT_GT(g.XX[c], g.XX[c - 1]) << c;
  ExpectSpots(g, {{20, 5165, 4}, {40, 1760, 5}}, "west");

  Choose(1, 1, 1, 1, 0, 12, 0);
  NewGame();
  EXPECT_FLOAT_EQ(g.XX[1], 1820);
  for (int c = 40; c <= 49; ++c) EXPECT_EQ(g.TK[c], 1) << c;
  for (int c = 41; c <= 49; ++c) EXPECT_LT(g.XX[c], g.XX[c - 1]) << c;
  ExpectSpots(g, {{50, 5214, 5}, {51, 5209, 3}, {10, 1573, 2}}, "east");
}

// Free play at a station off the line places no train: the driven engine keeps its parking place.
TEST_F(NewGameTest, FreePlayOffTheLineLeavesTheEngineParked) {
  struct Case {
    byte sta;
    int track;
  } cases[] = {{0, 5}, {9, 7}, {255, 7}};
  for (const Case& c : cases) {
    Choose(1, c.sta, 1, 1, 4, 0, 0);
    NewGame();
    EXPECT_EQ(g.XX[1], 2510) << int(c.sta);
    EXPECT_EQ(g.TK[1], c.track) << int(c.sta);
    EXPECT_EQ(g.XX[5], 2478) << int(c.sta);
    EXPECT_EQ(g.XM, 2510) << int(c.sta);
    ExpectSpots(g, {{10, 1573, 2}, {30, 29015, 2}}, "off the line");
  }
}

}  // namespace

namespace {

// Choices read from a damaged preference file must not reach past the tables.
TEST_F(NewGameTest, ChoicesOutsideTheirRangesStayInsideTheTables) {
  Choose(1, 1, 1, 200, 4, 0, 0);
  NewGame();
  EXPECT_EQ(g.LLL, 1);
  EXPECT_EQ(g.LL, 1);
  EXPECT_EQ(g.XX[1], 1820);

  Choose(1, 2, 1, 0, 4, 0, 0);
  NewGame();
  EXPECT_EQ(g.LL, 1);
  EXPECT_EQ(g.XX[1], 5740);

  // The dispatcher's second train would come from "station 9": there is none.
  Choose(2, 0, 1, 1, 4, 0, 1);
  NewGame();
  EXPECT_EQ(g.LLL2, 3);
  EXPECT_EQ(g.XX[3], 28220);  // still parked
  EXPECT_EQ(g.TK[3], 7);

  g.MODE = 1;
  g.LLL2 = 200;
  g.LAUNCH = 5;
  Launcher(g);
  EXPECT_EQ(g.LAUNCH, 5);

  // A link to a slot that holds no car ends a train walk.
  g.COR[1] = 200;
  Trains(g);
  EXPECT_EQ(g.NOSR[1], 1);
}

}  // namespace
