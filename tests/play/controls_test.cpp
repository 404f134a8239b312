/*
 * Drives the per-frame Controls routine through gtest cases that fix how each key acts on a Game,
 * with a PlayFixture supplying the game, a scripted input and a graphics window. Most tests go
 * through RunCases: a table of KeyCase rows, each run on its own fixture as setup, then key hits
 * and holds, then one Controls call, then checks on the game and on what key hits are still
 * counted. The remaining tests call Controls many times on one fixture to pin down timing. That
 * timing comes from KEYDLY, a counter that many keys set and that each call runs down, and from
 * the turntable, cursor and mouse state carried from one call to the next.
 */
#include <functional>
#include <string>
#include <vector>

#include "play_fixture.h"

namespace VK = plat::VK;

namespace {

// One frame of Controls after `setup`, with the keys in `hits` pressed and released and the keys
// in `held` pressed and kept down.
struct KeyCase {
  std::string name;
  // Optional: RunCases calls it only when set, so a nullptr row runs on the fixture's starting
  // values.
  std::function<void(Game&)> setup;
  // hits are pressed and released before the call; held stay down through it. Both lists may be
  // empty.
  std::vector<int> hits, held;
  // Gets the Input as non-const so a check can call keyHit and see whether Controls consumed a hit
  // or left it counted for a later frame.
  std::function<void(const Game&, plat::Input&)> expect;
};

// Runs each row once, in order; a failing check is tagged with the row's name by SCOPED_TRACE.
void RunCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture per row, so no KEYDLY, throttle or key state carries over from the row before.
    PlayFixture p;
    // Setup runs before any key is queued, so a setup that changes state such as KEYDLY or MODE is
    // already in place when Controls reads the keys.
    if (c.setup) c.setup(p.g);
    for (int vk : c.hits) p.hit(vk);
    for (int vk : c.held) p.hold(vk);
    // Exactly one frame: checks on KEYDLY see the value set by the key, not one already run down.
    Controls(p.g);
    c.expect(p.g, p.input);
  }
}

}  // namespace

