// The frame loop allocates nothing once play runs: keys, the mouse, the data bar's figures, the
// once-a-second frame-rate text and the help overlay included.
#include <gtest/gtest.h>

#include "../support/alloc_count.h"
#include "../support/blank_assets.h"
#include "../support/harness.h"
#include "../support/null_graphics.h"
#include "draw/draw.h"
#include "frontend/frontend.h"
#include "platform/input.h"
#include "play/play.h"

namespace {

namespace VK = plat::VK;

struct AllocFixture : Harness {
  NullGraphics null;
  AllocFixture() {
    MakeBlankAssets(assets, loader, mixer);
    g.sys.gfx = &null;
    g.GW = 1280;
    g.GH = 800;
    g.INITL = 1;
    StartPlay(g);
    g.SHOHLP = 0;
  }
  void hit(int vk) {
    input.keyPressed(vk);
    input.keyReleased(vk);
  }
  // Frames with the keys and the mouse busy; 17 ms each, so seconds begin on the way. Each is
  // followed by `afterFrame` when given, as the frame loop does.
  void play(int frames, void (*afterFrame)(const Game&) = nullptr) {
    for (int f = 0; f < frames; ++f) {
      clock.advance(16);
      if (f % 30 == 0) hit(VK::Right);
      if (f % 45 == 10) hit(VK::Up);
      if (f % 45 == 30) hit(VK::Down);
      if (f % 50 == 20) hit(VK::A);
      if (f % 70 == 5) hit(VK::S);
      input.mouseMovedTo(400 + f % 200, 200 + f % 300);
      ASSERT_TRUE(Frame(g));
      if (afterFrame) afterFrame(g);
    }
  }
};

TEST(FrameAllocation, SteadyPlayAllocatesNothing) {
  AllocFixture a;
  Game& g = a.g;
  a.play(200);  // lists and buffers grow to the scene's size

  const long before = AllocationCount();
  a.play(300);
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_GT(g.THROT[1], 0);     // the keys were taken
  EXPECT_FALSE(g.FPS.empty());  // and seconds began on the way
}

// After each frame the game keeps what a save on quit would write, for the guard that ends a run
// which does not end when asked: that allocates nothing either once play runs.
TEST(FrameAllocation, KeepingTheLastSaveAfterEachFrameAllocatesNothing) {
  AllocFixture a;
  Game& g = a.g;
  g.SAVEQT = 1;
  g.prefsUsable = true;
  g.Path = "/home/player/.config/Quillfen/";
  a.play(200, KeepSaveForTerminationInPlay);

  const long before = AllocationCount();
  a.play(300, KeepSaveForTerminationInPlay);
  EXPECT_EQ(AllocationCount() - before, 0);
}

TEST(FrameAllocation, PlayStepsAllocateNothing) {
  AllocFixture a;
  Game& g = a.g;
  a.play(100);
  g.MODE = 3;  // the score and schedule figures instead of the frame rate
  g.SCORE = -1234567;
  g.SCHED = -98765;
  g.KPHOUR = 1;
  g.AUTO = 1;
  g.ROBO[1] = 1;
  g.SLIP[1] = 1;
  g.POWER[1] = 1;
  g.PB[1] = 145.5f;

  const long before = AllocationCount();
  for (int f = 0; f < 120; ++f) {
    a.clock.advance(17);
    a.hit(VK::P);
    a.input.mouseMovedTo(2 + f % 2, 300 + 5 * f);  // at the left edge, top view then side view
    Controls(g);
    Offsets(g);
    DRAWMid(g);
  }
  EXPECT_EQ(AllocationCount() - before, 0);
}

// After a crash every frame draws the crash caption, a text longer than a string keeps inline;
// then the rewind.
TEST(FrameAllocation, CrashAndRewindAllocateNothing) {
  AllocFixture a;
  Game& g = a.g;
  a.play(100);
  g.CRASH = 1;
  a.play(20);

  const long before = AllocationCount();
  a.play(200);
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_EQ(g.CRASH, 1);

  // Enter winds the last seconds back, frame by frame.
  a.hit(VK::Enter);
  const long rewinding = AllocationCount();
  int rewound = 0;
  for (int f = 0; f < 600; ++f) {
    a.clock.advance(16);
    ASSERT_TRUE(Frame(g));
    rewound += g.RWND != 0;
  }
  EXPECT_EQ(AllocationCount() - rewinding, 0);
  EXPECT_GT(rewound, 100);
}

TEST(FrameAllocation, HelpFramesAllocateNothing) {
  AllocFixture a;
  Game& g = a.g;
  g.SHOHLP = 1;
  ASSERT_TRUE(Frame(g));
  const long before = AllocationCount();
  for (int f = 0; f < 100; ++f) ASSERT_TRUE(Frame(g));
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_EQ(g.SHOHLP, 1);
}

}  // namespace
