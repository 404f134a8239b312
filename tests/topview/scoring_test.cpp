/*
 * Checks the scoring that DRAWTop performs in MODE 2 and MODE 3, and the end screen drawn by
 * ScoreCompletion. ScoredScene extends TopScene: its constructor fixes MODE and XM, Marker places
 * a lettered target and fills its rail row, Car places a lettered car, and Frame sets COUNT1,
 * clears the recorded primitives and draws once. Deliveries and WAIT change only on frames with
 * COUNT1 8; frames with COUNT1 3, 7 or 9 leave them alone, though in MODE 3 the SCHED account
 * still runs on them. Each case builds a new scene, so no result carries from one case to the
 * next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "top_scene.h"

using plat::Blend;
using plat::DrawCall;

namespace {

// A scored game around map x `cam` with the driven locomotive off the picture.
struct ScoredScene : TopScene {
  explicit ScoredScene(int mode, float cam) {
    g.MODE = static_cast<byte>(mode);
    g.XM = cam;
    g.LL = 1;
    g.TR = 1;
  }
  // Writes height 150 and angle 12.5 into row 1 of gRail and gRang at the truncated column of x,
  // which the target reads back; a fractional x shares the column of its whole part.
  void Marker(int m, float x, int label) {
    g.XX[m] = x;
    g.TK[m] = 1;
    g.DSP[m] = static_cast<byte>(label);
    g.gRail[static_cast<int>(x)][1] = 150;
    g.gRang[static_cast<int>(x)][1] = 12.5f;
  }
  // train defaults to 0, the uncoupled case; a nonzero train, 2 in the first test, keeps the car
  // from being delivered.
  void Car(int j, float x, float y, int label, int train = 0) {
    g.XX[j] = x;
    g.YY[j] = y;
    g.DSP[j] = static_cast<byte>(label);
    g.TRAIN[j] = static_cast<byte>(train);
    g.ONTR[j] = 1;
    g.TK[j] = 1;
  }
  // Clearing first means Draws and texts report only this frame, so a count such as one TARGET
  // draw is per frame.
  void Frame(int count1) {
    g.COUNT1 = count1;
    gfx.clear();
    DRAWTop(g);
  }
};

}  // namespace

// Each axis is checked on its own: -19.9 along with 19.5 across still delivers, although that
// point lies about 27.9 away, while 20 or -20 on either axis fails. A delivery also needs train 0,
// the matching letter and COUNT1 8. With cam 6199 it still happens, but not with 6200 or 3700.
TEST(Dispatcher, DeliveryOnlyWhenLooseAndWithin20) {
  struct Case {
    float dx, dy;
    int train, label, count1;
    float cam;
    bool delivered;
  } cases[] = {
      {0, 0, 0, 1, 8, 5000, true},
      {19.9f, 0, 0, 1, 8, 5000, true},
      {-19.9f, 19.5f, 0, 1, 8, 5000, true},
      {20, 0, 0, 1, 8, 5000, false},
      {0, 20, 0, 1, 8, 5000, false},
      {0, -20, 0, 1, 8, 5000, false},
      {0, 0, 2, 1, 8, 5000, false},  // still coupled in a train
      {0, 0, 0, 2, 8, 5000, false},  // another letter
      {0, 0, 0, 0, 8, 5000, false},  // an unlettered car
      {0, 0, 0, 1, 7, 5000, false},  // not the frame of the check
      {0, 0, 0, 1, 8, 5000 + 1199, true},
      {0, 0, 0, 1, 8, 5000 + 1200, false},  // the marker is beyond the view's reach
      {0, 0, 0, 1, 8, 5000 - 1300, false},
  };
  for (const Case& c : cases) {
    ScoredScene s(2, c.cam);
    s.g.SCORE = 10;
    s.Marker(74, 5000, 1);
    s.Car(40, 5000 + c.dx, 150 + c.dy, c.label, c.train);
    s.Frame(c.count1);
    EXPECT_EQ(s.g.SCORE, c.delivered ? 30 : 10) << c.dx << " " << c.dy << " " << c.train;
    EXPECT_EQ(s.g.DSP[74], c.delivered ? 0 : 1);
    EXPECT_EQ(s.g.DSP[40], c.delivered ? 0 : c.label);
    // A delivery pays 20 over the starting 10, clears DSP on both target and car, and raises
    // WHISTL[1] from 0 to 64.
    EXPECT_EQ(s.g.WHISTL[1], c.delivered ? 64 : 0);
    EXPECT_EQ(s.g.MODE, 2);
  }
}

// Both cars carry letter 3 and are within reach on the same check, yet SCORE rises by 20 only
// once: slot 40 is served and slot 41 keeps its letter.
TEST(Dispatcher, MarkerFollowsTheTrackAndOneLabelIsDeliveredOnce) {
  ScoredScene s(2, 5000);
  s.Marker(74, 5000, 3);
  s.Car(40, 5000, 150, 3);
  s.Car(41, 5010, 150, 3);
  s.Frame(8);
  EXPECT_FLOAT_EQ(s.g.YY[74], 150);
  EXPECT_FLOAT_EQ(s.g.RR[74], 12.5f);
  EXPECT_EQ(s.g.SCORE, 20);
  EXPECT_EQ(s.g.DSP[40], 0);
  EXPECT_EQ(s.g.DSP[41], 3);  // the target holds no label any more
  // The target is shown once more in the frame that served it, without a letter.
  auto target = s.Draws(s.art.TARGET);
  ASSERT_EQ(target.size(), 1u);
  // The drawn rotation is 12.5 truncated to 12, and x is 0 because the target sits at the scene's
  // cam of 5000.
  EXPECT_FLOAT_EQ(target[0]->state.rotation, 12);
  EXPECT_FLOAT_EQ(target[0]->x, 0);
  EXPECT_TRUE(s.gfx.texts("@").empty());
  s.Frame(9);
  EXPECT_TRUE(s.Draws(s.art.TARGET).empty());
}

// Frame 3 is not a check, so nothing is delivered. Car 40 draws 'A' for label 1, target 75 draws
// 'B' for label 2, and car 41 with label 0 draws nothing. At CLOK 180 the letters are grey 128.
// Each letter sits -3.8 in x and -7.2 in y from its holder, relative to cam 5000, so car 40 at
// 4900 gives -103.8.
TEST(Dispatcher, LettersOnCarsAndTargets) {
  ScoredScene s(2, 5000);
  s.g.CLOK = 180;
  s.Marker(75, 5100, 2);
  s.Car(40, 4900, 150, 1);
  s.Car(41, 4950, 150, 0);
  s.Frame(3);
  auto a = s.gfx.texts("A");
  auto b = s.gfx.texts("B");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_FLOAT_EQ(a[0]->x, -100 - 3.8f);
  EXPECT_FLOAT_EQ(a[0]->y, 150 - 7.2f);
  EXPECT_FLOAT_EQ(b[0]->x, 100 - 3.8f);
  EXPECT_FLOAT_EQ(a[0]->state.scaleX, 0.625f);
  EXPECT_FLOAT_EQ(a[0]->state.alpha, 0.925f);
  EXPECT_EQ(a[0]->state.r, 128);
  EXPECT_EQ(a[0]->state.focusX, 640);
  EXPECT_EQ(s.gfx.find(DrawCall::Text).size(), 2u);
}

// Marker 87 acts as a terminal. Frame 7 draws it and its words but delivers nothing. The check
// then takes several cars at once: its reach is more than 219 but less than 221 along, and more
// than 10 but less than 21 across.
TEST(Dispatcher, SeveralCarsDroppedAtTheTerminalInOneCheck) {
  ScoredScene s(2, 20000);
  s.Marker(87, 20000, 87);
  s.Car(40, 20000 - 219, 150, 1);
  s.Car(41, 20000 + 50, 160, 2);
  s.Car(42, 20000 + 219, 140.5f, 3);
  s.Car(43, 20000 + 221, 150, 4);  // too far along
  s.Car(44, 20000, 171, 5);        // too far across
  s.Car(45, 20000 + 3000, 150, 6);
  s.Frame(7);
  EXPECT_EQ(s.Draws(s.art.BEGEND).size(), 1u);
  EXPECT_EQ(s.gfx.texts("UNCOUPLE LETTERED CARS").size(), 1u);
  // Moving 43 and 44 to 23000 leaves every remaining lettered car 3000 away, past the 2400 the
  // next test requires, so MODE can become 4.
  s.g.XX[43] = 20000 + 3000;
  s.g.XX[44] = 20000 + 3000;
  s.Frame(8);
  EXPECT_EQ(s.g.SCORE, 60);
  for (int j : {40, 41, 42}) EXPECT_EQ(s.g.DSP[j], 0) << j;
  EXPECT_EQ(s.g.DSP[43], 4);
  EXPECT_EQ(s.g.MODE, 4);
  // 0 + 25 held at 64, then 89, 114, then +2 held within 128..255.
  EXPECT_EQ(s.g.WHISTL[1], 128);
  EXPECT_TRUE(s.Draws(s.art.BEGEND).empty());
}

// Car 41 with letter 2 waits at otherX. MODE becomes 4 only if it is 2400 or more away: 2399 on
// either side keeps MODE 2, while 2400 west or 2401 east ends the game. Being coupled in train 1
// makes no difference. WHISTL[1] rises from 250 to exactly 255.
TEST(Dispatcher, GameEndsOnlyWhenNoLetteredCarIsWithin2400) {
  struct Case {
    float otherX;
    int otherTrain;
    bool ends;
  } cases[] = {{20000 - 2399, 0, false},
               {20000 + 2399, 1, false},
               {20000 - 2400, 0, true},
               {20000 + 2401, 1, true}};
  for (const Case& c : cases) {
    ScoredScene s(2, 20000);
    s.g.WHISTL[1] = 250;
    s.Marker(86, 20000, 86);
    s.Car(40, 20000, 150, 1);
    s.Car(41, c.otherX, 150, 2, c.otherTrain);
    s.Frame(8);
    EXPECT_EQ(s.g.SCORE, 20) << c.otherX;
    EXPECT_EQ(s.g.DSP[40], 0);
    EXPECT_EQ(s.g.MODE, c.ends ? 4 : 2) << c.otherX;
    EXPECT_EQ(s.g.WHISTL[1], 255);
    EXPECT_EQ(s.Draws(s.art.BEGEND).size(), c.ends ? 0u : 1u);
  }
}

// Mail car 70 stands 5 from stop 74. The checks count WAIT down 5, 4, 3, 2, 1, 0 with BELLON at 1.
// The sixth check pays 30, clears the stop's letter and turns BELLON off.
TEST(Mail, StopNeedsSixChecksStandingAtIt) {
  ScoredScene s(3, 5000);
  s.g.T = 10;
  s.Marker(74, 5000, 1);
  s.Car(70, 5005, 150, 70, 1);
  const int wait[] = {5, 4, 3, 2, 1, 0};
  for (int check = 0; check < 6; ++check) {
    s.Frame(8);
    EXPECT_EQ(s.g.WAIT, wait[check]) << check;
    EXPECT_EQ(s.g.BELLON, check < 5 ? 1 : 0) << check;
    EXPECT_EQ(s.g.SCORE, check < 5 ? 0 : 30) << check;
    EXPECT_EQ(s.g.DSP[74], check < 5 ? 1 : 0) << check;
    // The blue marker on the mail car while the countdown runs.
    auto blue = s.Draws(s.art.SNOW);
    ASSERT_EQ(blue.size(), check < 5 ? 1u : 0u);
    if (!blue.empty()) {
      // x 5 is the car's offset from cam 5000.
      EXPECT_FLOAT_EQ(blue[0]->x, 5);
      EXPECT_EQ(blue[0]->state.b, 255);
      EXPECT_EQ(blue[0]->state.r, 0);
    }
    // The stop is drawn, once more in the frame that serves it.
    EXPECT_EQ(s.Draws(s.art.TARGET).size(), 1u);
    // Frames between checks change nothing.
    s.Frame(9);
    EXPECT_EQ(s.g.WAIT, wait[check]);
  }
  EXPECT_EQ(s.g.MODE, 3);  // not the last stop eastward
  s.Frame(8);
  EXPECT_EQ(s.g.WAIT, 0);
  EXPECT_EQ(s.g.SCORE, 30);
  EXPECT_TRUE(s.Draws(s.art.TARGET).empty());
}

// After two checks WAIT is 4. A speed of 2 forward or -2.5 backward, or standing 20 east of the
// stop, resets WAIT and BELLON to 0. A speed of 1.9 or a position 19 west lets WAIT fall to 3.
TEST(Mail, CountdownCancelledByMovingOrLeaving) {
  struct Case {
    float speed, dx;
    bool cancelled;
  } cases[] = {{2, 0, true}, {-2.5f, 0, true}, {1.9f, 0, false}, {0, 20, true}, {0, -19, false}};
  for (const Case& c : cases) {
    ScoredScene s(3, 5000);
    s.g.T = 10;
    s.Marker(74, 5000, 1);
    s.Car(70, 5000, 150, 70, 1);
    s.Frame(8);
    s.Frame(8);
    ASSERT_EQ(s.g.WAIT, 4);
    s.g.XTd[70] = c.speed;
    s.g.XX[70] = 5000 + c.dx;
    s.Frame(8);
    EXPECT_EQ(s.g.WAIT, c.cancelled ? 0 : 3) << c.speed << " " << c.dx;
    EXPECT_EQ(s.g.BELLON, c.cancelled ? 0 : 1);
    if (!c.cancelled) continue;
    // The next arrival starts over.
    s.g.XTd[70] = 0;
    s.g.XX[70] = 5000;
    s.Frame(8);
    EXPECT_EQ(s.g.WAIT, 5);
    EXPECT_EQ(s.g.BELLON, 1);
  }
}

// Once the first check has set WAIT to 5, an XOT of 1300 takes the stop out of the check's reach.
// WAIT and BELLON then hold, even when the car moves 500 away.
TEST(Mail, ScrollingAwayFreezesTheCountdown) {
  ScoredScene s(3, 5000);
  s.g.T = 10;
  s.Marker(74, 5000, 1);
  s.Car(70, 5000, 150, 70, 1);
  s.Frame(8);
  s.g.XOT = 1300;
  s.Frame(8);
  EXPECT_EQ(s.g.WAIT, 5);
  EXPECT_EQ(s.g.BELLON, 1);
  s.g.XX[70] = 5500;  // leaves while nobody looks
  s.Frame(8);
  EXPECT_EQ(s.g.WAIT, 5);
}

// With WAIT at 1, the single check finishes the stop and pays 30 plus a SCHED bonus. Stop 81 with
// DIR 1, or stop 74 with DIR 0, ends the game in MODE 5, zeroes SCHED and sets WHISTL[1] to 128.
// Stop 81 with DIR 0 pays no bonus and keeps MODE 3. A SCHED of 47.9 pays 40 and -25.3 costs 20,
// while 5 and ±9.99 pay nothing.
TEST(Mail, FinalBonusFromTheSchedule) {
  struct Case {
    int dir, stop;
    float sched;
    int bonus;
    bool ends;
  } cases[] = {{1, 81, 5, 0, true},     {1, 81, -25.3f, -20, true}, {1, 81, 47.9f, 40, true},
               {1, 81, 9.99f, 0, true}, {1, 81, -9.99f, 0, true},   {0, 74, 47.9f, 40, true},
               {0, 81, 47.9f, 0, false}};
  for (const Case& c : cases) {
    ScoredScene s(3, 25000);
    s.g.T = 0.5f;  // the schedule account holds still
    s.g.DIR = static_cast<byte>(c.dir);
    s.g.SCHED = c.sched;
    s.g.SCORE = 100;
    s.g.WAIT = 1;
    s.g.WHISTL[1] = 10;
    s.Marker(c.stop, 25000, c.stop - 73);
    s.Car(70, 25000, 150, 70, 1);
    s.Frame(8);
    EXPECT_EQ(s.g.SCORE, 130 + c.bonus) << c.sched;
    EXPECT_EQ(s.g.MODE, c.ends ? 5 : 3) << c.dir << " " << c.stop;
    EXPECT_FLOAT_EQ(s.g.SCHED, c.ends ? 0.0f : c.sched);
    EXPECT_EQ(s.g.WHISTL[1], c.ends ? 128 : 10);
    EXPECT_EQ(s.g.DSP[c.stop], 0);
  }
}

// All steps share one scene, so each SCHED builds on the one before. With T below 1 nothing counts
// and MOVING clears. Speed 1.5 does not set MOVING, but -3 does: it adds 0.03 (3 times Ksched) and
// takes away 0.02 (dT). Once MOVING is set, standing still still costs 0.02, and a nonzero WAIT
// freezes SCHED.
TEST(Mail, ScheduleAccountRunsWhileTheMailCarMoves) {
  ScoredScene s(3, 9000);
  s.g.Ksched = 0.01f;
  s.g.dT = 0.02f;
  s.g.SCHED = 9;
  s.Car(70, 9000, 150, 70, 1);

  struct Step {
    float t, speed;
    int wait;
    byte moving;
    float sched;
  } steps[] = {
      {0.5f, 10, 0, 0, 9},                 // the first second never counts
      {2, 1.5f, 0, 0, 9},                  // not yet under way
      {2, -3, 0, 1, 9 + 0.03f - 0.02f},    // moving: credit per frame, time per second
      {2, 0, 0, 1, 9 + 0.03f - 0.04f},     // standing still costs time
      {2, 5, 3, 1, 9 + 0.03f - 0.04f},     // held while the mail is handled
      {0.2f, 5, 0, 0, 9 + 0.03f - 0.04f},  // a new game's first second
  };
  for (const Step& st : steps) {
    s.g.T = st.t;
    s.g.XTd[70] = st.speed;
    s.g.WAIT = static_cast<byte>(st.wait);
    s.Frame(3);
    EXPECT_EQ(s.g.MOVING, st.moving) << st.t << " " << st.speed;
    EXPECT_NEAR(s.g.SCHED, st.sched, 1e-5) << st.t << " " << st.speed;
  }
}

// ScoreCompletion runs twice to show that its drawing repeats. MODE 4 and MODE 5 set PAUSE and
// draw their picture at (640, 392). HighScore shows when SCORE is at least the stored best, SCORD
// for mode 4 and SCORM for mode 5, and that best is raised to SCORE. A tie of 80 shows the banner;
// 79 does not, and neither does -20 against 0.
TEST(Completion, HighScoreAndBanner) {
  struct Case {
    int mode, score, high;
    bool banner;
    int newHigh;
  } cases[] = {{4, 100, 80, true, 100}, {4, 80, 80, true, 80},   {4, 50, 80, false, 80},
               {4, -20, 0, false, 0},   {5, 100, 80, true, 100}, {5, 80, 80, true, 80},
               {5, 79, 80, false, 80},  {1, 500, 0, false, 0},   {2, 500, 0, false, 0}};
  for (const Case& c : cases) {
    TopScene s;
    s.g.MODE = static_cast<byte>(c.mode);
    s.g.SCORE = c.score;
    (c.mode == 5 ? s.g.SCORM : s.g.SCORD) = c.high;
    for (int frame = 0; frame < 2; ++frame) {
      s.gfx.clear();
      ScoreCompletion(s.g);
      const bool done = c.mode == 4 || c.mode == 5;
      EXPECT_EQ(s.g.PAUSE, done ? 1 : 0);
      auto pic = s.Draws(c.mode == 5 ? s.art.MailComp : s.art.DspComp);
      ASSERT_EQ(pic.size(), done ? 1u : 0u) << c.mode;
      if (done) {
        EXPECT_EQ(pic[0]->state.blend, Blend::Solid);
        EXPECT_FLOAT_EQ(pic[0]->x, 640);
        EXPECT_FLOAT_EQ(pic[0]->y, 392);
        EXPECT_EQ(pic[0]->state.r, 208);
      }
      auto banner = s.Draws(s.art.HighScore);
      ASSERT_EQ(banner.size(), c.banner ? 1u : 0u) << c.mode << " " << c.score;
      if (c.banner) {
        EXPECT_EQ(banner[0]->state.blend, c.mode == 4 ? Blend::Alpha : Blend::Mask);
        EXPECT_FLOAT_EQ(banner[0]->y, c.mode == 4 ? 382 : 380);
      }
      EXPECT_EQ(c.mode == 5 ? s.g.SCORM : s.g.SCORD, c.newHigh);
    }
  }
}

TEST(Dispatcher, TargetAndTerminalPlacedWithTruncationTowardZero) {
  // The camera sits 0.7 east of the target, so the target's x is -0.7 and draws at 0, not -1.
  ScoredScene s(2, 5000.7f);
  s.Marker(74, 5000, 2);
  s.g.gRail[5000][1] = 150.75f;
  s.g.gRang[5000][1] = -12.5f;
  s.Marker(86, 5600, 86);
  s.g.gRail[5600][1] = 140.5f;
  s.Frame(3);

  // The x of -0.7 becomes 0, the height 150.75 becomes 150 and the angle -12.5 becomes -12, so
  // values are truncated toward zero, not rounded down.
  auto target = s.Draws(s.art.TARGET);
  ASSERT_EQ(target.size(), 1u);
  EXPECT_FLOAT_EQ(target[0]->x, 0);
  EXPECT_FLOAT_EQ(target[0]->y, 150);
  EXPECT_FLOAT_EQ(target[0]->state.rotation, -12);
  // The letter is not truncated: x is -0.7 - 3.8 = -4.5 and y is 150.75 - 7.2 = 143.55.
  auto letter = s.gfx.texts("B");
  ASSERT_EQ(letter.size(), 1u);
  EXPECT_NEAR(letter[0]->x, -4.5, 1e-3);
  EXPECT_NEAR(letter[0]->y, 143.55, 1e-3);
  EXPECT_FLOAT_EQ(letter[0]->state.rotation, 0);

  // Terminal 86 lies 5600 - 5000.7 = 599.3 east and draws at 599 on height 140; its words use the
  // untruncated 599.3 and 140.5.
  auto terminal = s.Draws(s.art.BEGEND);
  ASSERT_EQ(terminal.size(), 1u);
  EXPECT_FLOAT_EQ(terminal[0]->x, 599);
  EXPECT_FLOAT_EQ(terminal[0]->y, 140);
  EXPECT_FLOAT_EQ(terminal[0]->state.rotation, 0);
  auto words = s.gfx.texts("UNCOUPLE LETTERED CARS");
  ASSERT_EQ(words.size(), 1u);
  EXPECT_NEAR(words[0]->x, 599.3 - 88, 1e-3);
  EXPECT_NEAR(words[0]->y, 140.5 - 7.2 + 20, 1e-3);
  EXPECT_EQ(words[0]->state.r, 255);
}