TEST(Controls, ThrottleAndBrake) {
  RunCases({
      {"right raises a notch and releases the brake with the link on",
       [](Game& g) { g.BRAKE[1] = 1; },
       {VK::Right},
       {},
       [](const Game& g, plat::Input&) {
         // From 0 one notch gives 1, and with BKTH left at the fixture's value the hit also clears
         // the brake.
         EXPECT_EQ(g.THROT[1], 1);
         EXPECT_EQ(g.BRAKE[1], 0);
         // Each arrow hit sets the counter to 11.
         EXPECT_EQ(g.KEYDLY, 11);
       }},
      {"right at notch 10 still releases the brake",
       [](Game& g) {
         g.THROT[1] = 10;
         g.BRAKE[1] = 1;
       },
       {VK::Right},
       {},
       [](const Game& g, plat::Input&) {
         // The throttle is already at the top notch and stays at 10, yet the brake is still
         // released.
         EXPECT_EQ(g.THROT[1], 10);
         EXPECT_EQ(g.BRAKE[1], 0);
       }},
      {"right without the link keeps the brake",
       [](Game& g) {
         g.BKTH = 0;
         g.BRAKE[1] = 1;
       },
       {VK::Right},
       {},
       [](const Game& g, plat::Input&) {
         // With BKTH at 0 the notch is still raised but the brake is not touched.
         EXPECT_EQ(g.THROT[1], 1);
         EXPECT_EQ(g.BRAKE[1], 1);
       }},
      {"left lowers a notch, not below -10",
       [](Game& g) {
         g.THROT[1] = -10;
         g.BRAKE[1] = 1;
       },
       {VK::Left},
       {},
       [](const Game& g, plat::Input&) {
         // Already at -10 the value does not go lower; the hit still releases the brake and sets
         // the counter.
         EXPECT_EQ(g.THROT[1], -10);
         EXPECT_EQ(g.BRAKE[1], 0);
         EXPECT_EQ(g.KEYDLY, 11);
       }},
      {"both arrows held hold the throttle at 0",
       [](Game& g) { g.THROT[1] = 5; },
       {},
       {VK::Right, VK::Left},
       [](const Game& g, plat::Input&) {
         // Holding both arrows resets a throttle of 5 to 0 and sets the counter to 5, not 11.
         EXPECT_EQ(g.THROT[1], 0);
         EXPECT_EQ(g.KEYDLY, 5);
       }},
      {"space applies the brake, cuts the throttle and takes the robot off",
       [](Game& g) {
         g.THROT[1] = 6;
         g.ROBO[1] = 1;
       },
       {VK::Space},
       {},
       [](const Game& g, plat::Input&) {
         // A brake at 0 is set to 1, and with the link on the throttle goes from 6 to 0 and the
         // robot flag is cleared.
         EXPECT_EQ(g.BRAKE[1], 1);
         EXPECT_EQ(g.THROT[1], 0);
         EXPECT_EQ(g.ROBO[1], 0);
         EXPECT_EQ(g.KEYDLY, 11);
       }},
      {"space without the link leaves the throttle; the mail robot stays",
       [](Game& g) {
         g.BKTH = 0;
         g.MODE = 3;
         g.THROT[1] = 6;
         g.ROBO[1] = 1;
       },
       {VK::Space},
       {},
       [](const Game& g, plat::Input&) {
         // With BKTH 0 the throttle keeps 6, and in MODE 3 the robot flag stays 1.
         EXPECT_EQ(g.BRAKE[1], 1);
         EXPECT_EQ(g.THROT[1], 6);
         EXPECT_EQ(g.ROBO[1], 1);
       }},
      {"space releases an applied brake",
       [](Game& g) { g.BRAKE[1] = 1; },
       {VK::Space},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.BRAKE[1], 0); }},
      {"the express engine is not driven by hand and its keys stay counted",
       [](Game& g) {
         // Engine 4 is selected and given a nonzero position XX[4], the same condition that makes
         // Tab offer it further down.
         g.LL = 4;
         g.XX[4] = 900;
       },
       {VK::Right, VK::Space},
       {},
       [](const Game& g, plat::Input& in) {
         EXPECT_EQ(g.THROT[4], 0);
         EXPECT_EQ(g.BRAKE[4], 0);
         // Neither hit was taken: both counts are still 1, so the keys are not consumed when the
         // driven engine is 4.
         EXPECT_EQ(in.keyHit(VK::Right), 1);
         EXPECT_EQ(in.keyHit(VK::Space), 1);
       }},
      {"a key pressed while the counter runs is consumed and lost",
       [](Game& g) { g.KEYDLY = 3; },
       {VK::Right, VK::Space},
       {},
       [](const Game& g, plat::Input& in) {
         // KEYDLY 3 blocks both keys for this frame and runs down to 2.
         EXPECT_EQ(g.THROT[1], 0);
         EXPECT_EQ(g.BRAKE[1], 0);
         EXPECT_EQ(g.KEYDLY, 2);
         // The hits are gone as well, so they do not act once the counter reaches 0.
         EXPECT_EQ(in.keyHit(VK::Right), 0);
         EXPECT_EQ(in.keyHit(VK::Space), 0);
       }},
  });
}

// Holds Right for 30 frames and records the frames on which the throttle changed.
TEST(Controls, HeldRightPacesTwelveThenEight) {
  PlayFixture p;
  p.g.BRAKE[1] = 1;
  p.hold(VK::Right);
  std::vector<int> raisedAt;
  for (int frame = 0; frame < 30; ++frame) {
    const int before = p.g.THROT[1];
    Controls(p.g);
    if (p.g.THROT[1] != before) raisedAt.push_back(frame);
    // Setting the brake again after frame 0 checks that only that first frame releases it; the
    // later raises by repeat leave it applied.
    if (frame == 0) p.g.BRAKE[1] = 1;  // only the hit releases it
  }
  // First raise on frame 0, the next 12 frames later, then one every 8: the first wait is longer
  // than the repeat.
  EXPECT_EQ(raisedAt, (std::vector<int>{0, 12, 20, 28}));
  EXPECT_EQ(p.g.BRAKE[1], 1);
}

// Right at frame 0 sets the counter to 11; four more calls bring it to 7, so Space hit on the
// sixth call is taken while the counter runs.
TEST(Controls, SpaceShortlyAfterRightIsLost) {
  PlayFixture p;
  p.hit(VK::Right);
  Controls(p.g);
  for (int frame = 1; frame < 5; ++frame) Controls(p.g);
  p.hit(VK::Space);
  Controls(p.g);
  for (int frame = 0; frame < 20; ++frame) Controls(p.g);
  // Twenty more frames do not apply the brake: the Space hit was consumed, not kept.
  EXPECT_EQ(p.g.BRAKE[1], 0);
  EXPECT_EQ(p.g.THROT[1], 1);
}

