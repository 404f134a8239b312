#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/physics/line_fixture.h"

using phys::Frames;
using phys::Link;
using phys::PutCar;

namespace {

struct DynamicsTest : phys::LineTest {
  void SetUp() override {
    LineTest::SetUp();
    g.LL = 1;
    g.dT = 0.01f;
  }
  // A car of train t whose brake is off (train t's locomotive is off the layout).
  void Unbraked(int c, int t) {
    g.TRAIN[c] = static_cast<byte>(t);
    g.BRAKE[t] = 0;
  }
};

TEST_F(DynamicsTest, WorkedForcesOnLevelTrack) {
  // A braked coach at 10 ft/s: F = -3955.32 lbf, slowing at 4.242 ft/s^2.
  PutCar(g, 10, 5000, 1, 10);
  // A coasting 4-4-0 at 60 ft/s: F = -1881.8 lbf besides its own traction FW.
  PutCar(g, 1, 8000, 1, 60);
  Unbraked(1, 1);
  Dynamics(g);
  EXPECT_EQ(g.BRAK[10], 1);
  EXPECT_EQ(g.BRAK[1], 0);
  EXPECT_NEAR(g.XTd[10], 10 + 32.174 * -3955.32 / 30000 * 0.01, 2e-6);
  EXPECT_NEAR((10 - g.XTd[10]) / 0.01, 4.242, 1e-3);
  EXPECT_NEAR(g.XTd[1], 60 + 32.174 * (g.FW[1] - 1881.8) / 65000 * 0.01, 2e-5);
  // Distance and position follow the new speed.
  EXPECT_NEAR(g.XT[10], g.XTd[10] * 0.01, 1e-6);
  EXPECT_NEAR(g.XX[10], 5000 + g.XTd[10] * 0.01, 1e-3);
}

TEST_F(DynamicsTest, DeepSnowDragsLocomotivesOnly) {
  struct Case {
    int car;
    byte snow;
    double extra;  // lbf per ft/s
  } cases[] = {{1, 22, 0}, {1, 23, 2}, {1, 40, 36}, {2, 30, 16}};
  for (const Case& c : cases) {
    for (int k = 1; k <= 4; ++k) g.XX[k] = 0;
    PutCar(g, c.car, 6000, 1, 20);
    Unbraked(c.car, c.car);
    g.YSNO[c.car] = c.snow;
    Dynamics(g);
    const double W = c.car == 1 ? 65000 : 72000, Cd = c.car == 1 ? 0.288 : 0.306;
    const double F = g.FW[c.car] - W * (0.004 + 0.00015 * 20) - Cd * 400 - c.extra * 20;
    EXPECT_NEAR(g.XTd[c.car], 20 + 32.174 * F / W * 0.01, 2e-5) << int(c.snow);
  }
  // The tender behind never feels it, whatever the snow at its locomotive.
  PutCar(g, 5, 6000, 1, 20);
  Unbraked(5, 1);
  g.YSNO[1] = 60;
  g.XX[1] = 0;
  Dynamics(g);
  const double W = 20000 + g.MC[5] + g.MW[5];
  const double F = -W * (0.004 + 0.00015 * 20) - 0.078 * 400;
  EXPECT_NEAR(g.XTd[5], 20 + 32.174 * F / W * 0.01, 2e-6);
}

TEST_F(DynamicsTest, SlopeFromTheGrade) {
  struct Case {
    int grade, factor;
    byte even, swtrn;
    float want;
  } cases[] = {
      {500, 1, 1, 0, 0.865125f}, {995, 1, 1, 0, 1.721f}, {-2000, 2, 1, 0, -3.442f},
      {800, 0, 1, 0, 0},         {800, 1, 0, 0, 7},      {800, 1, 1, 2, 7},
  };
  for (const Case& c : cases) {
    phys::LayTrack(g, 1, 4000, 6000, 200, 0, c.grade);
    PutCar(g, 10, 5000, 1);
    g.SS[10] = 7;
    g.GRADE = c.factor;
    g.EVEN = c.even;
    g.SWTRN = c.swtrn;
    Dynamics(g);
    EXPECT_NEAR(g.SS[10], c.want, 1e-6) << c.grade << " " << c.factor;
  }
}

TEST_F(DynamicsTest, ABrakedCarStopsExactlyAlsoOnAGrade) {
  phys::LayTrack(g, 1, 1100, 20000, 200, 0, 995);
  PutCar(g, 10, 5000, 1, 6);   // rolling uphill
  PutCar(g, 20, 9000, 1, -6);  // rolling downhill
  g.dT = 1.0f / 60;
  for (int f = 0; f < 180; ++f) phys::Frame(g);
  EXPECT_EQ(g.XTd[10], 0);
  EXPECT_EQ(g.XTd[20], 0);
  const float x10 = g.XX[10], x20 = g.XX[20];
  Frames(g, 120);
  EXPECT_EQ(g.XTd[10], 0);
  EXPECT_EQ(g.XX[10], x10);
  EXPECT_EQ(g.XX[20], x20);

  // An unbraked car on the grade rolls back down and keeps rolling.
  PutCar(g, 30, 12000, 1, 0);
  Unbraked(30, 2);
  Frames(g, 120);
  EXPECT_LT(g.XTd[30], -1);
  EXPECT_LT(g.XX[30], 11999);
}

TEST_F(DynamicsTest, ACarInNoTrainIsAlwaysBraked) {
  PutCar(g, 10, 5000, 1, 3);
  g.BRAKE[0] = 0;
  g.BRAKE[1] = 0;
  Dynamics(g);
  EXPECT_EQ(g.BRAK[10], 1);
  EXPECT_EQ(g.BRAKE[0], 1);
  // In a train it takes its train's brake.
  Unbraked(10, 1);
  g.BRAKE[0] = 0;
  Dynamics(g);
  EXPECT_EQ(g.BRAK[10], 0);
}

TEST_F(DynamicsTest, DerailmentTriggers) {
  struct Case {
    const char* what;
    int tk;
    float speed, fr, fl, ftl;
    float T;
    byte couple;
    bool derails;
  } cases[] = {
      {"no rail", 2, 0, 0, 0, 0, 10, 0, true},
      {"no rail, first seconds", 2, 0, 0, 0, 0, 5, 0, false},
      {"no rail, coupling countdown", 2, 0, 0, 0, 0, 10, 2, false},
      {"acceleration above 200", 1, 0, 200000, 0, 0, 10, 0, true},
      {"acceleration below 200", 1, 0, 180000, 0, 0, 10, 0, false},
      {"east force", 1, 0, 340001, 340001, 0, 10, 0, true},
      {"west force", 1, 0, -340001, -340001, 0, 10, 0, true},
      {"forces at the limit", 1, 0, 339999, 339999, 0, 10, 0, false},
      {"yaw acceleration above 3200", 1, 0, 0, 0, 7e7f, 10, 0, true},
      {"yaw acceleration below 3200", 1, 0, 0, 0, 6e7f, 10, 0, false},
      {"yaw at speed", 1, 50, 0, 0, 3e7f, 10, 0, true},
      {"yaw at lower speed", 1, 45, 0, 0, 3e7f, 10, 0, false},
  };
  for (const Case& c : cases) {
    g.CRASH = 0;
    PutCar(g, 10, 5000, c.tk, c.speed);
    g.TRAIN[10] = 0;
    g.RTd[10] = 0;
    g.FR[10] = c.fr;
    g.FL[10] = c.fl;
    g.FTL[10] = c.ftl;
    g.T = c.T;
    g.COUPLE = c.couple;
    Dynamics(g);
    EXPECT_EQ(g.ONTR[10], c.derails ? 0 : 1) << c.what;
    EXPECT_EQ(g.CRASH, c.derails ? 10 : 0) << c.what;
    if (c.derails) {
      EXPECT_EQ(g.TK[10], 0) << c.what;
    }
    g.XX[10] = 0;
  }
}

TEST_F(DynamicsTest, TheFirstDerailedCarStaysTheCrashCarAndTrainsStop) {
  PutCar(g, 1, 3000, 1, 10);
  PutCar(g, 10, 5000, 2);
  PutCar(g, 11, 6000, 2);
  g.TRAIN[10] = 1;
  g.THROT[1] = 6;
  g.THROT[2] = -3;
  g.BRAKE[1] = g.BRAKE[2] = 0;
  Dynamics(g);
  EXPECT_EQ(g.CRASH, 10);
  EXPECT_EQ(g.TRAIN[10], 0);
  EXPECT_EQ(g.ONTR[11], 0);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(g.BRAKE[k], 1) << k;
    EXPECT_EQ(g.THROT[k], 0) << k;
  }
}

