#include <cmath>

#include "play_fixture.h"

namespace {

// Zoom step 4 on 1280 x 800: the top view shows 352 map units in 562.5 pixels.
struct MouseFixture : PlayFixture {
  MouseFixture() {
    GainAdjust(g);
    g.XOT = 40;
  }
  // Puts the pointer on the screen pixel that shows map point (x, y).
  void pointAt(double x, double y) {
    const double f = 352.0 / (g.GG * g.GHH * 0.9375);
    input.mouseMovedTo(static_cast<int>(std::lround((x - g.XM - g.XOT) / f + g.GWH)),
                       static_cast<int>(std::lround(y / f)));
  }
  // Car l's east end next to car i's west end, 12 units apart around map (x, y).
  void pair(int l, int i, float x, float y, bool coupled) {
    g.XX[l] = x - 20;
    g.XX[i] = x + 20;
    g.XR[l] = x - 6;
    g.YR[l] = y;
    g.XL[i] = x + 6;
    g.YL[i] = y;
    if (coupled) {
      g.COR[l] = static_cast<byte>(i);
      g.COL[i] = static_cast<byte>(l);
    }
  }
  void click() {
    input.buttonPressed(1);
    input.buttonReleased(1);
  }
};

}  // namespace

TEST(MouseCouple, HoverShowsWhatAClickWouldDo) {
  MouseFixture m;
  m.pair(10, 11, 5100, 150, false);
  m.pair(40, 41, 5300, 170, true);
  m.pointAt(5100, 150);
  MouseCouple(m.g);
  EXPECT_EQ(m.g.COPLR, 1);
  m.pointAt(5302, 168);
  MouseCouple(m.g);
  EXPECT_EQ(m.g.COPLR, 2);
  EXPECT_EQ(m.g.COUPLE, 0);
  EXPECT_EQ(m.g.COR[10], 0);
  EXPECT_EQ(m.g.COR[40], 41);
}

TEST(MouseCouple, ClickCouplesAndUncouples) {
  MouseFixture m;
  Game& g = m.g;
  m.pair(10, 11, 5100, 150, false);
  g.ShowCurs = 60;
  m.pointAt(5100, 150);
  m.click();
  MouseCouple(g);
  EXPECT_EQ(g.COR[10], 11);
  EXPECT_EQ(g.COL[11], 10);
  EXPECT_EQ(g.COUPLE, 4);
  EXPECT_EQ(g.ShowCurs, 120);

  g.COUPLE = 0;
  m.click();
  MouseCouple(g);
  EXPECT_EQ(g.COPLR, 2);
  EXPECT_EQ(g.COR[10], 0);
  EXPECT_EQ(g.COL[11], 0);
  EXPECT_EQ(g.COUPLE, 4);
  EXPECT_EQ(g.ShowCurs, 180);
}

TEST(MouseCouple, EndsUpToTwentyApartStillPair) {
  MouseFixture m;
  Game& g = m.g;
  m.pair(20, 21, 5100, 150, false);
  g.XR[20] = 5091;
  g.XL[21] = 5109;
  g.YR[20] = 141;
  g.YL[21] = 159;
  m.pointAt(5100, 150);
  m.click();
  MouseCouple(g);
  EXPECT_EQ(g.COR[20], 21);
}

