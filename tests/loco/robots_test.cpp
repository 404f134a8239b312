/*
 * Tests the robot driver RoboTrain, the second-train starter ExtraTrain and the express runner
 * Express by setting fields of a LocoRig game directly and reading back throttle, brake, robot
 * flag, counters and car positions after each call. ExtraTrain and Express keep their countdowns
 * in the game (LAUNCH, EXPCNT), so the tests advance them one call at a time and check the count
 * between calls. The fixtures RobotTrain, SecondTrain and MailGame each build one starting layout.
 * Table-driven tests build a fresh fixture per case, so no state carries from one case to the
 * next.
 */
#include <gtest/gtest.h>

#include "tests/loco/rig.h"

namespace {

// Engine 2 heading a train of itself and car 30, robot-driven in the middle of the line.
struct RobotTrain : LocoRig {
  // Car 30 stands 40 ft west of engine 2, and NOSL/NOSR name them as the train's west and east
  // ends. With ROBO set, RoboTrain drives engine 2 from the given speed, throttle and slip flag.
  RobotTrain(float v, int throt, byte slip = 0) {
    engine(2, 15000);
    g.XX[30] = 14960;
    g.TRAIN[30] = 2;
    g.NOSL[2] = 30;
    g.NOSR[2] = 2;
    g.ROBO[2] = 1;
    g.BRAKE[2] = 0;
    g.XTd[2] = v;
    g.THROT[2] = throt;
    g.SLIP[2] = slip;
  }
  // The end-zone tests place the train by its two ends, which are car 30 at the west and engine 2
  // at the east.
  void ends(float west, float east) {
    g.XX[30] = west;
    g.XX[2] = east;
  }
};

// The labels give the exact step before truncation toward zero. At 61 ft/s, 10 becomes 8.75 and is
// stored as 8, and -8.75 is stored as -8. A slipping engine's throttle moves 2 against its sign,
// so 1 becomes -1 and 0 stays 0. At 1.5 ft/s the throttle is not touched.
TEST(RoboTrain, Cruise) {
  struct Case {
    const char* what;
    float v;
    int throt;
    byte slip;
    int want;
  } cases[] = {
      {"58 ft/s, full throttle", 58, 10, 0, 10},
      {"61 ft/s: 8.75", 61, 10, 0, 8},
      {"59.5 ft/s from 6: 6.625", 59.5f, 6, 0, 6},
      {"60.2 ft/s from 6: 5.75", 60.2f, 6, 0, 5},
      {"west-bound at -58 clamped to -10", -58, -10, 0, -10},
      {"west-bound at -61: -8.75", -61, -10, 0, -8},
      {"slipping from 10", 58, 10, 1, 8},
      {"slipping from -3", -40, -3, 1, -1},
      {"slipping from 1 passes through 0", 40, 1, 1, -1},
      {"slipping at 0", 40, 0, 1, 0},
      {"1.5 ft/s: left alone", 1.5f, 4, 0, 4},
  };
  for (const Case& c : cases) {
    RobotTrain r(c.v, c.throt, c.slip);
    RoboTrain(r.g, 2);
    EXPECT_EQ(r.g.THROT[2], c.want) << c.what;
    // Away from the end zones, cruising never drops the robot or applies the brake.
    EXPECT_EQ(r.g.ROBO[2], 1) << c.what;
    EXPECT_EQ(r.g.BRAKE[2], 0) << c.what;
  }
}

// ROBSPD is the target speed. At 40 ft/s under 45, the throttle goes 6 + 6.25 = 12.25 and is
// clamped to 10. At 50 ft/s it goes 10 - 6.25 = 3.75 and is truncated to 3.
TEST(RoboTrain, CruiseFollowsTheChosenSpeed) {
  RobotTrain r(40, 6);
  r.g.ROBSPD = 45;
  RoboTrain(r.g, 2);
  EXPECT_EQ(r.g.THROT[2], 10);  // 6 + 6.25
  r.g.XTd[2] = 50;
  RoboTrain(r.g, 2);
  EXPECT_EQ(r.g.THROT[2], 3);  // 10 - 6.25
}

// Heading into an end zone at 40 ft/s brakes and cuts the throttle to 3. At 20 ft/s only the
// throttle is capped. Below 12 ft/s, or past the stop point, the robot gives up with throttle 0
// and the brake on. A train running away from the zone is left alone.
TEST(RoboTrain, BrakesAndStopsAtTheEnds) {
  struct Case {
    const char* what;
    float west, east, v;
    int throt, wantThrot;
    byte wantBrake, wantRobo;
  } cases[] = {
      {"east zone at 40 ft/s", 28000, 28300, 40, 10, 3, 1, 1},
      {"east zone at 20 ft/s", 28000, 28300, 20, 3, 3, 0, 1},
      {"east zone below 12 ft/s", 28000, 28300, 11.5f, 3, 0, 1, 0},
      {"beyond the east stop", 29000, 29351, 40, 10, 0, 1, 0},
      {"east zone running west", 28000, 28300, -40, -10, -10, 0, 1},
      {"west zone at -40 ft/s", 2400, 2700, -40, -10, -3, 1, 1},
      {"west zone at -20 ft/s", 2400, 2700, -20, -3, -3, 0, 1},
      {"west zone above -12 ft/s", 2400, 2700, -11.5f, -3, 0, 1, 0},
      {"beyond the west stop", 1359, 1700, -40, -10, 0, 1, 0},
  };
  for (const Case& c : cases) {
    RobotTrain r(c.v, c.throt);
    r.ends(c.west, c.east);
    RoboTrain(r.g, 2);
    EXPECT_EQ(r.g.THROT[2], c.wantThrot) << c.what;
    EXPECT_EQ(r.g.BRAKE[2], c.wantBrake) << c.what;
    EXPECT_EQ(r.g.ROBO[2], c.wantRobo) << c.what;
  }
}

TEST(RoboTrain, EndZonesBrakeTheWholeTrain) {
  // Engine 3 runs behind engine 2 in train 2: the zone brakes BRAKE[2], not BRAKE[3].
  RobotTrain r(40, 10);
  r.engine(3, 28250);
  r.g.TRAIN[3] = 2;
  r.g.ROBO[3] = 1;
  r.g.BRAKE[3] = 0;
  r.g.XTd[3] = 40;
  r.ends(28200, 28300);
  // RoboTrain is called for engine 3, yet ends() moves car 30 and engine 2, which NOSL[2] and
  // NOSR[2] name as train 2's ends, so the zone is judged on the whole train.
  RoboTrain(r.g, 3);
  EXPECT_EQ(r.g.THROT[3], 3);
  EXPECT_EQ(r.g.BRAKE[2], 1);
  EXPECT_EQ(r.g.BRAKE[3], 0);
}

TEST(RoboTrain, GivesUpWhenStalled) {
  RobotTrain r(0.5f, 10);
  // The history slot at HISTCNT shows 30 ft/s against 0.5 ft/s now, and that drop is what makes
  // the robot give up.
  r.g.HISTCNT = 77;
  r.g.XTdO[2][77] = 30;
  RoboTrain(r.g, 2);
  EXPECT_EQ(r.g.ROBO[2], 0);
  EXPECT_EQ(r.g.BRAKE[2], 1);
  EXPECT_EQ(r.g.THROT[2], 0);

  // Standing in the oldest record too: nothing happens.
  RobotTrain s(0.5f, 10);
  RoboTrain(s.g, 2);
  EXPECT_EQ(s.g.ROBO[2], 1);
  EXPECT_EQ(s.g.THROT[2], 10);
}

// The second train: engine 3 facing west at x 20000 with its car 30 east of it, the player's
// engine 1 away at x 5000.
struct SecondTrain : LocoRig {
  // LLL2 names engine 3 as the second train. It starts braked and facing west, with car 30 as its
  // east end.
  SecondTrain() {
    g.MODE = 1;
    g.LLL2 = 3;
    engine(3, 20000);
    g.EW[3] = -1;
    g.BRAKE[3] = 1;
    g.XX[30] = 20040;
    g.TK[30] = 1;
    g.TRAIN[30] = 3;
    g.NOSL[3] = 3;
    g.NOSR[3] = 30;
    engine(1, 5000);
  }
};

// LAUNCH drops by one per call. The start happens on the call that takes it to 0: robot on, brake
// off, and throttle -10, because the throttle's sign follows the direction along x.
TEST(ExtraTrain, CountsDownAndStartsWhenThePlayerIsUnderWay) {
  SecondTrain r;
  r.g.LAUNCH = 12;
  r.g.XTd[1] = 10;
  for (int call = 1; call <= 11; ++call) {
    ExtraTrain(r.g);
    ASSERT_EQ(r.g.LAUNCH, 12 - call);
    ASSERT_EQ(r.g.ROBO[3], 0);
  }
  ExtraTrain(r.g);
  EXPECT_EQ(r.g.LAUNCH, 0);
  EXPECT_EQ(r.g.ROBO[3], 1);
  EXPECT_EQ(r.g.BRAKE[3], 0);
  EXPECT_EQ(r.g.THROT[3], -10) << "forward, facing west";
}

TEST(ExtraTrain, SecondEngineOutsideTheEngineSlotsDrivesNothing) {
  SecondTrain r;
  r.g.LAUNCH = 1;
  r.g.XTd[1] = 10;
  // 200 lies outside the engine slots that SecondTrain uses.
  r.g.LLL2 = 200;  // would index the car tables past their end
  // Whole-table copies let the check catch a write to any slot, not just slot 3.
  const auto throt = r.g.THROT;
  const auto robo = r.g.ROBO;
  ExtraTrain(r.g);
  // Even the countdown is left untouched.
  EXPECT_EQ(r.g.LAUNCH, 1);
  EXPECT_EQ(r.g.THROT, throt);
  EXPECT_EQ(r.g.ROBO, robo);
}

// LAUNCH 1 is the final step, so each case either starts or holds the count at 1. The speeds of
// engines 1 and 2 are taken together, so 10 and -10 do not start the train, and 7.15 ft/s is the
// threshold. An engine on track 1 or 2 less than 1920 ft west of the second train blocks the
// start. Yard tracks and engines behind do not block it.
TEST(ExtraTrain, WaitsAtOneSecond) {
  struct Case {
    const char* what;
    float x2;
    byte tk2;
    float v1, v2;
    byte tk3;
    bool starts;
  } cases[] = {
      {"clear line, player under way", 1, 0, 10, 0, 1, true},
      {"player standing", 1, 0, 0, 0, 1, false},
      {"player just below 7.15 ft/s", 1, 0, 7.1f, 0, 1, false},
      {"player at 7.15 ft/s", 1, 0, 7.15f, 0, 1, true},
      {"speeds summing to 0", 1, 0, 10, -10, 1, false},
      {"second train on a yard track", 1, 0, 10, 0, 3, false},
      {"engine 1900 ahead", 18100, 1, 10, 0, 1, false},
      {"engine ahead on the siding", 18100, 2, 10, 0, 1, false},
      {"engine ahead on a yard track", 18100, 4, 10, 0, 1, true},
      {"engine 1920 ahead", 18080, 1, 10, 0, 1, true},
      {"engine behind", 21000, 1, 10, 0, 1, true},
  };
  for (const Case& c : cases) {
    SecondTrain r;
    r.g.LAUNCH = 1;
    r.g.XTd[1] = c.v1;
    r.engine(2, c.x2);
    // At x 1 engine 2 stays out of the way, and only an engine placed on the line takes the case's
    // track.
    if (c.x2 > 5) r.g.TK[2] = c.tk2;
    r.g.XTd[2] = c.v2;
    r.g.TK[3] = c.tk3;
    ExtraTrain(r.g);
    EXPECT_EQ(r.g.ROBO[3], c.starts ? 1 : 0) << c.what;
    EXPECT_EQ(r.g.LAUNCH, c.starts ? 0 : 1) << c.what;
  }
}

TEST(ExtraTrain, ArmsAtATerminalAndStartsBackTenderFirst) {
  // At rest facing east with the east end car at 28500: the new count is -10..-30, counted once.
  SecondTrain r;
  r.g.EW[3] = 1;
  r.g.XX[3] = 28400;
  r.g.XX[30] = 28500;
  r.g.TK[30] = 1;
  r.g.LAUNCH = 0;
  ExtraTrain(r.g);
  EXPECT_LE(r.g.LAUNCH, -9);
  EXPECT_GE(r.g.LAUNCH, -29);

  // The player is under way, so the start conditions hold when the count runs out. 40 calls is
  // more than the largest count of 30.
  r.g.XTd[1] = 10;
  int calls = 0;
  while (r.g.ROBO[3] == 0 && calls < 40) {
    ExtraTrain(r.g);
    ++calls;
  }
  EXPECT_EQ(r.g.ROBO[3], 1);
  // Facing east but backing west, the engine gets the same -10 as a west-facing engine running
  // forward.
  EXPECT_EQ(r.g.THROT[3], -10) << "westward, tender first";
}

// Arming needs the train at rest near a terminal. Here the west end is engine 3 at 2284: 1.5 ft/s
// still counts as rolling, and 0.5 ft/s counts as at rest.
TEST(ExtraTrain, NotArmedAwayFromTheTerminalsOrWhileMoving) {
  SecondTrain r;
  r.g.LAUNCH = 0;
  ExtraTrain(r.g);
  EXPECT_EQ(r.g.LAUNCH, 0) << "standing mid-line";

  r.g.XX[3] = 2284;
  r.g.XX[30] = 2324;
  r.g.XTd[3] = 1.5f;
  ExtraTrain(r.g);
  EXPECT_EQ(r.g.LAUNCH, 0) << "still rolling";
  r.g.XTd[3] = 0.5f;
  ExtraTrain(r.g);
  EXPECT_NE(r.g.LAUNCH, 0) << "west end car below 2285";
}

// The mail game with the express on a straight line (heading 0 everywhere).
struct MailGame : LocoRig {
  // The express is engine 4 with cars 8, 71, 72 and 73. Engines 1 to 3 are parked on yard tracks 5
  // to 7 so that none of them holds it back.
  MailGame() {
    g.MODE = 3;
    g.DIR = 1;
    for (int k = 1; k <= 3; ++k) engine(k, 2510);
    for (int k = 1; k <= 3; ++k) g.TK[k] = 4 + k;
    g.LL = 1;
    g.NOS = 1;
  }
  // Calls until the express appears; the number of calls it took.
  int untilAppearance() {
    int calls = 0;
    while (calls < 100) {
      ++calls;
      Express(g);
      if (g.XX[4] > 5 && g.ROBO[4] == 1 && g.XTd[4] != 0) break;
    }
    return calls;
  }
};

// The first call picks the direction and sets the count to 4. Three more calls count it down with
// the cars still at x 0, and the fifth call places the coupled train moving at -14 ft/s. EXPLAST
// records -1 so that the next run goes the other way.
TEST(Express, FirstRunComesTowardTheMailTrainsStart) {
  MailGame r;
  Game& g = r.g;
  Express(g);
  EXPECT_EQ(g.EXPDIR, -1);
  EXPECT_EQ(g.EXPCNT, 4);
  for (int want = 3; want >= 1; --want) {
    Express(g);
    ASSERT_EQ(g.EXPCNT, want);
    ASSERT_EQ(g.XX[4], 0);
  }
  Express(g);
  const int cars[5] = {4, 8, 71, 72, 73};
  const float xs[5] = {27620, 27655, 27693, 27737, 27781};
  for (int n = 0; n < 5; ++n) {
    const int c = cars[n];
    EXPECT_EQ(g.XX[c], xs[n]) << c;
    EXPECT_EQ(g.TK[c], 1) << c;
    EXPECT_EQ(g.XTd[c], -14) << c;
    EXPECT_EQ(g.BRAK[c], 0) << c;
    EXPECT_EQ(g.ONTR[c], 1) << c;
    if (n > 0) {
      EXPECT_EQ(g.COL[c], cars[n - 1]) << c;
      EXPECT_EQ(g.COR[cars[n - 1]], c) << c;
    }
  }
  EXPECT_EQ(g.COL[4], 0);
  EXPECT_EQ(g.COR[73], 0);
  EXPECT_EQ(g.EW[4], -1);
  EXPECT_EQ(g.EW[8], -1);
  EXPECT_EQ(g.THROT[4], -5);
  EXPECT_EQ(g.BRAKE[4], 0);
  EXPECT_EQ(g.ROBO[4], 1);
  EXPECT_EQ(g.COUPLE, 8);
  EXPECT_EQ(g.SWTRN, 4);
  EXPECT_EQ(g.EXPCNT, 0);
  EXPECT_EQ(g.EXPLAST, -1);
  EXPECT_EQ(g.TRAIN[73], 4) << "the trains are rebuilt";
}

// With DIR 1, a west-bound express vanishes below x 3000. Its cars return to x 0, and LL and NOS
// go back to engine 1.
TEST(Express, VanishesAndTheNextRunGoesTheOtherWay) {
  MailGame r;
  Game& g = r.g;
  EXPECT_EQ(r.untilAppearance(), 5);
  g.LL = 4;
  g.NOS = 71;

  // Still beyond x 3000 going west: keeps running.
  g.XX[4] = 3001;
  Express(g);
  EXPECT_EQ(g.XX[4], 3001);
  g.XX[4] = 2999;
  Express(g);
  for (int c : {4, 8, 71, 72, 73}) {
    EXPECT_EQ(g.XX[c], 0) << c;
    EXPECT_EQ(g.XTd[c], 0) << c;
  }
  EXPECT_EQ(g.LL, 1);
  EXPECT_EQ(g.NOS, 1);
  EXPECT_EQ(g.EXPCNT, 0);
  EXPECT_EQ(g.SWTRN, 2);

  EXPECT_EQ(r.untilAppearance(), 5);
  EXPECT_EQ(g.EXPDIR, 1);
  const int cars[5] = {4, 8, 71, 72, 73};
  const float xs[5] = {3140, 3105, 3067, 3023, 2979};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(g.XX[cars[n]], xs[n]) << cars[n];
  EXPECT_EQ(g.XTd[4], 14);
  EXPECT_EQ(g.THROT[4], 5);
  // East-bound, the chain runs 4, 8, 71, 72, 73 from east to west, the reverse of the west-bound
  // order.
  EXPECT_EQ(g.COL[4], 8) << "east-bound the engine leads at the east end";

  // East-bound with DIR 1 it never meets the vanishing test; stopped at the far end by the
  // robot, it reappears five calls after it came to rest, west-bound again.
  g.XX[4] = 29400;
  Express(g);
  EXPECT_EQ(g.XX[4], 29400);
  g.XTd[4] = 0;
  EXPECT_EQ(r.untilAppearance(), 5);
  EXPECT_EQ(g.XX[4], 27620);
  EXPECT_EQ(g.EXPDIR, -1);
}

// DIR 0 moves the vanishing point to the east. The express stays at 27800 and vanishes at 27801.
TEST(Express, MailTrainWestBoundMirrors) {
  MailGame r;
  Game& g = r.g;
  g.DIR = 0;
  EXPECT_EQ(r.untilAppearance(), 5);
  EXPECT_EQ(g.XX[4], 3140) << "the first run comes from the west end";
  g.XX[4] = 27800;
  Express(g);
  EXPECT_EQ(g.XX[4], 27800);
  g.XX[4] = 27801;
  Express(g);
  EXPECT_EQ(g.XX[4], 0);
}

// The clearance point is 27660 when DIR is 1 and 3100 when DIR is 0. An engine at 25741 on track 2
// is 1919 ft from 27660 and holds the run, while one at 25740 is 1920 ft away and does not. A held
// run shows EXPCNT 9 after five calls, and no cars are placed.
TEST(Express, HeldBackWhileAnEngineStandsNearTheClearancePoint) {
  struct Case {
    const char* what;
    byte dir;
    float x;
    byte tk;
    bool held;
  } cases[] = {
      {"track 1 within 1920 of 27660", 1, 27000, 1, true},
      {"track 2 at 25741", 1, 25741, 2, true},
      {"1920 away", 1, 25740, 1, false},
      {"yard track", 1, 27000, 3, false},
      {"west-bound game: within 1920 of 3100", 0, 2500, 1, true},
      {"west-bound game: engine near 27660", 0, 27000, 1, false},
  };
  for (const Case& c : cases) {
    MailGame r;
    r.g.DIR = c.dir;
    r.engine(2, c.x);
    r.g.TK[2] = c.tk;
    for (int n = 0; n < 5; ++n) Express(r.g);
    EXPECT_EQ(r.g.EXPCNT, c.held ? 9 : 0) << c.what;
    EXPECT_EQ(r.g.XX[4] > 5, !c.held) << c.what;
  }
}

// EXPLAST -1 makes this run east-bound, but DIR 1 still tests against 27660. Once the engine has
// moved to 20000, nine calls bring the express out at 3140.
TEST(Express, ClearancePointFollowsTheMailTrainNotTheRun) {
  // The next run is east-bound from 3140, yet an engine near 27660 holds it back.
  MailGame r;
  r.g.EXPLAST = -1;
  r.engine(2, 27000);
  for (int n = 0; n < 5; ++n) Express(r.g);
  EXPECT_EQ(r.g.EXPDIR, 1);
  EXPECT_EQ(r.g.EXPCNT, 9);
  r.g.XX[2] = 20000;
  for (int n = 0; n < 9; ++n) Express(r.g);
  EXPECT_EQ(r.g.XX[4], 3140);
}

// While CRASH is set, a moving express vanishes, and the count sits at 1 with no direction chosen.
// Clearing the crash zeroes EXPLAST, so the next run is chosen as if after start-up.
TEST(Express, CrashSendsItIdleAndResetsTheDirection) {
  MailGame r;
  Game& g = r.g;
  r.untilAppearance();
  ASSERT_EQ(g.EXPLAST, -1);

  // A crash: the moving express vanishes at once, and the count stays at 1 after each call.
  g.CRASH = 12;
  Express(g);
  EXPECT_EQ(g.XX[4], 0);
  EXPECT_EQ(g.EXPCNT, 0);
  for (int n = 0; n < 3; ++n) {
    Express(g);
    EXPECT_EQ(g.EXPCNT, 1);
    EXPECT_EQ(g.EXPDIR, 0);
  }

  // Cleared: the next call puts the cars at x 0 and forgets the last direction.
  g.CRASH = 0;
  Express(g);
  for (int c : {4, 8, 71, 72, 73}) {
    EXPECT_EQ(g.XX[c], 0) << c;
    EXPECT_EQ(g.XTd[c], 0) << c;
  }
  EXPECT_EQ(g.EW[4], 0);
  EXPECT_EQ(g.EW[8], 0);
  EXPECT_EQ(g.THROT[4], 0);
  EXPECT_EQ(g.EXPLAST, 0);
  EXPECT_EQ(g.EXPCNT, 0);

  // So the next run comes west-bound again, as the first one after start-up.
  EXPECT_EQ(r.untilAppearance(), 5);
  EXPECT_EQ(g.XX[4], 27620);
}

// Only a moving express vanishes during a crash.
TEST(Express, StandingExpressDuringACrash) {
  MailGame r;
  Game& g = r.g;
  r.untilAppearance();
  g.XTd[4] = 0;  // stopped somewhere
  g.XX[4] = 15000;
  g.CRASH = 3;
  Express(g);
  EXPECT_EQ(g.EXPCNT, 1);
  EXPECT_EQ(g.XX[4], 15000) << "a standing express stays until the crash is cleared";
}

// EXPLAST 1 means the last run was east-bound, so the new game's first run is west-bound.
TEST(Express, NewMailGameContinuesFromTheLastRun) {
  MailGame r;
  r.g.EXPLAST = 1;
  r.untilAppearance();
  EXPECT_EQ(r.g.EXPDIR, -1);
  EXPECT_EQ(r.g.XX[4], 27620);
}

// Car 40 on track 1, 39 ft west of coach 73, is coupled to it. Car 41 at the same x on track 2 is
// not.
TEST(Express, CouplesToACarStandingJustWestOfIt) {
  MailGame r;
  Game& g = r.g;
  g.EXPLAST = -1;  // east-bound from 3140: coach 73 at 2979
  g.XX[40] = 2940;
  g.TK[40] = 1;
  g.XX[41] = 2940;
  g.TK[41] = 2;
  r.untilAppearance();
  EXPECT_EQ(g.COL[73], 40);
  EXPECT_EQ(g.COR[40], 73);
  EXPECT_EQ(g.COR[41], 0);
}

}  // namespace

namespace {

// With MapsTrack laid, the x gaps change (32 instead of 35 for the first one). The cars are
// therefore placed along the mapped track, not at fixed x offsets.
TEST(Express, PlacedAlongTheRealLine) {
  MailGame r;
  Game& g = r.g;
  MapsTrack(g);
  r.untilAppearance();
  const int cars[5] = {4, 8, 71, 72, 73};
  const float west[5] = {27620, 27652, 27680, 27707, 27732};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(g.XX[cars[n]], west[n]) << cars[n];

  g.XX[4] = 2999;
  Express(g);
  ASSERT_EQ(g.XX[4], 0);
  r.untilAppearance();
  const float east[5] = {3140, 3114, 3086, 3054, 3020};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(g.XX[cars[n]], east[n]) << cars[n];
  // The east-bound run on the mapped line is also coupled as a single chain.
  for (int n = 1; n < 5; ++n) EXPECT_EQ(g.COL[cars[n - 1]], cars[n]) << "one chain";
}

}  // namespace
