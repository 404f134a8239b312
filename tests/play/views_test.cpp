#include "play_fixture.h"

TEST(GainAdjust, ScalesByZoomStepAndScreenWidth) {
  struct Case {
    int gw;
    byte zoom;
    float gg, gb;
  } cases[] = {
      {1920, 4, 1.5f, 0.5625f}, {1920, 1, 0.85f, 1.5f},  {1280, 1, 0.85f, 1.0f},
      {1280, 2, 1.115f, 0.75f}, {1280, 3, 1.375f, 0.5f}, {1280, 4, 1.5f, 0.375f},
      {1024, 2, 1.115f, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gw << " wide, step " << int(c.zoom));
    PlayFixture p(c.gw, 800);
    p.g.ZOOM = c.zoom;
    GainAdjust(p.g);
    EXPECT_FLOAT_EQ(p.g.GG, c.gg);
    EXPECT_FLOAT_EQ(p.g.GB, c.gb);
  }
}

TEST(GainAdjust, AStoredStepOutsideTheTableUsesTheNearestStep) {
  PlayFixture p(1920, 1080);
  p.g.ZOOM = 0;
  GainAdjust(p.g);
  EXPECT_EQ(p.g.ZOOM, 1);
  EXPECT_FLOAT_EQ(p.g.GB, 1.5f);
  p.g.ZOOM = 9;
  GainAdjust(p.g);
  GainAdjust(p.g);  // the width factor is not compounded
  EXPECT_EQ(p.g.ZOOM, 4);
  EXPECT_FLOAT_EQ(p.g.GB, 0.5625f);
}

TEST(GainAdjust, MailScheduleRateGrowsWithEveryHarderOption) {
  PlayFixture p;
  GainAdjust(p.g);  // the built-in options: 2.6 + .425 + .425 + .3 + .25 + .2 + .3
  EXPECT_FLOAT_EQ(p.g.Ksched, 4.5f * 0.00011f);

  Game& g = p.g;
  g.BKTH = 0;
  g.CONSUM = 0;
  g.WEATHR = 0;
  g.DAYNIT = 0;
  g.GRADE = 3;
  g.ROBSPD = 90;
  g.NCar = 8;
  GainAdjust(g);  // 2.6 + .1 + .75 + .3 + .6
  EXPECT_FLOAT_EQ(g.Ksched, 4.35f * 0.00011f);
}

namespace {

// Locomotive 1 with its tender at map x 10000 on zoom step 4, the pointer resting mid-screen
// over the top view, 20 ms frames.
struct ViewFixture : PlayFixture {
  ViewFixture() {
    GainAdjust(g);
    g.XX[1] = 10000;
    g.XM = 10000;
    g.XX[5] = 9976;
    g.XS[5] = -371;
    g.XOSL[1] = -371;
    g.XOSR[1] = 0;
    g.dT = 0.02f;
    input.mouseMovedTo(640, 300);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      g.EVEN = g.EVEN == 0;
      Offsets(g);
    }
  }
};

}  // namespace

TEST(Offsets, LooksAheadOfAFastTrain) {
  ViewFixture v;
  Game& g = v.g;
  g.AUTO = 1;
  g.XTd[1] = 30;
  v.frames(1);
  EXPECT_FLOAT_EQ(g.XOT, 20 * 0.02f);  // at most 20 units a second toward the look-ahead
  v.frames(2000);
  // Settles 8 seconds of travel, 240 units, ahead of the focus car.
  EXPECT_GE(g.XOT, 239);
  EXPECT_LE(g.XOT, 240);
  // The side view drifts to the leading end of the train and stops there.
  EXPECT_FLOAT_EQ(g.XOS, 0);
}

TEST(Offsets, LookAheadBeyondItsReachDrawsBackToTheEngine) {
  ViewFixture v;
  Game& g = v.g;
  g.AUTO = 1;
  g.XTd[1] = 40;
  g.XOT = 300;  // more than 0.625 x 640 / 1.5 = 266.7 ahead
  v.frames(1);
  EXPECT_FLOAT_EQ(g.XOT, 300 - 25 * 0.02f);
}

