// Several seconds of frames on a straight line: Dynamics, Couplers and the frame clock.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/line_fixture.h"
#include "tests/support/engine.h"

using phys::Link;
using phys::PutCar;

namespace {

struct ScenarioTest : phys::LineTest {
  void SetUp() override {
    LineTest::SetUp();
    g.LL = 1;
    g.MODE = 1;
    g.XTRN = 0;
    for (int k = 1; k <= 4; ++k) FullEngine(g, k);
    g.CONSUM = 0;
  }
  // The ends of a coupled or buffering pair: XL of the east car less XR of the west car.
  float Ends(int west, int east) { return g.XL[east] - g.XR[west]; }
};

TEST_F(ScenarioTest, AnEngineCouplesToACutAndPullsItAway) {
  // Engine 1 with its tender behind it, facing east; a cut of two coaches 20 units ahead.
  PutCar(g, 1, 5000, 1);
  PutCar(g, 5, 5000 - 14 - 10 - 12, 1);
  PutCar(g, 10, 5000 + 14 + 16 + 12 + 20, 1);
  PutCar(g, 11, g.XX[10] + 16 + 16 + 12, 1);
  Link(g, 5, 1);
  Link(g, 10, 11);
  g.EW[1] = g.EW[5] = 1;
  Trains(g);
  ASSERT_EQ(g.TRAIN[10], 0);

  // Creep forward until the buffers meet.
  g.BRAKE[1] = 0;
  g.THROT[1] = 2;
  int frames = 0;
  while (g.BUR[1] != 10 && frames < 60 * 40) {
    phys::Frame(g);
    ++frames;
  }
  ASSERT_EQ(g.BUR[1], 10) << "never reached the cut";
  ASSERT_EQ(g.ONTR[1], 1);
  EXPECT_EQ(g.CRASH, 0);

  // Stop, couple as the mouse does, and pull away west.
  g.THROT[1] = 0;
  g.BRAKE[1] = 1;
  for (int f = 0; f < 120; ++f) phys::Frame(g);
  Link(g, 1, 10);
  g.COUPLE = 4;
  Trains(g);
  ASSERT_EQ(g.TRAIN[11], 1);
  g.BRAKE[1] = 0;
  g.THROT[1] = -4;
  const float x11 = g.XX[11];
  for (int f = 0; f < 60 * 8; ++f) phys::Frame(g);

  EXPECT_EQ(g.CRASH, 0);
  EXPECT_EQ(g.COR[1], 10);
  EXPECT_EQ(g.COL[10], 1);
  EXPECT_EQ(g.COR[10], 11);
  EXPECT_LT(g.XTd[1], -1);
  EXPECT_LT(g.XTd[11], -1);
  EXPECT_NEAR(g.XTd[11], g.XTd[1], 0.5);
  EXPECT_LT(g.XX[11], x11 - 5);
  // The couplings stay near their rest length.
  EXPECT_NEAR(Ends(1, 10), 12, 2);
  EXPECT_NEAR(Ends(10, 11), 12, 2);
}

TEST_F(ScenarioTest, TwoCarsClosingFastDerail) {
  PutCar(g, 10, 5000, 1, 40);
  PutCar(g, 11, 5100, 1, -40);
  for (int f = 0; f < 120 && g.CRASH == 0; ++f) phys::Frame(g);
  EXPECT_NE(g.CRASH, 0);
  phys::Frame(g);
  phys::Frame(g);
  EXPECT_EQ(g.ONTR[10], 0);
  EXPECT_EQ(g.ONTR[11], 0);
}

TEST_F(ScenarioTest, CarsClosingGentlyBufferWithoutHarm) {
  // Two coaches of an unbraked train roll together at 1 ft/s each and bounce apart.
  PutCar(g, 10, 5000, 1, 1);
  PutCar(g, 11, 5000 + 16 + 16 + 16, 1, -1);
  g.TRAIN[10] = g.TRAIN[11] = 2;
  g.BRAKE[2] = 0;
  bool touched = false;
  for (int f = 0; f < 60 * 4; ++f) {
    phys::Frame(g);
    touched = touched || g.BUR[10] == 11;
  }
  EXPECT_TRUE(touched);
  EXPECT_EQ(g.CRASH, 0);
  EXPECT_EQ(g.ONTR[10], 1);
  EXPECT_EQ(g.ONTR[11], 1);
  EXPECT_LT(g.XTd[10], 0);  // moving apart again
  EXPECT_GT(g.XTd[11], 0);
  EXPECT_EQ(g.COR[10], 0);  // buffering never couples
}

TEST_F(ScenarioTest, SettingUpCouplingsHoldWhileTheCarsSettle) {
  // Cars placed with their ends 30 apart (gap 18) in the first second: the coupling holds and
  // pulls them together; placed so in settled play it would break at once.
  g.T = 0;
  g.COUPLE = 4;
  g.SWTRN = 6;
  PutCar(g, 10, 5000, 1);
  PutCar(g, 11, 5000 + 32 + 30, 1);
  Link(g, 10, 11);
  g.TRAIN[10] = g.TRAIN[11] = 2;
  g.BRAKE[2] = 0;
  for (int f = 0; f < 90; ++f) phys::Frame(g);
  EXPECT_EQ(g.COR[10], 11);
  EXPECT_LT(std::fabs(Ends(10, 11) - 12), 6);
  EXPECT_EQ(g.CRASH, 0);
}

}  // namespace

namespace {

// The built-in first game on the real layout, as play starts it.
struct FirstGameTest : ::testing::Test {
  Harness h;
  Game& g = h.g;
  void SetUp() override {
    h.clock.setPerRead(1);
    MapsTrack(g);
    Launcher(g);
    Variables(g);
    g.RWNDCNT = 62;
    g.COUPLE = 4;
    g.SWTRN = 6;
    Trains(g);
  }
};

TEST_F(FirstGameTest, TheTrainSettlesThenDrivesOffTogether) {
  phys::Frames(g, 120);
  EXPECT_EQ(g.CRASH, 0);
  // The couplings set out by the new game settle with the brakes on.
  for (int c : {1, 5, 10, 11, 12, 13}) {
    EXPECT_LT(std::fabs(g.XTd[c]), 0.1) << c;
    EXPECT_EQ(g.TRAIN[c], 1) << c;
  }
  const float x0 = g.XX[1];
  g.BRAKE[1] = 0;
  g.THROT[1] = 6;
  phys::Frames(g, 60 * 20);
  EXPECT_EQ(g.CRASH, 0);
  EXPECT_GT(g.XX[1], x0 + 100);
  EXPECT_GT(g.XTd[1], 5);
  for (int c : {1, 5, 10, 11, 12, 13}) {
    EXPECT_EQ(g.TK[c], 1) << c;
    EXPECT_EQ(g.ONTR[c], 1) << c;
    EXPECT_NEAR(g.XTd[c], g.XTd[1], 1) << c;
  }
  EXPECT_EQ(g.COL[1], 5);
  EXPECT_EQ(g.COL[13], 0);
  EXPECT_EQ(g.COR[13], 12);
}

}  // namespace
