#include "platform/input.h"

#include <gtest/gtest.h>

namespace {

using plat::Input;
namespace VK = plat::VK;

TEST(InputKeys, OnlyAPressFromUpCountsAndAutoRepeatIsIgnored) {
  Input in;
  in.keyPressed(VK::Space);
  in.keyPressed(VK::Space, true);  // auto-repeat while held
  in.keyPressed(VK::Space, true);
  in.keyPressed(VK::Space);  // a second down event without a release is no new press
  EXPECT_TRUE(in.keyDown(VK::Space));
  EXPECT_EQ(in.keyHit(VK::Space), 1);
  EXPECT_EQ(in.keyHit(VK::Space), 0);  // consumed by its query
  EXPECT_TRUE(in.keyDown(VK::Space));  // querying hits leaves the down state
  in.keyReleased(VK::Space);
  EXPECT_FALSE(in.keyDown(VK::Space));
}

TEST(InputKeys, HitsAccumulateAcrossFramesUntilQueriedAndEachKeyIsIndependent) {
  Input in;
  // Enter pressed twice during normal play, queried only at a later crash.
  for (int frame = 0; frame < 2; ++frame) {
    in.keyPressed(VK::Enter);
    in.keyReleased(VK::Enter);
    in.keyPressed(VK::Escape);
    in.keyReleased(VK::Escape);
    EXPECT_EQ(in.keyHit(VK::Escape), 1) << frame;
  }
  in.keyPressed(VK::H);
  EXPECT_EQ(in.keyHit(VK::F1), 0);
  EXPECT_EQ(in.keyHit(VK::Escape), 0);
  EXPECT_EQ(in.keyHit(VK::Enter), 2);
  EXPECT_EQ(in.keyHit(VK::H), 1);
  EXPECT_FALSE(in.keyDown(VK::LShift));
  EXPECT_EQ(in.keyHit(-1), 0);
  EXPECT_EQ(in.keyHit(256), 0);
  EXPECT_FALSE(in.keyDown(999));

  in.keyPressed(VK::W);
  in.flushKeys();
  EXPECT_FALSE(in.keyDown(VK::W));
  EXPECT_EQ(in.keyHit(VK::W), 0);
}

TEST(InputMouse, ClicksAccumulateAndFlushClearsClicksAndButtonStates) {
  Input in;
  in.buttonPressed(1);
  in.buttonReleased(1);
  in.buttonPressed(1);
  EXPECT_TRUE(in.mouseDown(1));
  EXPECT_EQ(in.mouseHit(1), 2);
  EXPECT_EQ(in.mouseHit(1), 0);
  EXPECT_FALSE(in.mouseDown(2));

  in.buttonPressed(2);
  in.mouseMovedTo(10, 20);
  EXPECT_EQ(in.mouseXSpeed(), 10);
  in.mouseMovedTo(50, 80);
  in.flushMouse();
  // The held button reads up until a new press; no click is left.
  EXPECT_FALSE(in.mouseDown(1));
  EXPECT_EQ(in.mouseHit(2), 0);
  EXPECT_FALSE(in.mouseDown(2));
  // Motion baselines are untouched by the flush.
  EXPECT_EQ(in.mouseXSpeed(), 40);
  EXPECT_EQ(in.mouseYSpeed(), 80);
  in.buttonPressed(1);
  EXPECT_TRUE(in.mouseDown(1));
  EXPECT_EQ(in.mouseHit(1), 1);
}

TEST(InputMouse, EachAxisReportsMotionSinceItWasLastQueried) {
  Input in;
  in.mouseMovedTo(5, 5);
  EXPECT_EQ(in.mouseXSpeed(), 5);
  in.mouseMovedTo(8, 9);
  EXPECT_EQ(in.mouseXSpeed(), 3);
  in.mouseMovedTo(6, 12);
  EXPECT_EQ(in.mouseXSpeed(), -2);
  // y was not queried for three frames: its motion covers them all.
  EXPECT_EQ(in.mouseYSpeed(), 12);
  EXPECT_EQ(in.mouseYSpeed(), 0);
  EXPECT_EQ(in.mouseX(), 6);
  EXPECT_EQ(in.mouseY(), 12);
}

TEST(InputMouse, MoveMouseWarpsAndResetsTheMotionBaselines) {
  Input in;
  in.mouseMovedTo(100, 100);
  in.moveMouse(640, 400);
  EXPECT_EQ(in.mouseX(), 640);
  EXPECT_EQ(in.mouseY(), 400);
  EXPECT_EQ(in.mouseXSpeed(), 0);
  EXPECT_EQ(in.mouseYSpeed(), 0);
  in.mouseMovedTo(650, 390);
  EXPECT_EQ(in.mouseXSpeed(), 10);
  EXPECT_EQ(in.mouseYSpeed(), -10);

  EXPECT_TRUE(in.mouseVisible());
  in.hideMouse();
  EXPECT_FALSE(in.mouseVisible());
  in.showMouse();
  EXPECT_TRUE(in.mouseVisible());
}

}  // namespace

// A click whose press and release both come between two frames is held for the next frame, and
// only that one; a button held down stays held across frames.
TEST(InputMouse, APressSinceTheLastFrameCountsAsHeldForOneFrame) {
  Input in;
  in.nextFrame();
  in.buttonPressed(1);
  in.buttonReleased(1);
  EXPECT_TRUE(in.mouseDown(1));
  EXPECT_FALSE(in.mouseDown(2));
  in.nextFrame();
  EXPECT_FALSE(in.mouseDown(1));
  EXPECT_EQ(in.mouseHit(1), 1);  // one click, whichever frame asks

  in.buttonPressed(2);
  in.nextFrame();
  EXPECT_TRUE(in.mouseDown(2));
  in.nextFrame();
  EXPECT_TRUE(in.mouseDown(2));
  in.buttonReleased(2);
  EXPECT_FALSE(in.mouseDown(2));

  in.buttonPressed(1);
  in.buttonReleased(1);
  in.flushMouse();
  EXPECT_FALSE(in.mouseDown(1));
}