// These rows show keys that set different counter values and one, Page Up, that acts even while
// the counter runs.
TEST(Controls, SwitchesZoomAndView) {
  RunCases({
      {"up takes the upper branch",
       nullptr,
       {VK::Up},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.SWUP, 1);
         EXPECT_EQ(g.SWDN, 0);
         // Up sets the counter to only 1.
         EXPECT_EQ(g.KEYDLY, 1);
       }},
      {"down takes the lower branch",
       [](Game& g) {
         g.SWUP = 1;
         g.SWDN = 0;
       },
       {VK::Down},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.SWUP, 0);
         EXPECT_EQ(g.SWDN, 1);
       }},
      {"page up zooms out a step without waiting",
       [](Game& g) { g.KEYDLY = 9; },
       {VK::PageUp},
       {},
       [](const Game& g, plat::Input&) {
         // From the fixture's starting step 4, one step out gives 3 and GG 1.375; the counter 9
         // only runs down to 8.
         EXPECT_EQ(g.ZOOM, 3);
         EXPECT_FLOAT_EQ(g.GG, 1.375f);
         EXPECT_EQ(g.KEYDLY, 8);
       }},
      {"page up at step 1 stays 1",
       [](Game& g) { g.ZOOM = 1; },
       {VK::PageUp},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.ZOOM, 1);
         // Step 1 is the bottom; it stays 1 and GG reads 0.85.
         EXPECT_FLOAT_EQ(g.GG, 0.85f);
       }},
      {"page down at step 4 stays 4",
       nullptr,
       {VK::PageDown},
       {},
       [](const Game& g, plat::Input&) {
         // Step 4 is the top; GG reads 1.5 there.
         EXPECT_EQ(g.ZOOM, 4);
         EXPECT_FLOAT_EQ(g.GG, 1.5f);
       }},
      {"page down from step 2",
       [](Game& g) { g.ZOOM = 2; },
       {VK::PageDown},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.ZOOM, 3); }},
      {"A toggles automatic scrolling",
       nullptr,
       {VK::A},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.AUTO, 1);
         // A sets the counter to 7; L and Tab further down set 11.
         EXPECT_EQ(g.KEYDLY, 7);
       }},
      {"L toggles the lantern",
       [](Game& g) { g.LAMPON = 1; },
       {VK::L},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.LAMPON, 0);
         EXPECT_EQ(g.KEYDLY, 11);
       }},
      {"H toggles help and leaves an F1 hit counted",
       nullptr,
       {VK::H, VK::F1},
       {},
       [](const Game& g, plat::Input& in) {
         EXPECT_EQ(g.SHOHLP, 1);
         // H and F1 both toggle help, yet only one toggle happens: help ends at 1 and the F1 hit
         // is left counted.
         EXPECT_EQ(in.keyHit(VK::F1), 1);
       }},
      {"F1 toggles help",
       [](Game& g) { g.SHOHLP = 1; },
       {VK::F1},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.SHOHLP, 0); }},
      {"tab goes to the next engine and re-centres",
       [](Game& g) {
         g.XOT = 300;
         g.XdirtL = 5;
         g.XdirtR = 6;
       },
       {VK::Tab},
       {},
       [](const Game& g, plat::Input&) {
         // From engine 1 Tab gives 2; SWTRN takes the same number and XOT, XdirtL and XdirtR are
         // reset to 0.
         EXPECT_EQ(g.LL, 2);
         EXPECT_EQ(g.SWTRN, 2);
         EXPECT_EQ(g.XOT, 0);
         EXPECT_EQ(g.XdirtL, 0);
         EXPECT_EQ(g.XdirtR, 0);
         EXPECT_EQ(g.KEYDLY, 11);
       }},
      {"tab from 3 goes to 1 without the express",
       [](Game& g) { g.LL = 3; },
       {VK::Tab},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.LL, 1); }},
      {"tab from 3 goes to 4 with the express on the layout",
       [](Game& g) {
         g.LL = 3;
         // Any nonzero XX[4] makes engine 4 part of the cycle; 900 and 12000 elsewhere behave the
         // same way.
         g.XX[4] = 5;
       },
       {VK::Tab},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.LL, 4); }},
      {"shift-tab from 1 goes to 3",
       nullptr,
       {VK::Tab},
       {VK::RShift},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.LL, 3); }},
      {"shift-tab from 1 goes to 4 with the express",
       [](Game& g) { g.XX[4] = 12000; },
       {VK::Tab},
       {VK::LShift},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.LL, 4); }},
      {"tab after a crash does nothing",
       [](Game& g) { g.CRASH = 12; },
       {VK::Tab},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.LL, 1);
         // With CRASH set Tab changes nothing and does not set the counter.
         EXPECT_EQ(g.KEYDLY, 0);
       }},
  });
}