TEST(MouseCouple, Refusals) {
  struct Case {
    const char* name;
    int l, i;
    byte mode;
    bool parted;
  } cases[] = {
      {"engine and its own tender", 5, 1, 1, false},
      {"tender and its own engine", 2, 6, 1, false},
      {"an engine and another engine's tender part", 1, 6, 1, true},
      {"mail train: tender and first coach part", 5, 70, 3, true},
      {"mail train: mail car and coach stay", 70, 71, 3, false},
      {"mail train: two coaches stay", 71, 72, 3, false},
      {"two coaches part outside the mail game", 71, 72, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseFixture m;
    Game& g = m.g;
    g.MODE = c.mode;
    for (int car : {1, 5, 70, 71, 72}) g.TRAIN[car] = 1;
    g.TRAIN[2] = g.TRAIN[6] = 2;
    m.pair(c.l, c.i, 5100, 150, true);
    g.ShowCurs = 60;
    m.pointAt(5100, 150);
    m.click();
    MouseCouple(g);
    EXPECT_EQ(g.COPLR, 2);
    EXPECT_EQ(g.COR[c.l], c.parted ? 0 : c.i);
    EXPECT_EQ(g.COL[c.i], c.parted ? 0 : c.l);
    EXPECT_EQ(g.COUPLE, c.parted ? 4 : 0);
    EXPECT_EQ(g.ShowCurs, 120);  // the cursor time grows even on a refusal
  }
}

TEST(MouseCouple, AMovingRightHandCarTakesTheClickAndDoesNothing) {
  MouseFixture m;
  Game& g = m.g;
  m.pair(10, 11, 5100, 150, false);
  g.XTd[11] = 1.2f;
  m.pointAt(5100, 150);
  m.click();
  MouseCouple(g);
  EXPECT_EQ(g.COR[10], 0);
  EXPECT_EQ(g.COUPLE, 0);
  EXPECT_EQ(m.input.mouseHit(1), 0);

  // Only the right-hand car's speed is tested.
  g.XTd[11] = 0.5f;
  g.XTd[10] = 8;
  m.click();
  MouseCouple(g);
  EXPECT_EQ(g.COR[10], 11);
}

TEST(MouseCouple, AClickAwayFromAnyPairIsDiscarded) {
  MouseFixture m;
  Game& g = m.g;
  m.pair(10, 11, 5100, 150, false);
  g.COPLR = 2;
  m.pointAt(5140, 150);
  m.input.buttonPressed(1);
  MouseCouple(g);
  EXPECT_EQ(g.COPLR, 0);
  EXPECT_FALSE(m.input.mouseDown(1));
  EXPECT_EQ(m.input.mouseHit(1), 0);

  // Over the side view the pointer maps below the map strip.
  m.input.mouseMovedTo(m.input.mouseX(), 700);
  g.COPLR = 1;
  MouseCouple(g);
  EXPECT_EQ(g.COPLR, 0);
}

TEST(MouseCouple, LowestRightHandCarWinsThenLowestLeftHandCar) {
  MouseFixture m;
  Game& g = m.g;
  m.pair(30, 31, 5100, 150, false);
  m.pair(40, 21, 5102, 152, false);
  // A car taken off the layout left its end points under the pointer; it takes no part.
  g.XR[12] = 5098;
  g.YR[12] = 151;
  g.XX[12] = 3;
  m.pointAt(5101, 151);
  m.click();
  MouseCouple(g);
  EXPECT_EQ(g.COL[21], 30);
  EXPECT_EQ(g.COR[30], 21);
  EXPECT_EQ(g.COL[31], 0);
  EXPECT_EQ(g.COR[40], 0);
  EXPECT_EQ(g.COR[12], 0);
}

// A tap (a quick click, a touchpad's) whose press and release both come between two frames, with
// the pointer at rest over a pair: the next frame couples them, and the frame after does not part
// them again.
TEST(MouseCouple, ATapBetweenTwoFramesActsOnce) {
  MouseFixture m;
  Game& g = m.g;
  m.pair(10, 11, 5100, 150, false);
  m.pointAt(5100, 150);
  // The pointer comes to rest here: x motion is asked first, y motion on the frame after.
  Controls(g);
  Controls(g);
  ASSERT_EQ(g.COPLR, 1);
  g.COPLR = 0;
  Controls(g);
  ASSERT_EQ(g.COPLR, 0) << "the pointer is not at rest";
  m.input.nextFrame();
  m.click();
  Controls(g);
  EXPECT_EQ(g.COR[10], 11);
  EXPECT_EQ(g.COL[11], 10);
  m.input.nextFrame();
  g.COUPLE = 0;
  Controls(g);
  EXPECT_EQ(g.COR[10], 11);
  EXPECT_EQ(g.COUPLE, 0);
}