TEST_F(DynamicsTest, OffTheRailsACarSlidesOnItsHeading) {
  // Derailed, heading 30 degrees, on a frame with COUNT a multiple of 4.
  PutCar(g, 10, 5000, 1, 10);
  g.ONTR[10] = 0;
  g.TK[10] = 0;
  g.RR[10] = g.RT[10] = 30;
  g.YY[10] = 150;
  g.COUNT = 8;
  g.CRASH = 10;
  Dynamics(g);
  const double afterBrake = 10 + 32.174 * -(30000 * (0.13 + 0.0015) + 0.1032 * 100) / 30000 * 0.01;
  const double dv = g.XTd[10] - afterBrake;
  EXPECT_TRUE(std::fabs(dv + 2.6) < 1e-4 || std::fabs(dv + 1.6) < 1e-4 ||
              std::fabs(dv + 0.6) < 1e-4)
      << dv;
  EXPECT_NEAR(g.YY[10], 150 + g.XTd[10] * 0.5 * 0.01, 1e-4);
  EXPECT_NEAR(g.XX[10], 5000 + afterBrake * CosD(30) * 0.01, 1e-3);

  // Other frames: no jitter, but the slide goes on.
  g.COUNT = 9;
  const float v = g.XTd[10], y = g.YY[10];
  Dynamics(g);
  EXPECT_LT(g.XTd[10], v);
  EXPECT_GT(g.XTd[10], v - 0.1);
  EXPECT_NEAR(g.YY[10], y + g.XTd[10] * SinD(g.RR[10]) * 0.01, 1e-4);

  // Below 0.5 ft/s its y no longer changes.
  PutCar(g, 11, 7000, 1, 0.4f);
  g.ONTR[11] = 0;
  g.RR[11] = g.RT[11] = 20;
  g.YY[11] = 180;
  Dynamics(g);
  EXPECT_EQ(g.YY[11], 180);
  EXPECT_GT(g.XTd[11], 0.25f);

  // A derailed locomotive loses its throttle.
  PutCar(g, 1, 9000, 1, 0);
  g.ONTR[1] = 0;
  g.THROT[1] = 7;
  Dynamics(g);
  EXPECT_EQ(g.THROT[1], 0);
}