TEST(Controls, LocomotiveCommands) {
  RunCases({
      {"S toggles sanding on every engine of the train",
       [](Game& g) {
         g.TRAIN[2] = 1;
         g.TRAIN[3] = 3;
       },
       {VK::S},
       {},
       [](const Game& g, plat::Input&) {
         // Engines with TRAIN equal to 1 get SANDON set; engine 3, in train 3, stays 0.
         EXPECT_EQ(g.SANDON[1], 1);
         EXPECT_EQ(g.SANDON[2], 1);
         EXPECT_EQ(g.SANDON[3], 0);
         EXPECT_EQ(g.KEYDLY, 3);
       }},
      {"B toggles the bell",
       nullptr,
       {VK::B},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.BELLON, 1);
         EXPECT_EQ(g.KEYDLY, 3);
       }},
      {"W held adds 12 to the whistle without waiting",
       [](Game& g) {
         // W acts while KEYDLY is 5: held W needs no expired counter.
         g.WHISTL[1] = 30;
         g.KEYDLY = 5;
       },
       {},
       {VK::W},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.WHISTL[1], 42); }},
      {"the whistle count stops at 255",
       [](Game& g) { g.WHISTL[1] = 250; },
       {},
       {VK::W},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.WHISTL[1], 255); }},
      {"no whistle after a crash",
       [](Game& g) { g.CRASH = 3; },
       {},
       {VK::W},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.WHISTL[1], 0); }},
      {"P raises the pressure by 10",
       nullptr,
       {VK::P},
       {},
       [](const Game& g, plat::Input&) {
         // From the fixture's 100, P gives 110 and a counter of 3.
         EXPECT_EQ(g.PS[1], 110);
         EXPECT_EQ(g.KEYDLY, 3);
       }},
      {"P stops at 150",
       [](Game& g) { g.PS[1] = 145; },
       {VK::P},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.PS[1], 150); }},
      {"shift-P lowers it, not below 70",
       [](Game& g) { g.PS[1] = 75; },
       {VK::P},
       {VK::LShift},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.PS[1], 70); }},
      {"P does nothing under the robot",
       [](Game& g) { g.ROBO[1] = 1; },
       {VK::P},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.PS[1], 100);
         // With ROBO set, P does nothing and leaves the counter at 0.
         EXPECT_EQ(g.KEYDLY, 0);
       }},
      {"C advances the clock an hour",
       [](Game& g) { g.CLOK = 100; },
       {},
       {VK::C},
       [](const Game& g, plat::Input&) {
         // C adds 15 per press and sets the counter to 15.
         EXPECT_EQ(g.CLOK, 115);
         EXPECT_EQ(g.KEYDLY, 15);
       }},
      {"C at 350 gives 0, not 5",
       [](Game& g) { g.CLOK = 350; },
       {},
       {VK::C},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.CLOK, 0); }},
      {"C only in free play",
       [](Game& g) {
         // MODE 2 blocks C, and the row below shows DAYNIT 0 blocks it too.
         g.MODE = 2;
         g.CLOK = 100;
       },
       {},
       {VK::C},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.CLOK, 100); }},
      {"C only with day and night",
       [](Game& g) {
         g.DAYNIT = 0;
         g.CLOK = 100;
       },
       {},
       {VK::C},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.CLOK, 100); }},
  });
}