TEST(Offsets, ReCentresOnTheFocusCar) {
  struct Case {
    const char* name;
    float speed;
    byte autoScroll;
    int mouseY;
    bool moves;
  } cases[] = {
      {"a train at 14 ft/s with automatic scrolling", 14, 1, 300, true},
      {"a standing train, pointer over the side view", 0, 0, 700, true},
      {"a standing train, pointer over the top view", 0, 0, 300, false},
      {"a moving train, pointer over the top view", 5, 0, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewFixture v;
    Game& g = v.g;
    g.AUTO = c.autoScroll;
    g.XTd[1] = c.speed;
    g.XOT = 500;
    v.input.mouseMovedTo(640, c.mouseY);
    v.frames(1);
    EXPECT_FLOAT_EQ(g.XOT, c.moves ? 500 - 360 * 0.02f : 500);
    if (c.moves) {
      v.frames(1000);
      EXPECT_GE(g.XOT, 0);
      EXPECT_LT(g.XOT, 1);  // within a unit: the speed is a whole number of units a second
    }
  }
}

TEST(Offsets, EdgeScrollingAccelerates) {
  struct Case {
    const char* name;
    int x, y;
    float topSpeed, sideSpeed;  // on the first frame at the edge
  } cases[] = {
      {"top view, left edge", 3, 300, -316, 0},
      {"top view, right edge", 1277, 300, 316, 0},
      {"side view, left edge", 0, 700, 0, -132},
      {"side view, right edge", 1279, 700, 0, 132},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewFixture v;
    Game& g = v.g;
    g.XOT = 100;
    g.XOS = -200;
    g.XOSL[1] = -10000;
    g.XOSR[1] = 10000;
    v.input.mouseMovedTo(c.x, c.y);
    g.EVEN = 0;
    Offsets(g);
    if (c.topSpeed != 0) {
      EXPECT_FLOAT_EQ(g.XOT, 100 + c.topSpeed * 0.02f);
    }
    if (c.sideSpeed != 0) {
      EXPECT_FLOAT_EQ(g.XOS, -200 + c.sideSpeed * 0.02f);
    }
  }

  // Held at the edge, the counter grows by one every second frame, up to 255: 4380 units/s.
  ViewFixture v;
  Game& g = v.g;
  g.XM = 2000;
  g.XX[1] = 2000;
  v.input.mouseMovedTo(1279, 10);
  v.frames(40);
  EXPECT_EQ(g.ArrowR, 20);
  v.frames(470);
  EXPECT_EQ(g.ArrowR, 255);
  g.XM = 2000;
  g.XOT = 0;
  g.EVEN = 0;
  Offsets(g);
  EXPECT_FLOAT_EQ(g.XOT, 4380 * 0.02f);

  // Leaving the edge resets the counter.
  v.input.mouseMovedTo(600, 10);
  Offsets(g);
  EXPECT_EQ(g.ArrowR, 0);
}

TEST(Offsets, TheRowBetweenTheViewsBelongsToNeither) {
  ViewFixture v;
  Game& g = v.g;
  g.ArrowL = 5;
  g.ArrL = 5;
  g.AUTO = 0;
  g.XOT = 50;
  v.input.mouseMovedTo(2, 600);  // = GG x GHH
  g.EVEN = 0;
  Offsets(g);
  EXPECT_EQ(g.ArrowL, 5);  // neither counts up nor resets: only the decay
  EXPECT_EQ(g.ArrL, 5);
  EXPECT_FLOAT_EQ(g.XOT, 50 - 50 * 0.02f);  // and the standing train's view re-centres
  g.EVEN = 1;
  Offsets(g);
  EXPECT_EQ(g.ArrowL, 4);
  EXPECT_EQ(g.ArrL, 4);
}

TEST(Offsets, ClampsTheViews) {
  {
    SCOPED_TRACE("west end of the map");
    ViewFixture v;
    Game& g = v.g;
    g.XM = 500;
    g.XX[1] = 500;
    g.ArrowL = 9;
    v.input.mouseMovedTo(1, 100);
    v.frames(1);
    EXPECT_FLOAT_EQ(g.XOT, static_cast<float>(160 + 640 / 1.5 - 500));
    EXPECT_EQ(g.ArrowL, 0);
  }
  {
    SCOPED_TRACE("east end of the map");
    ViewFixture v;
    Game& g = v.g;
    g.XM = 30500;
    g.XX[1] = 30500;
    v.input.mouseMovedTo(1279, 100);
    v.frames(1);
    EXPECT_FLOAT_EQ(g.XOT, static_cast<float>(30640 - 640 / 1.5 - 30500));
    EXPECT_EQ(g.ArrowR, 0);
  }
  {
    SCOPED_TRACE("side view inside the driven train");
    ViewFixture v;
    Game& g = v.g;
    g.XOS = -900;
    g.ArrL = 7;
    v.frames(1);
    EXPECT_FLOAT_EQ(g.XOS, -371);
    EXPECT_EQ(g.ArrL, 0);
    g.XOS = 50;
    g.ArrR = 7;
    v.frames(1);
    EXPECT_FLOAT_EQ(g.XOS, 0);
    EXPECT_EQ(g.ArrR, 0);
  }
}

TEST(Offsets, FocusCar) {
  ViewFixture v;
  Game& g = v.g;
  g.NOS = 1;
  g.XOS = -300;  // over the tender
  v.frames(1);
  EXPECT_EQ(g.NOS, 5);

  // Just after a change of engine the side view follows the driven engine.
  g.SWTRN = 2;
  v.frames(1);
  EXPECT_EQ(g.NOS, 1);

  // A car of another train under the centre does not take the focus.
  g.SWTRN = 0;
  g.NOS = 1;
  g.TRAIN[5] = 2;
  v.frames(1);
  EXPECT_EQ(g.NOS, 1);
}

TEST(Offsets, ACrashPinsBothViewsOnTheCrashedCar) {
  ViewFixture v;
  Game& g = v.g;
  g.CRASH = 12;
  g.XX[12] = 10600;
  g.XS[12] = -5000;  // far outside the driven train: no clamp during a crash
  g.XTd[1] = 30;
  g.AUTO = 1;
  v.input.mouseMovedTo(640, 700);
  v.frames(1);
  EXPECT_EQ(g.NOS, 12);
  EXPECT_FLOAT_EQ(g.XOT, 600);  // re-centring on the crashed car needs no move
  EXPECT_FLOAT_EQ(g.XOS, -5000 + 1000 * 0.02f);

  // Edge scrolling moves it for one frame only.
  v.input.mouseMovedTo(0, 100);
  v.frames(1);
  EXPECT_FLOAT_EQ(g.XOT, 600 - 316 * 0.02f);
  v.input.mouseMovedTo(640, 700);
  v.frames(1);
  EXPECT_FLOAT_EQ(g.XOT, 600);
}