TEST_F(DynamicsTest, TheSlideLossIsTakenWithTheJitterInOneRounding) {
  // XTd += Rand(-1, 1) - Limits(1.6, XTd): the jitter and the loss are summed first and the
  // new speed rounded to float once. At these speeds adding the jitter alone to the float
  // speed would round it early and end one float step off. With dT 0 only the slide acts.
  const float speeds[] = {15.500001f, -15.999999f, 7.5000005f};
  g.dT = 0;
  g.COUNT = 8;
  g.CRASH = 10;
  for (float v : speeds) {
    for (int c = 10; c <= 39; ++c) {
      PutCar(g, c, static_cast<float>(2000 + 100 * c), 1, v);
      g.ONTR[c] = 0;
      g.TK[c] = 0;
    }
    Dynamics(g);
    bool seen[3] = {false, false, false};
    for (int c = 10; c <= 39; ++c) {
      bool one = false;
      for (int j = -1; j <= 1; ++j) {
        const float want = static_cast<float>(v + (j - static_cast<double>(Limits(1.6f, v))));
        if (g.XTd[c] == want) one = seen[j + 1] = true;
      }
      EXPECT_TRUE(one) << v << " car " << c << " " << g.XTd[c];
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << v;  // every jitter came up
  }
}

TEST_F(DynamicsTest, RailFollowingInterpolatesAndCarriesTheSlopeAtTheEnd) {
  phys::LayTrack(g, 2, 2000, 3000, 100, 0.5f);
  PutCar(g, 10, 2500.25f, 2);
  Dynamics(g);
  EXPECT_NEAR(g.YY[10], 350.125, 1e-4);
  EXPECT_NEAR(g.RR[10], ATanD(0.5), 1e-4);
  EXPECT_NEAR(g.XL[10], 2500.25 - 16 * CosD(g.RR[10]), 1e-3);
  EXPECT_NEAR(g.YL[10], 350.125 - 16 * SinD(g.RR[10]), 1e-3);
  EXPECT_NEAR(g.XR[10], 2500.25 + 16 * CosD(g.RR[10]), 1e-3);
  EXPECT_NEAR(g.YR[10], 350.125 + 16 * SinD(g.RR[10]), 1e-3);
  // On the last sample there is nothing ahead: the slope behind is carried forward.
  g.T = 3;  // no derailment yet
  PutCar(g, 10, 3000.25f, 2);
  Dynamics(g);
  EXPECT_NEAR(g.YY[10], 600.125, 1e-4);
}

TEST_F(DynamicsTest, CarsOffTheLayoutStandStill) {
  PutCar(g, 10, 4, 1, 20);
  g.FR[10] = 1000;
  g.FL[10] = 2000;
  g.FTL[10] = 3000;
  Dynamics(g);
  EXPECT_EQ(g.XX[10], 4);
  EXPECT_EQ(g.XTd[10], 20);
  EXPECT_EQ(g.ONTR[10], 1);
  EXPECT_EQ(g.CRASH, 0);
  EXPECT_EQ(g.FR[10], 0);
  EXPECT_EQ(g.FL[10], 0);
  EXPECT_EQ(g.FTL[10], 0);
}

TEST_F(DynamicsTest, PauseHoldsEveryCar) {
  PutCar(g, 1, 5000, 1, 10);
  PutCar(g, 10, 6000, 1, 10);
  g.FR[10] = 500;
  g.XM = 123;
  g.CHDR[1] = 1;
  g.PAUSE = 1;
  Dynamics(g);
  EXPECT_EQ(g.XX[10], 6000);
  EXPECT_EQ(g.XTd[10], 10);
  EXPECT_EQ(g.FR[10], 500);
  EXPECT_EQ(g.XM, 123);
  EXPECT_EQ(g.CHDR[1], 1);
}

TEST_F(DynamicsTest, TheViewBaseFollowsTheDrivenLocomotive) {
  PutCar(g, 2, 7000, 1);
  g.TRAIN[2] = 2;
  g.LL = 2;
  g.CHDR[1] = g.CHDR[2] = 1;
  Dynamics(g);
  EXPECT_EQ(g.XM, g.XX[2]);
  EXPECT_EQ(g.TR, 2);
  EXPECT_EQ(g.CHDR[1], 0);
  EXPECT_EQ(g.CHDR[2], 0);
}

TEST_F(DynamicsTest, OnlyTurntableRoadsAreHandedToTheTurntables) {
  phys::LayTrack(g, 3, 2200, 2500, 150);
  phys::LayTrack(g, 5, 2200, 2500, 120);
  phys::LayTrack(g, 5, 28300, 28500, 104);
  PutCar(g, 1, 2350, 3);
  Dynamics(g);
  EXPECT_EQ(g.ONTT[1], 0);
  EXPECT_EQ(g.NOTT[1], 0);
  PutCar(g, 1, 2350, 5);
  PutCar(g, 2, 28440, 5, 5);  // moving near the east bridge
  Dynamics(g);
  EXPECT_EQ(g.ONTT[1], 1);
  EXPECT_NEAR(g.XX[1], 2350, 1e-3);
  EXPECT_EQ(g.NOTT[2], 1);
  EXPECT_EQ(g.ONTR[2], 1);
}

struct FuelTest : DynamicsTest {
  void SetUp() override {
    DynamicsTest::SetUp();
    phys::LayTrack(g, 5, 2100, 2400, 150.7f);
    phys::LayTrack(g, 2, 2100, 2400, 190);
    phys::LayTrack(g, 1, 9000, 10000, 200);
    phys::LayTrack(g, 3, 9000, 10000, 230);
    g.COUNT1 = 16;
    g.CONSUM = 0;  // the levels stay as set (the locomotive model tops up only at COUNT1 24)
  }
};

TEST_F(FuelTest, ThePointNearTheViewIsChosenWhenATenderStandsOnItsTracks) {
  struct Case {
    float xm, tenderX;
    int tenderTrack;
    int want;
  } cases[] = {
      {2300, 2250, 5, 2243},  // on a fitting track
      {2300, 2250, 2, 999},   // not fitting: the old choice stays
      {7000, 2250, 5, 0},     // no point within 512
      {9500, 9500, 1, 999},   // point 3 takes track 1 only east of 9560
      {9600, 9500, 1, 9407},
  };
  for (const Case& c : cases) {
    g.Xfuel = 999;
    g.Yfuel = 77;
    g.XM = c.xm;
    PutCar(g, 1, c.tenderX + 32, c.tenderTrack);
    PutCar(g, 5, c.tenderX, c.tenderTrack);
    Dynamics(g);
    EXPECT_EQ(g.Xfuel, c.want) << c.xm << " " << c.tenderTrack;
    if (c.want == 2243) {
      EXPECT_EQ(g.Yfuel, 150);
    }
    if (c.want == 9407) {
      EXPECT_EQ(g.Yfuel, 230);
    }
    if (c.want == 999 || c.want == 0) {
      EXPECT_EQ(g.Yfuel, 77);
    }
  }
  // Not searched on other frames.
  g.COUNT1 = 17;
  g.Xfuel = 999;
  g.XM = 2300;
  PutCar(g, 5, 2250, 5);
  Dynamics(g);
  EXPECT_EQ(g.Xfuel, 999);
}

TEST_F(FuelTest, FuellingStartsWithTheTenderAtTheSpout) {
  struct Case {
    float tenderX, speed;
    int levels;
    bool fuels;
  } cases[] = {
      {2210, 0, 299, true},  {2220.5f, 0, 200, true},  {2199.5f, 0, 200, true},
      {2199, 0, 200, false}, {2222.5f, 0, 200, false}, {2210, 1.2f, 200, false},
      {2210, 0, 300, false},
  };
  for (const Case& c : cases) {
    g.COUNT1 = 3;
    g.Xfuel = 2243;
    g.Yfuel = 150;
    g.FUELON[1] = 0;
    g.WATER[1] = static_cast<byte>(std::min(100, c.levels));
    g.COALS[1] = static_cast<byte>(std::min(100, c.levels - g.WATER[1]));
    g.SANDS[1] = static_cast<byte>(c.levels - g.WATER[1] - g.COALS[1]);
    PutCar(g, 1, c.tenderX + 32, 5);
    PutCar(g, 5, c.tenderX, 5, c.speed);
    Unbraked(5, 1);
    g.TRAIN[1] = 1;
    Dynamics(g);
    EXPECT_EQ(g.FUELON[1], c.fuels) << c.tenderX << " " << c.speed << " " << c.levels;
  }
}

TEST_F(FuelTest, SteamNeedsWaterAndCoal) {
  PutCar(g, 1, 5000, 1);
  PutCar(g, 2, 5100, 1);
  g.WATER[1] = 0;
  g.COALS[1] = 50;
  g.WATER[2] = 10;
  g.COALS[2] = 10;
  g.POWER[1] = g.POWER[2] = 1;
  g.POWER[3] = 1;  // off the layout: unchanged
  g.WATER[3] = 0;
  Dynamics(g);
  EXPECT_EQ(g.POWER[1], 0);
  EXPECT_EQ(g.POWER[2], 1);
  EXPECT_EQ(g.POWER[3], 1);
}

}  // namespace