TEST(Controls, RobotKey) {
  RunCases({
      {"standing: full throttle toward the engine's front, brake off",
       [](Game& g) {
         // With EW at -1 the standing robot sets -10; the shift row below also expects -10 with
         // the fixture's EW.
         g.EW[1] = -1;
         g.BRAKE[1] = 1;
       },
       {VK::R},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.ROBO[1], 1);
         EXPECT_EQ(g.THROT[1], -10);
         EXPECT_EQ(g.BRAKE[1], 0);
         // R sets the counter to 19.
         EXPECT_EQ(g.KEYDLY, 19);
       }},
      {"standing with shift: full throttle backward",
       nullptr,
       {VK::R},
       {VK::RShift},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.THROT[1], -10); }},
      {"moving: half throttle in the direction of travel",
       [](Game& g) { g.XTd[1] = -20; },
       {VK::R},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.THROT[1], -5); }},
      {"switching off leaves half throttle in the direction of travel",
       [](Game& g) {
         g.ROBO[1] = 1;
         g.THROT[1] = 10;
         g.XTd[1] = 30;
       },
       {VK::R},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.ROBO[1], 0);
         // At speed 30, switching off leaves +5 whatever the throttle was.
         EXPECT_EQ(g.THROT[1], 5);
       }},
      {"switching off below 1 ft/s leaves the throttle at 0",
       [](Game& g) {
         g.ROBO[1] = 1;
         g.THROT[1] = 10;
         // 0.9 is below 1, so the throttle is set to 0 instead of half.
         g.XTd[1] = 0.9f;
       },
       {VK::R},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.THROT[1], 0); }},
      {"no robot for a dispatcher train with lettered cars",
       [](Game& g) {
         // In MODE 2, a car with TRAIN 1 and DSP 3 blocks the robot for train 1.
         g.MODE = 2;
         g.TRAIN[40] = 1;
         g.DSP[40] = 3;
       },
       {VK::R},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.ROBO[1], 0);
         EXPECT_EQ(g.THROT[1], 0);
       }},
      {"a lettered car in another train does not stop it",
       [](Game& g) {
         g.MODE = 2;
         // The same car in train 2 does not block it.
         g.TRAIN[40] = 2;
         g.DSP[40] = 3;
       },
       {VK::R},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.ROBO[1], 1); }},
      {"no robot key in the mail game",
       [](Game& g) { g.MODE = 3; },
       {VK::R},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.ROBO[1], 0);
         // In MODE 3 R is refused and the counter stays 0.
         EXPECT_EQ(g.KEYDLY, 0);
       }},
  });
}

TEST(Controls, TopUpAndRestore) {
  RunCases({
      {"F tops up 20 each, at most 100, and refills the tender",
       [](Game& g) {
         g.WATER[1] = 90;
         g.COALS[1] = 10;
         g.SANDS[1] = 50;
       },
       {VK::F},
       {},
       [](const Game& g, plat::Input&) {
         // Water 90 plus 20 stops at 100, coals and sand add 20 each, and MW[5] and MC[5] are set
         // to 16000 and 1200.
         EXPECT_EQ(g.WATER[1], 100);
         EXPECT_EQ(g.COALS[1], 30);
         EXPECT_EQ(g.SANDS[1], 70);
         EXPECT_FLOAT_EQ(g.MW[5], 16000);
         EXPECT_FLOAT_EQ(g.MC[5], 1200);
         // In free play the top-up costs nothing; F sets the counter to 19.
         EXPECT_EQ(g.SCORE, 0);
         EXPECT_EQ(g.KEYDLY, 19);
       }},
      {"F costs 20 in the dispatcher game",
       [](Game& g) {
         g.MODE = 2;
         g.SCORE = 50;
       },
       {VK::F},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.SCORE, 30); }},
      {"F costs 20 in the mail game",
       [](Game& g) { g.MODE = 3; },
       {VK::F},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.SCORE, -20); }},
      {"no top-up while moving",
       [](Game& g) {
         g.MODE = 2;
         // A speed of -1.5 counts as moving, while 0.5 in a later row does not.
         g.XTd[1] = -1.5f;
       },
       {VK::F},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.WATER[1], 0);
         EXPECT_EQ(g.SCORE, 0);
       }},
      {"no top-up while steam is available",
       [](Game& g) { g.POWER[1] = 1; },
       {VK::F},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.WATER[1], 0); }},
      {"a creeping engine below 1 ft/s still counts as standing",
       [](Game& g) { g.XTd[1] = 0.5f; },
       {VK::F},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.WATER[1], 20); }},
      {"enter after a crash asks for the restore, at 40 points",
       [](Game& g) {
         g.CRASH = 7;
         g.MODE = 3;
       },
       {VK::Enter},
       {},
       [](const Game& g, plat::Input&) {
         // Enter after a crash sets REST and in MODE 3 costs 40; in free play the next row shows
         // no charge.
         EXPECT_EQ(g.REST, 1);
         EXPECT_EQ(g.SCORE, -40);
         EXPECT_EQ(g.KEYDLY, 11);
       }},
      {"enter in free play costs nothing",
       [](Game& g) { g.CRASH = 7; },
       {VK::Enter},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.REST, 1);
         EXPECT_EQ(g.SCORE, 0);
       }},
      {"enter during a rewind is consumed and does nothing",
       [](Game& g) {
         g.CRASH = 7;
         g.RWND = 1;
       },
       {VK::Enter},
       {},
       [](const Game& g, plat::Input& in) {
         // With RWND set the hit is taken, so REST stays 0 and the count is 0.
         EXPECT_EQ(g.REST, 0);
         EXPECT_EQ(in.keyHit(VK::Enter), 0);
       }},
      {"enter without a crash stays counted for the next crash",
       nullptr,
       {VK::Enter},
       {},
       [](const Game& g, plat::Input& in) {
         EXPECT_EQ(g.REST, 0);
         // Without a crash the hit is left counted and can trigger a restore on a later frame.
         EXPECT_EQ(in.keyHit(VK::Enter), 1);
       }},
  });
}

