#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/loco/rig.h"

namespace {

struct LocoTest : ::testing::Test, LocoRig {
  LocoTest() {
    g.MODE = 1;
    g.dT = 0.02f;
    g.COUNT = 1;
    g.COUNT1 = 1;
    g.LL = 1;
    g.NOS = 1;
    engine(1, 10000);
  }
};

// Adhesion read back through the rail force: wheels spinning backward at full speed while the
// engine pulls forward put the demand far beyond the limit, where the rail force is the sliding
// adhesion Wd x mu x (1 + 0.5 e^-34) times the previous slip sign.
float ProbeAdhesion(Game& g) {
  g.RWd[1] = -50;
  g.RWdbar[1] = -1;
  g.XEdbar[1] = -1;
  g.THROT[1] = 10;
  g.BRAK[1] = 0;
  Locomotive(g, 1);
  return float(-g.FW[1] / (1.125 * 40300 * (1 + 0.5 * std::exp(-0.2 * (170 + g.XTd[1])))));
}

TEST_F(LocoTest, AdhesionBySandSnowRainAndRobot) {
  struct Case {
    const char* what;
    byte robo, sandon, sands;
    int ew;
    float xtd;
    byte ysno, yran, indoor;
    double mu;
  } cases[] = {
      {"plain rail", 0, 0, 100, 1, 0, 0, 0, 0, 0.21},
      {"robot", 1, 0, 100, 1, 0, 0, 0, 0, 0.55},
      {"robot ignores sand", 1, 1, 100, 1, 2, 0, 0, 0, 0.55},
      {"sanding forward at 2 ft/s", 0, 1, 100, 1, 2, 0, 0, 0, 0.315},
      {"sanding forward below 1 ft/s", 0, 1, 100, 1, 0.9f, 0, 0, 0, 0.2625},
      {"sanding tender first", 0, 1, 100, -1, 2, 0, 0, 0, 0.2625},
      {"sanding standing", 0, 1, 100, 1, 0, 0, 0, 0, 0.2625},
      {"sanding with an empty sand box", 0, 1, 0, 1, 2, 0, 0, 0, 0.21},
      {"snow", 0, 0, 100, 1, 0, 40, 0, 0, 0.21 * 0.8},
      {"rain", 0, 0, 100, 1, 0, 0, 50, 0, 0.21 * 0.85},
      {"snow and rain on the robot", 1, 0, 100, 1, 0, 40, 50, 0, 0.55 * 0.8 * 0.85},
      {"snow and rain in a tunnel", 0, 0, 100, 1, 0, 40, 50, 1, 0.21},
  };
  for (const Case& c : cases) {
    LocoRig r;
    r.engine(1, 10000);
    r.g.dT = 0.02f;
    r.g.ROBO[1] = c.robo;
    r.g.SANDON[1] = c.sandon;
    r.g.SANDS[1] = c.sands;
    r.g.EW[1] = c.ew;
    r.g.XTd[1] = c.xtd;
    r.g.YSNO[1] = c.ysno;
    r.g.YRAN[1] = c.yran;
    r.g.INDOOR = c.indoor;
    EXPECT_NEAR(ProbeAdhesion(r.g), c.mu, 1e-6) << c.what;
  }
}

TEST_F(LocoTest, BoilerPressureFollowsSettingOrRobot) {
  g.PS[1] = 80;
  g.THROT[1] = 2;
  Locomotive(g, 1);
  EXPECT_EQ(g.PB[1], 80);

  g.ROBO[1] = 1;
  Locomotive(g, 1);
  EXPECT_EQ(g.PB[1], 120) << "the robot works at 120 whatever the setting";

  g.ROBO[1] = 0;
  g.POWER[1] = 0;
  g.PS[1] = 150;
  g.THROT[1] = 10;
  g.RWd[1] = g.XTd[1] = 0;
  Locomotive(g, 1);
  EXPECT_EQ(g.PB[1], 120) << "without steam the pressure keeps its last value";
  EXPECT_EQ(g.FW[1], 0) << "and the pistons push nothing";
}

TEST_F(LocoTest, BrakedEngineAtRest) {
  // Piston torque below the limit reaches the rail whole: a x Fp / r.
  g.BRAK[1] = 1;
  g.THROT[1] = 3;
  Locomotive(g, 1);
  const double fp = 201.06194 * 100 * 0.2 * 3;
  EXPECT_NEAR(g.FW[1], 1.125 * 1.36 * fp / 3.4, 0.01);
  EXPECT_EQ(g.SLIP[1], 0);

  // At or above the limit the braked wheels slide: -Fa x Limits(1, 10 x XTd) is 0 at rest.
  g.THROT[1] = 10;
  Locomotive(g, 1);
  EXPECT_EQ(g.FW[1], 0);
  EXPECT_EQ(g.RWd[1], 0);
}

TEST_F(LocoTest, BrakedEngineSlidesAgainstMotion) {
  // Rolling at 2 ft/s with the brake on: the brake torque is capped at Bmax, the wheels lock
  // against the rail and the sliding force is the full static limit against the motion.
  g.BRAK[1] = 1;
  g.XTd[1] = 2;
  g.RWd[1] = 2 / 3.4f;
  g.RWdbar[1] = 1;
  g.THROT[1] = -10;
  Locomotive(g, 1);
  EXPECT_NEAR(g.FW[1], -1.125 * 40300 * 0.21 * 1.5, 0.01);
}

// Each engine's own build, read back through the forces: from rest at 100 psi the highest notch
// below the static limit Wd x 0.21 x 1.5 reaches the rail whole, the next one slips and spins
// the wheels up at a x Fp / J; rolling at 10 ft/s with the brake on and the throttle closed the
// rail takes (-cw x RWd - cs - min(Bmax, Fa x r)) / r.
TEST(LocoBuild, EachEngineGripsSlipsAndBrakesByItsOwnFigures) {
  struct Case {
    int k;
    double Wd, Bmax, r, a, Ap, cw, cs, J;
    int gripNotch;
  } cases[] = {
      {1, 40300, 36000, 3.4, 1.36, 201.06194, 225, 300, 400, 7},
      {2, 51840, 40000, 2.925, 1.1916666, 226.98007, 400, 600, 500, 8},
      {3, 70560, 44000, 2.36, 1.0816666, 254.46901, 880, 800, 600, 9},
      {4, 40300, 36000, 3.4, 1.36, 201.06194, 225, 300, 400, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    const double fa = c.Wd * 0.21 * 1.5;
    auto fp = [&](int notch) { return c.Ap * 100 * 0.2 * notch; };
    ASSERT_LT(c.a * fp(c.gripNotch) / c.r, fa);
    ASSERT_GE(c.a * fp(c.gripNotch + 1) / c.r, fa);

    LocoRig r;
    r.engine(c.k, 10000);
    r.g.dT = 0.02f;
    r.g.THROT[c.k] = c.gripNotch;
    Locomotive(r.g, c.k);
    EXPECT_EQ(r.g.SLIP[c.k], 0);
    EXPECT_NEAR(r.g.FW[c.k], 1.125 * c.a * fp(c.gripNotch) / c.r, 0.05);

    LocoRig s;
    s.engine(c.k, 10000);
    s.g.dT = 0.02f;
    s.g.THROT[c.k] = c.gripNotch + 1;
    Locomotive(s.g, c.k);
    EXPECT_EQ(s.g.SLIP[c.k], 1);
    EXPECT_EQ(s.g.FW[c.k], 0);
    EXPECT_NEAR(s.g.RWd[c.k], c.a * fp(c.gripNotch + 1) / c.J * 0.02, 1e-4);

    LocoRig b;
    b.engine(c.k, 10000);
    b.g.dT = 0.02f;
    b.g.BRAK[c.k] = 1;
    b.g.XTd[c.k] = 10;
    b.g.RWd[c.k] = float(10 / c.r);
    b.g.RWdbar[c.k] = 1;
    Locomotive(b.g, c.k);
    const double m = -c.cw * 10 / c.r - c.cs - std::min(c.Bmax, fa * c.r);
    ASSERT_LT(std::abs(m / c.r), fa) << "the brake alone stays below the limit";
    EXPECT_EQ(b.g.SLIP[c.k], 0);
    EXPECT_NEAR(b.g.FW[c.k], 1.125 * m / c.r, 0.05);
  }
}

TEST_F(LocoTest, FirstFrameOfSlipPutsNoForceOnTheRail) {
  g.THROT[1] = 10;
  Locomotive(g, 1);
  const double torque = 1.36 * 201.06194 * 100 * 0.2 * 10;
  EXPECT_EQ(g.FW[1], 0);
  EXPECT_EQ(g.SLIP[1], 1);
  EXPECT_NEAR(g.RWd[1], torque / 400 * 0.02, 1e-4);
  EXPECT_EQ(g.XEdbar[1], 0) << "taken from the slip before the wheels moved";
  EXPECT_EQ(g.RWdbar[1], 1);

  // Still spinning: the slip sign is known from now on and the rail takes the sliding limit.
  Locomotive(g, 1);
  EXPECT_EQ(g.XEdbar[1], 1);
  Locomotive(g, 1);
  EXPECT_EQ(g.SLIP[1], 1);
  EXPECT_GT(g.FW[1], 1.125 * 40300 * 0.21);
  EXPECT_LT(g.FW[1], 1.125 * 40300 * 0.21 * 1.5);
}

TEST_F(LocoTest, WheelSpeedAndAngle) {
  // Spinning wheels stop at 50 rad/s.
  g.THROT[1] = 10;
  g.RWd[1] = 49.9f;
  g.RWdbar[1] = 1;
  g.XEdbar[1] = 1;
  g.dT = 0.054f;
  Locomotive(g, 1);
  EXPECT_EQ(g.RWd[1], 50);
  EXPECT_EQ(g.SLIP[1], 1);

  // Rolling wheels follow the engine; a negative angle gives its mirror degree.
  g.THROT[1] = 0;
  g.XTd[1] = 0;
  g.RWd[1] = 0;
  g.RWdbar[1] = 0;
  g.XEdbar[1] = 0;
  g.RW[1] = -0.5f;  // -28.65 degrees
  Locomotive(g, 1);
  EXPECT_EQ(g.SLIP[1], 0);
  EXPECT_EQ(g.ROTI[1], 28);

  g.XTd[1] = 34;
  g.RWd[1] = 10;
  g.RW[1] = 7;  // 401.07 degrees
  g.dT = 0;
  Locomotive(g, 1);
  EXPECT_EQ(g.RWd[1], 10);
  EXPECT_EQ(g.ROTI[1], 41);
  EXPECT_EQ(g.RWdbar[1], 1);
}

TEST_F(LocoTest, WaterAndCoalUse) {
  g.XTd[1] = 34;
  g.RWd[1] = 10;
  g.RWdbar[1] = 1;
  g.THROT[1] = 2;
  Locomotive(g, 1);
  ASSERT_EQ(g.SLIP[1], 0);
  const double fp = 201.06194 * 100 * 0.2 * 2;
  EXPECT_NEAR(g.MW[5], 16000 - 0.000064 * fp * 1.36 * 10 * 0.02, 2e-3);
  EXPECT_NEAR(g.MC[5], 4000 - 0.0000072 * fp * 34 * 0.02, 1e-3);
  EXPECT_EQ(g.WATER[1], 100);
  EXPECT_EQ(g.COALS[1], 100);

  // The robot burns nothing.
  g.ROBO[1] = 1;
  const float mw = g.MW[5], mc = g.MC[5];
  Locomotive(g, 1);
  EXPECT_EQ(g.MW[5], mw);
  EXPECT_EQ(g.MC[5], mc);
}

TEST_F(LocoTest, LevelsRoundToTheNearestPercent) {
  struct Case {
    float mw, mc;
    int water, coals;
  } cases[] = {
      {80, 20, 1, 1}, {79, 19, 0, 0}, {16000, 4000, 100, 100}, {239, 59, 1, 1}, {240, 60, 2, 2}};
  for (const Case& c : cases) {
    g.MW[5] = c.mw;
    g.MC[5] = c.mc;
    Locomotive(g, 1);  // standing with the throttle closed: nothing is used
    EXPECT_EQ(g.WATER[1], c.water) << c.mw;
    EXPECT_EQ(g.COALS[1], c.coals) << c.mc;
  }
}

TEST_F(LocoTest, SandIsUsedEveryHundredthFrameWhileMoving) {
  struct Case {
    const char* what;
    int count;
    float xtd;
    byte consum;
    int sands;
  } cases[] = {
      {"frame 100 at 2 ft/s", 100, 2, 1, 49}, {"frame 101", 101, 2, 1, 50},
      {"below 1 ft/s", 100, 0.9f, 1, 50},     {"backward at 2 ft/s", 200, -2, 1, 49},
      {"fixed levels", 100, 2, 0, 50},
  };
  for (const Case& c : cases) {
    LocoRig r;
    r.engine(1, 10000);
    r.g.SANDON[1] = 1;
    r.g.SANDS[1] = 50;
    r.g.COUNT = c.count;
    r.g.COUNT1 = 1;
    r.g.XTd[1] = c.xtd;
    r.g.RWd[1] = c.xtd / 3.4f;
    r.g.CONSUM = c.consum;
    Locomotive(r.g, 1);
    EXPECT_EQ(r.g.SANDS[1], c.sands) << c.what;
  }
}

TEST_F(LocoTest, RefuellingAddsForEveryEngine) {
  g.ROBO[1] = 1;
  g.FUELON[1] = 1;
  g.WATER[1] = 50;
  g.COALS[1] = 100;
  g.SANDS[1] = 99;
  g.MW[5] = 8000;
  g.MC[5] = 4000;
  g.COUNT = 40;
  Locomotive(g, 1);
  EXPECT_EQ(g.WATER[1], 51);
  EXPECT_EQ(g.MW[5], 8160);
  EXPECT_EQ(g.COALS[1], 100);
  EXPECT_EQ(g.MC[5], 4000);
  EXPECT_EQ(g.SANDS[1], 100);

  g.COUNT = 41;
  Locomotive(g, 1);
  EXPECT_EQ(g.WATER[1], 51) << "only on every 20th frame";
}

TEST_F(LocoTest, FixedLevelsRefillOnceASecond) {
  g.CONSUM = 0;
  g.WATER[1] = 3;
  g.COALS[1] = 4;
  g.SANDS[1] = 5;
  g.MW[5] = 1;
  g.MC[5] = 2;
  g.COUNT1 = 23;
  Locomotive(g, 1);
  EXPECT_EQ(g.WATER[1], 3);
  g.COUNT1 = 24;
  Locomotive(g, 1);
  EXPECT_EQ(g.WATER[1], 100);
  EXPECT_EQ(g.COALS[1], 100);
  EXPECT_EQ(g.SANDS[1], 100);
  EXPECT_EQ(g.MW[5], 16000);
  EXPECT_EQ(g.MC[5], 4000);
}

TEST_F(LocoTest, BellStrokeFrames) {
  g.BELLON = 1;
  Locomotive(g, 1);
  EXPECT_EQ(g.BELCNT[1], 80);
  EXPECT_EQ(g.RB[1], 2);
  EXPECT_EQ(chan(6).sound, &bell);
  EXPECT_FALSE(chan(6).paused);

  // RB by frame of the stroke: frame n leaves BELCNT 81 - n.
  const int want[9] = {2, 3, 4, 3, 2, 1, 0, 1, 2};
  mixer.pauseChannel(assets.Chan[6]);
  for (int n = 2; n <= 81; ++n) {
    Locomotive(g, 1);
    ASSERT_EQ(g.BELCNT[1], 81 - n);
    ASSERT_EQ(g.RB[1], want[(81 - n) / 10]) << "frame " << n;
  }
  EXPECT_TRUE(chan(6).paused) << "no new stroke inside the 81 frames";
  Locomotive(g, 1);
  EXPECT_EQ(g.BELCNT[1], 80) << "the next stroke starts on frame 82";
  EXPECT_FALSE(chan(6).paused);

  // Bell off mid-stroke: the stroke runs out and the bell rests.
  g.BELLON = 0;
  mixer.pauseChannel(assets.Chan[6]);
  for (int n = 0; n < 80; ++n) Locomotive(g, 1);
  EXPECT_EQ(g.BELCNT[1], 0);
  EXPECT_EQ(g.RB[1], 2);
  Locomotive(g, 1);
  EXPECT_EQ(g.BELCNT[1], 0);
  EXPECT_TRUE(chan(6).paused);
}

TEST_F(LocoTest, BellRingsOnlyForTheDrivenEngineAndSilentlyWithoutSounds) {
  engine(2, 12000);
  g.BELLON = 1;
  Locomotive(g, 2);
  EXPECT_EQ(g.BELCNT[2], 0);

  g.OSND = 0;
  Locomotive(g, 1);
  EXPECT_EQ(g.BELCNT[1], 80);
  EXPECT_TRUE(chan(6).paused) << "other sounds off: the bell swings silently";
}

TEST_F(LocoTest, WhistleCountdown) {
  g.WHISTL[1] = 3;
  Locomotive(g, 1);
  EXPECT_EQ(g.WHISTL[1], 2);
  EXPECT_FALSE(chan(7).paused);
  mixer.setChannelPan(assets.Chan[7], 0.5f);
  Locomotive(g, 1);
  EXPECT_EQ(g.WHISTL[1], 1);
  EXPECT_TRUE(chan(7).paused) << "stopped when the count reaches 1";
  EXPECT_EQ(chan(7).sound, &whistle);
  EXPECT_EQ(chan(7).position, 0);
  EXPECT_EQ(chan(7).pan, 0);
  EXPECT_FLOAT_EQ(chan(7).volume, 0.975f);
  Locomotive(g, 1);
  EXPECT_EQ(g.WHISTL[1], 0);
  EXPECT_TRUE(chan(7).paused);

  g.OSND = 0;
  g.WHISTL[1] = 5;
  Locomotive(g, 1);
  EXPECT_TRUE(chan(7).paused) << "other sounds off";
}

TEST_F(LocoTest, TwoEnginesShareTheWhistleChannel) {
  engine(2, 30000);
  // The later engine resumes the whistle in the same frame ...
  g.WHISTL[1] = 2;
  g.WHISTL[2] = 5;
  Locomotive(g, 1);
  Locomotive(g, 2);
  EXPECT_FALSE(chan(7).paused);
  // ... the earlier one only on the next.
  g.WHISTL[1] = 5;
  g.WHISTL[2] = 2;
  Locomotive(g, 1);
  Locomotive(g, 2);
  EXPECT_TRUE(chan(7).paused);
  Locomotive(g, 1);
  EXPECT_FALSE(chan(7).paused);
}

struct Approach {
  const char* what;
  float gap, closing;
  byte tk2;
  bool sameTrain;
  bool whistle;
};

TEST_F(LocoTest, WarningWhistle) {
  const Approach cases[] = {
      {"3499 apart closing at 15 ft/s", 3499, 15, 1, false, true},
      {"on the siding beside", 3499, 15, 2, false, true},
      {"3500 apart", 3500, 15, 1, false, false},
      {"closing at 14 ft/s", 3499, 14, 1, false, false},
      {"same train", 3499, 15, 1, true, false},
      {"yard track", 3499, 15, 3, false, false},
  };
  for (const Approach& c : cases) {
    LocoRig r;
    Game& g = r.g;
    g.MODE = 1;
    g.COUNT1 = 8;
    r.engine(1, 10000);
    r.engine(2, 10000 + c.gap);
    r.engine(3, 20000);
    g.TK[3] = 7;
    g.TK[2] = c.tk2;
    g.XTd[1] = c.closing;
    g.RWd[1] = c.closing / 3.4f;
    if (c.sameTrain) g.TRAIN[2] = 1;
    for (int k = 1; k <= 4; ++k) Locomotive(g, k);
    const int want = c.whistle ? 120 : 0;
    EXPECT_EQ(g.WHISTL[1], want) << c.what;
    EXPECT_EQ(g.WHISTL[2], want) << c.what;
    EXPECT_EQ(g.AWR[1], c.whistle ? 1 : 0) << c.what;
    EXPECT_EQ(g.AWL[2], c.whistle ? 1 : 0) << c.what;
    EXPECT_EQ(g.AWL[1] + g.AWR[2], 0) << c.what;
  }
}

TEST_F(LocoTest, WarningWhistleOncePerApproach) {
  g.MODE = 1;
  engine(2, 13000);
  g.XTd[1] = 20;
  g.RWd[1] = 20 / 3.4f;
  g.COUNT1 = 8;
  Locomotive(g, 1);
  EXPECT_EQ(g.WHISTL[1], 120);
  EXPECT_EQ(g.AWR[1], 1);

  // Only once a second.
  g.WHISTL[1] = 0;
  g.COUNT1 = 9;
  Locomotive(g, 1);
  g.COUNT1 = 8;
  Locomotive(g, 1);
  EXPECT_EQ(g.WHISTL[1], 0) << "latched while still closing";
  EXPECT_EQ(g.AWR[1], 1);

  g.XTd[1] = 10;  // closing below 1/0.07 ft/s re-arms the latch
  g.RWd[1] = 10 / 3.4f;
  Locomotive(g, 1);
  EXPECT_EQ(g.AWR[1], 0);
  EXPECT_EQ(g.WHISTL[1], 0);
  g.XTd[1] = 20;
  g.RWd[1] = 20 / 3.4f;
  Locomotive(g, 1);
  EXPECT_EQ(g.WHISTL[1], 120);
}

TEST_F(LocoTest, ExpressWhistlesOnlyInMailModes) {
  engine(4, 11000);
  g.XTd[4] = -20;
  g.RWd[4] = -20 / 3.4f;
  g.COUNT1 = 8;
  g.MODE = 1;
  Locomotive(g, 1);
  Locomotive(g, 4);
  EXPECT_EQ(g.WHISTL[1], 0);
  EXPECT_EQ(g.WHISTL[4], 0);
  g.MODE = 3;
  Locomotive(g, 1);
  Locomotive(g, 4);
  EXPECT_EQ(g.WHISTL[1], 120);
  EXPECT_EQ(g.WHISTL[4], 120);
}

TEST_F(LocoTest, ChuffChannel) {
  g.dT = 0;
  g.RW[1] = float(90.5 / 57.29578);  // ROTI 90: the loudest point of the beat
  g.THROT[1] = 10;
  g.BRAK[1] = 1;  // held at rest
  Locomotive(g, 1);
  ASSERT_EQ(g.ROTI[1], 90);
  EXPECT_FALSE(chan(1).paused);
  EXPECT_FLOAT_EQ(chan(1).volume, 1);
  EXPECT_EQ(chan(1).pan, 0);
  EXPECT_EQ(chan(1).rate, 0.75f) << "the focus engine itself";

  g.THROT[1] = 0;
  Locomotive(g, 1);
  EXPECT_EQ(chan(1).volume, 0.1875f) << "the idle hiss";

  // Another engine 500 units east, wheels at 10 rad/s, the focus train's at 4.
  engine(2, 10500);
  g.XTd[2] = 29.25f;
  g.RWd[2] = 10;
  g.RW[2] = float(90.5 / 57.29578);
  g.THROT[2] = 5;
  g.RWd[1] = 4;
  Locomotive(g, 2);
  EXPECT_FALSE(chan(2).paused);
  EXPECT_EQ(g.SLIP[2], 0);
  EXPECT_NEAR(chan(2).volume, 0.75 * std::sqrt(0.5), 1e-6);
  EXPECT_FLOAT_EQ(chan(2).pan, 0.5f);
  EXPECT_FLOAT_EQ(chan(2).rate, float(0.75 * (1 - 0.00125 * 6)));
}

TEST_F(LocoTest, ChuffSilence) {
  struct Case {
    const char* what;
    float x;
    byte power, lsnd;
    bool paused;
  } cases[] = {
      {"999 units away", 10999, 1, 1, false},  {"1000 units away", 11000, 1, 1, true},
      {"1000 units west", 9000, 1, 1, true},   {"no steam", 10000, 0, 1, true},
      {"engine sound off", 10000, 1, 0, true},
  };
  for (const Case& c : cases) {
    LocoRig r;
    r.engine(1, 10000);
    r.engine(2, c.x);
    r.g.NOS = 1;
    r.g.POWER[2] = c.power;
    r.g.LSND = c.lsnd;
    r.mixer.resumeChannel(r.assets.Chan[2]);
    Locomotive(r.g, 2);
    EXPECT_EQ(r.chan(2).paused, c.paused) << c.what;
  }
}

}  // namespace