TEST(Controls, TurntableTurnsToTheNextRoad) {
  PlayFixture p;
  Game& g = p.g;
  // Only table 1 responds to this XM; the rule rows below use 27000 for table 2.
  g.XM = 3000;  // the west table is in view
  p.hit(VK::T);
  g.EVEN = 1;
  Controls(g);
  EXPECT_EQ(g.TTDIR[1], 1);
  EXPECT_EQ(g.TTDIR[2], 0);
  EXPECT_EQ(g.RTT[1], 1);

  // One degree on every second frame, until the next aligned road at +18.
  int frames = 1;
  while (g.TTDIR[1] != 0 && frames < 1000) {
    // EVEN alternates, so the table moves only on every second call; the loop counts calls,
    // including the first, until TTDIR returns to 0.
    g.EVEN = static_cast<byte>(frames % 2 == 0);
    Controls(g);
    ++frames;
  }
  EXPECT_EQ(g.RTT[1], 18);
  // 35 calls carry RTT from 1, set by the first call, up to 18.
  EXPECT_EQ(frames, 35);

  // From +18 through +90, a jump to -90 with the half-turn flag, on to -18.
  g.KEYDLY = 0;
  p.hit(VK::T);
  g.EVEN = 1;
  Controls(g);
  // EVEN stays 1 from here, so each call moves a degree: the hit plus 71 calls take RTT from 18
  // through +90, where it reads -90 and CHDR is 1.
  for (int i = 0; i < 71; ++i) Controls(g);
  EXPECT_EQ(g.RTT[1], -90);
  EXPECT_EQ(g.CHDR[1], 1);
  while (g.TTDIR[1] != 0 && frames < 1000) {
    Controls(g);
    ++frames;
  }
  EXPECT_EQ(g.RTT[1], -18);

  // Shift turns backward: from 0 to -18.
  g.RTT[1] = 0;
  // The counter is cleared so the new T hit is not blocked by the one before.
  g.KEYDLY = 0;
  p.hit(VK::T);
  p.hold(VK::LShift);
  // From 0, with EVEN still 1, after 17 calls the table is still turning backward.
  for (int i = 0; i < 17; ++i) Controls(g);
  EXPECT_EQ(g.TTDIR[1], -1);
  Controls(g);
  // The eighteenth call reaches -18 and stops the table.
  EXPECT_EQ(g.RTT[1], -18);
  EXPECT_EQ(g.TTDIR[1], 0);
}

TEST(Controls, TurntableKeyRules) {
  RunCases({
      {"the east table turns when in view",
       [](Game& g) {
         g.XM = 27000;
         g.XOT = 300;
       },
       {VK::T},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.TTDIR[1], 0);
         EXPECT_EQ(g.TTDIR[2], 1);
       }},
      {"neither table in view still sets the counter",
       nullptr,
       {VK::T},
       {},
       [](const Game& g, plat::Input&) {
         // With the fixture's XM neither table is in view, yet the counter is set to 11.
         EXPECT_EQ(g.TTDIR[1], 0);
         EXPECT_EQ(g.TTDIR[2], 0);
         EXPECT_EQ(g.KEYDLY, 11);
       }},
      {"a car near the table stops it",
       [](Game& g) {
         g.XM = 3000;
         g.NOTT[1] = 1;
       },
       {VK::T},
       {},
       [](const Game& g, plat::Input&) {
         EXPECT_EQ(g.TTDIR[1], 0);
         // NOTT[1] set by setup blocks the turn, and the same call clears it.
         EXPECT_EQ(g.NOTT[1], 0);  // cleared at the end of every call
       }},
      {"no turning after a crash",
       [](Game& g) {
         g.XM = 3000;
         g.CRASH = 9;
       },
       {VK::T},
       {},
       [](const Game& g, plat::Input&) { EXPECT_EQ(g.TTDIR[1], 0); }},
  });
}

TEST(Controls, EscapeLeavesPlay) {
  struct Case {
    const char* name;
    // mode and crash are set before Escape; wantMode and wantInitl are what MODE and INITL must
    // read after it.
    byte mode, crash;
    byte wantMode, wantInitl;
  } cases[] = {
      {"free play", 1, 0, 1, 0},
      {"after a crash", 2, 14, 2, 0},
      {"finished dispatcher game", 4, 0, 1, 1},
      {"finished mail game with a crash", 5, 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture p;
    Game& g = p.g;
    // Opens the window and hides the mouse so the checks can see Escape close the one and show the
    // other.
    p.gfx.graphics(g.GW, g.GH, 32, 60);
    p.input.hideMouse();
    g.MODE = c.mode;
    g.CRASH = c.crash;
    g.NSM = {0, 10, 20, 30, 40};
    g.HISTCNT = 77;
    g.SHOHLP = 1;
    g.PAUSE = 1;
    g.ShowCurs = 9;
    g.NOTT[1] = 1;
    p.hit(VK::Escape);
    Controls(g);
    EXPECT_TRUE(g.leavePlay);
    EXPECT_EQ(g.CRASH, 0);
    EXPECT_EQ(g.MODE, c.wantMode);
    EXPECT_EQ(g.INITL, c.wantInitl);
    // NSM and HISTCNT are reset only after a crash or in MODE 4 and above; those modes also return
    // to MODE 1 with INITL 1.
    const bool cleared = c.crash != 0 || c.mode >= 4;
    EXPECT_EQ(g.NSM[1], cleared ? 0 : 10);
    EXPECT_EQ(g.HISTCNT, cleared ? 0 : 77);
    EXPECT_EQ(g.SHOHLP, 0);
    EXPECT_EQ(g.PAUSE, 0);
    EXPECT_FALSE(p.gfx.graphicsOpen());
    EXPECT_TRUE(p.input.mouseVisible());
    // Nothing of the frame after the Escape runs.
    EXPECT_EQ(g.ShowCurs, 9);
    EXPECT_EQ(g.NOTT[1], 1);
  }
}

TEST(Controls, EscapeWaitsForTheTurntable) {
  PlayFixture p;
  // A turning table 2 holds off leaving play.
  p.g.TTDIR[2] = -1;
  p.hit(VK::Escape);
  Controls(p.g);
  EXPECT_FALSE(p.g.leavePlay);
  EXPECT_EQ(p.input.keyHit(VK::Escape), 0);  // the hit is consumed
}

TEST(Controls, EnginesOfTheTrainFollowWhileTheCounterRuns) {
  PlayFixture p;
  Game& g = p.g;
  // Engine 2 is in train 1 with engine 1, engine 3 is not.
  g.TRAIN[2] = 1;  // coupled into the driven train
  g.TRAIN[3] = 3;
  g.BRAKE[1] = 1;
  g.ROBO[2] = 1;
  p.hit(VK::Right);
  Controls(g);
  // The Right hit on engine 1 gives engine 2 the same throttle and brake and clears its robot
  // flag; engine 3 is left alone.
  EXPECT_EQ(g.THROT[2], 1);
  EXPECT_EQ(g.BRAKE[2], 0);
  EXPECT_EQ(g.ROBO[2], 0);
  EXPECT_EQ(g.THROT[3], 0);

  // Once the counter has run out, a change of engine 2 is no longer overwritten.
  for (int i = 0; i < 11; ++i) Controls(g);
  // Eleven calls run the counter from 11 to 0.
  EXPECT_EQ(g.KEYDLY, 0);
  g.THROT[2] = 7;
  Controls(g);
  // With the counter at 0, engine 2 is no longer copied from engine 1.
  EXPECT_EQ(g.THROT[2], 7);
}

TEST(Controls, MouseMotionShowsTheCursor) {
  PlayFixture p;
  Game& g = p.g;
  // The y of 700 lies over the side view, so the mouse step finds no coupler and resets COPLR to
  // 0.
  p.input.mouseMovedTo(0, 700);  // over the side view: no coupler there
  g.COPLR = 2;
  Controls(g);
  // Motion sets the cursor time to 59.
  EXPECT_EQ(g.ShowCurs, 59);
  EXPECT_EQ(g.COPLR, 0);

  // Without motion or button the mouse step does nothing and the cursor time runs down.
  g.COPLR = 2;
  Controls(g);
  // With no motion or button the time runs down by 1 per call.
  EXPECT_EQ(g.ShowCurs, 58);
  EXPECT_EQ(g.COPLR, 2);

  // A held button counts like motion.
  p.input.buttonPressed(1);
  Controls(g);
  // A held button sets the time back to 59 and clears COPLR, as motion does.
  EXPECT_EQ(g.ShowCurs, 59);
  EXPECT_EQ(g.COPLR, 0);
}

TEST(Controls, AKeyRefusedByItsConditionsIsStillConsumed) {
  // The key is asked first: a press the other conditions refuse is lost, not kept for later.
  struct Case {
    const char* name;
    int vk;
    std::function<void(Game&)> setup;
    std::function<void(const Game&)> unchanged;
  } cases[] = {
      {"T after a crash", VK::T,
       [](Game& g) {
         g.XM = 3000;
         g.CRASH = 9;
       },
       [](const Game& g) { EXPECT_EQ(g.TTDIR[1], 0); }},
      {"R in the mail game", VK::R, [](Game& g) { g.MODE = 3; },
       [](const Game& g) { EXPECT_EQ(g.ROBO[1], 0); }},
      {"P under the robot", VK::P, [](Game& g) { g.ROBO[1] = 1; },
       [](const Game& g) { EXPECT_EQ(g.PS[1], 100); }},
      {"Tab after a crash", VK::Tab, [](Game& g) { g.CRASH = 9; },
       [](const Game& g) { EXPECT_EQ(g.LL, 1); }},
      {"F while moving", VK::F, [](Game& g) { g.XTd[1] = 3; },
       [](const Game& g) { EXPECT_EQ(g.WATER[1], 0); }},
      {"F with steam", VK::F, [](Game& g) { g.POWER[1] = 1; },
       [](const Game& g) { EXPECT_EQ(g.WATER[1], 0); }},
      {"Up while the counter runs", VK::Up, [](Game& g) { g.KEYDLY = 2; },
       [](const Game& g) { EXPECT_EQ(g.SWUP, 0); }},
      {"H while the counter runs", VK::H, [](Game& g) { g.KEYDLY = 2; },
       [](const Game& g) { EXPECT_EQ(g.SHOHLP, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture p;
    c.setup(p.g);
    p.hit(c.vk);
    Controls(p.g);
    c.unchanged(p.g);
    EXPECT_EQ(p.input.keyHit(c.vk), 0);
  }
}

TEST(Controls, YMotionIsAskedOnlyOnFramesWithoutXMotion) {
  PlayFixture p;
  Game& g = p.g;
  // This gives x and y motion in one frame; only the x motion is read on the first call.
  p.input.mouseMovedTo(100, 700);  // x and y motion, over the side view
  Controls(g);
  EXPECT_EQ(g.ShowCurs, 59);
  // The y motion of that frame was not asked for, so the next frame still sees it.
  Controls(g);
  // The second call reads the pending y motion and sets the time to 59 again.
  EXPECT_EQ(g.ShowCurs, 59);
  Controls(g);
  // The third call has no motion left, so the time runs down to 58.
  EXPECT_EQ(g.ShowCurs, 58);
}
