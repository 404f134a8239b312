#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "../support/blank_assets.h"
#include "../support/harness.h"
#include "platform/errors.h"
#include "platform/input.h"
#include "platform/maths.h"
#include "play_fixture.h"

using plat::DrawCall;
namespace VK = plat::VK;

namespace {

// Start-up as the program does it, with the catalogue's blank pictures, on a 1280 x 800 screen,
// asking for a new game.
struct LoopFixture : Harness {
  LoopFixture() {
    MakeBlankAssets(assets, loader, mixer);
    g.GW = 1280;
    g.GH = 800;
    g.INITL = 1;
  }
  void hitKey(int vk) {
    input.keyPressed(vk);
    input.keyReleased(vk);
  }
  int count(DrawCall::Kind k) const { return static_cast<int>(gfx.find(k).size()); }
  int index(const DrawCall* c) const { return static_cast<int>(c - gfx.calls.data()); }
};

}  // namespace

TEST(StartPlay, FirstPlayOfTheRun) {
  LoopFixture f;
  Game& g = f.g;
  f.input.mouseMovedTo(3, 3);
  StartPlay(g);
  EXPECT_TRUE(f.gfx.graphicsOpen());
  EXPECT_EQ(f.gfx.width(), 1280);
  EXPECT_EQ(g.GWH, 640);
  EXPECT_EQ(g.GHH, 400);
  EXPECT_FLOAT_EQ(g.GG, 1.5f);
  EXPECT_FLOAT_EQ(g.GB, 0.375f);
  EXPECT_FALSE(f.input.mouseVisible());
  EXPECT_EQ(f.input.mouseX(), 640);
  EXPECT_EQ(f.input.mouseY(), 400);

  // The once-per-run work: signals placed, sprites grabbed, the map warmed up.
  EXPECT_EQ(g.START, 0);
  EXPECT_EQ(g.Xsg[0], -400);
  EXPECT_GT(g.Xsg[1], 0);
  EXPECT_EQ(f.count(DrawCall::Grab), 10);
  EXPECT_EQ(f.gfx.flips, 60);

  // A new game with new weather and its cells.
  EXPECT_EQ(g.INITL, 0);
  EXPECT_EQ(g.SCORE, 0);
  EXPECT_FLOAT_EQ(g.SCHED, 9.0f);
  EXPECT_GT(g.XSNR, g.XSNL);
  EXPECT_GT(g.YSNOW[16 * (g.XSNL + g.XSNR)], 0);

  EXPECT_EQ(g.RWNDCNT, 62);
  EXPECT_EQ(g.COUPLE, 4);
  EXPECT_EQ(g.SWTRN, 6);
  const plat::RenderState& s = f.gfx.state();
  EXPECT_EQ(s.clsR, 160);
  EXPECT_EQ(s.clsG, 160);
  EXPECT_EQ(s.clsB, 255);
  EXPECT_EQ(s.blend, plat::Blend::Alpha);
  EXPECT_FLOAT_EQ(s.alpha, 0.925f);

  // The sprites were drawn on a black screen cleared after the track was built.
  const auto grabs = f.gfx.find(DrawCall::Grab);
  const auto clears = f.gfx.find(DrawCall::Cls);
  ASSERT_GE(clears.size(), 2u);
  EXPECT_LT(f.index(clears[1]), f.index(grabs[0]));
  EXPECT_EQ(clears[1]->state.clsR + clears[1]->state.clsG + clears[1]->state.clsB, 0);
}

TEST(StartPlay, LaterPlaysKeepTheTrackSignalsSpritesAndWeather) {
  LoopFixture f;
  Game& g = f.g;
  StartPlay(g);
  const auto signal = g.Xsg[5];
  g.ZOOM = 1;
  g.INITL = 0;
  g.SCORE = 77;
  f.gfx.endGraphics();
  f.gfx.clear();
  f.gfx.flips = 0;
  // A saved game's zones: their cells are built on every start of play.
  g.YSMX.fill(0);
  for (int z = 40; z <= 70; ++z) g.YSMX[z] = 50;
  StartPlay(g);
  EXPECT_EQ(f.count(DrawCall::Grab), 0);
  EXPECT_EQ(f.gfx.flips, 0);
  EXPECT_EQ(g.Xsg[5], signal);
  EXPECT_EQ(g.SCORE, 77);
  EXPECT_FLOAT_EQ(g.GG, 0.85f);
  EXPECT_EQ(g.YSMX[40], 50);  // no new weather
  EXPECT_EQ(g.XSNL, 40);
  EXPECT_EQ(g.YSNOW[32 * 55], 50);
}

// The last game ended in rain at its engines. The first frame of the next play without rain at
// its engine neither plays the rain nor greys the sky: a new game with the weather off or with new
// weather that leaves WestPort dry, and the same game played on after the weather was set to clear.
TEST(StartPlay, TheFirstFrameWithoutRainKeepsNoneFromTheFrameBefore) {
  struct Case {
    const char* what;
    bool weather, newGame;
  } cases[] = {
      {"new game, weather off", false, true},
      {"new game, new weather dry at the start", true, true},
      {"the same game, weather set to clear", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopFixture f;
    Game& g = f.g;
    StartPlay(g);
    for (int k = 1; k <= 4; ++k) g.YRAN[k] = 60;
    f.mixer.pauseChannel(f.assets.Chan[9]);  // as leaving play does

    g.WEATHR = c.weather ? 1 : 0;
    if (c.weather) {
      // A clock whose weather leaves WestPort dry; most do.
      std::int32_t ms = 0;
      bool dry = false;
      for (int tries = 0; tries < 1000 && !dry; ++tries) {
        ms = tries * 7919;
        f.clock.set(ms);
        Weather(g);
        WeatherCells(g);
        dry = g.YRAIN[1820 / 8] == 0;
      }
      ASSERT_TRUE(dry) << "no weather of a thousand leaves WestPort dry";
      f.clock.set(ms);
    }
    g.INITL = c.newGame ? 1 : 0;
    StartPlay(g);
    if (c.newGame) {
      ASSERT_EQ(g.XX[g.LL], 1820);
    }
    EXPECT_EQ(g.YRAN[g.LL], 0);
    g.SHOHLP = 0;
    EXPECT_TRUE(Frame(g));
    EXPECT_TRUE(f.mixer.info(f.assets.Chan[9]).paused);
    EXPECT_EQ(f.gfx.state().clsB, Trunc(255.0 * g.LGHT));
  }
}

TEST(StartPlay, AModeThatCannotBeSetIsNotHandled) {
  LoopFixture f;
  f.gfx.failOpen = true;
  EXPECT_THROW(StartPlay(f.g), plat::RuntimeError);
}

// An end of the run asked for while play opens is heard there, in its long steps too (the first
// play of a run warms the map up for a second of paced flips, then every picture is readied): play
// is left at once, as by Escape, without the rest of the opening or a frame of play, and the run
// is to end.
TEST(StartPlay, AnEndRequestWhilePlayOpensLeavesItThereAndEndsTheRun) {
  // Asks for the end at the given flip or at the given picture readied.
  struct AskingGraphics final : plat::RecordingGraphics {
    plat::Input* input = nullptr;
    int atFlip = 0, atPrepare = 0, prepared = 0;
    void flip(plat::FlipSync sync) override {
      RecordingGraphics::flip(sync);
      if (flips == atFlip) input->requestEnd();
    }
    void prepare(const plat::Image*) override {
      if (++prepared == atPrepare) input->requestEnd();
    }
  };
  struct Case {
    const char* what;
    int atFlip, atPrepare;
    int flips, prepared;  // when play was left
  } cases[] = {
      {"warming the map up", 10, 0, 10, 0},
      {"readying the pictures", 0, 5, 60, 5},
  };
  for (const Case& c : cases) {
    LoopFixture f;
    Game& g = f.g;
    AskingGraphics gfx;
    gfx.input = &f.input;
    gfx.atFlip = c.atFlip;
    gfx.atPrepare = c.atPrepare;
    g.sys.gfx = &gfx;
    EXPECT_EQ(FullScreen(g), Screen::Terminate) << c.what;
    EXPECT_EQ(gfx.flips, c.flips) << c.what;
    EXPECT_EQ(gfx.prepared, c.prepared) << c.what;
    EXPECT_FALSE(gfx.graphicsOpen()) << c.what;
    EXPECT_TRUE(f.input.mouseVisible()) << c.what;
  }
}

TEST(Frame, SimulatesDrawsAndShowsOnePicture) {
  LoopFixture f;
  Game& g = f.g;
  StartPlay(g);
  g.SHOHLP = 0;
  f.gfx.clear();
  f.hitKey(VK::B);
  const std::int32_t before = f.clock.now();
  EXPECT_TRUE(Frame(g));
  EXPECT_EQ(g.BELLON, 1);                // Controls ran
  EXPECT_EQ(g.COUNT, 1);                 // DRAWMid ran
  EXPECT_EQ(f.clock.now() - before, 1);  // the 1 ms sleep
  ASSERT_FALSE(f.gfx.calls.empty());
  EXPECT_EQ(f.gfx.calls.front().kind, DrawCall::Cls);
  EXPECT_EQ(f.gfx.calls.back().kind, DrawCall::Flip);
  // Top view, then side view (in the band below the data bar), then the data bar.
  const auto bar = f.gfx.imagesOf(f.assets.DataBarE);
  ASSERT_EQ(bar.size(), 1u);
  int top = 0, side = 0;
  for (const DrawCall& c : f.gfx.calls) {
    if (c.kind == DrawCall::Cls || c.kind == DrawCall::Flip) continue;
    if (c.state.vpY == 0 && c.state.vpH <= 562) {
      ++top;
      EXPECT_EQ(side, 0) << "top view drawn after the side view";
    }
    if (c.state.vpY >= 612) {
      ++side;
      EXPECT_LT(f.index(&c), f.index(bar[0])) << "side view drawn after the data bar";
    }
  }
  EXPECT_GT(top, 0);
  EXPECT_GT(side, 0);
}

TEST(Frame, ARewindReplaysInsteadOfTakingTheKeys) {
  LoopFixture f;
  Game& g = f.g;
  StartPlay(g);
  g.SHOHLP = 0;
  g.RWND = 1;
  f.hitKey(VK::B);
  EXPECT_TRUE(Frame(g));
  EXPECT_EQ(g.BELLON, 0);
  EXPECT_EQ(f.input.keyHit(VK::B), 1);
  EXPECT_EQ(g.COUNT, 1);
}

TEST(Frame, EscapeLeavesBeforeAnythingElseOfTheFrame) {
  LoopFixture f;
  Game& g = f.g;
  StartPlay(g);
  g.SHOHLP = 0;
  f.gfx.clear();
  f.hitKey(VK::Escape);
  EXPECT_FALSE(Frame(g));
  EXPECT_EQ(f.count(DrawCall::Flip), 0);
  EXPECT_EQ(f.count(DrawCall::Cls), 0);
  EXPECT_EQ(g.COUNT, 0);
  EXPECT_FALSE(f.gfx.graphicsOpen());
  EXPECT_TRUE(f.input.mouseVisible());
  for (int c = 1; c <= 11; ++c) {
    if (c == 8) continue;
    EXPECT_TRUE(f.mixer.info(f.assets.Chan[c]).paused) << c;
  }

  // Play opens again where it was left.
  g.COUNT = 0;
  StartPlay(g);
  EXPECT_FALSE(g.leavePlay);
  EXPECT_TRUE(Frame(g));
}

TEST(Loop, ReturnsToTheTitleWindowOnEscape) {
  LoopFixture f;
  Game& g = f.g;
  StartPlay(g);
  g.SHOHLP = 0;
  f.hitKey(VK::Escape);
  EXPECT_EQ(LOOP(g), Screen::Title);
}

// The window manager's close request or a termination signal, arriving in any frame (a play
// frame, help, a crash's rewind, with the turntable turning, after a finished game): play is left
// as by Escape, at once, and the run is to end.
TEST(Loop, AnEndRequestLeavesPlayAsEscapeDoesAndEndsTheRun) {
  struct Case {
    const char* what;
    std::function<void(Game&)> set;
  } cases[] = {
      {"play", [](Game&) {}},
      {"help", [](Game& g) { g.SHOHLP = 1; }},
      {"rewind", [](Game& g) { g.RWND = 1; }},
      {"turntable turning", [](Game& g) { g.TTDIR[1] = 1; }},
      {"finished game", [](Game& g) { g.MODE = 4; }},
  };
  for (const Case& c : cases) {
    LoopFixture f;
    Game& g = f.g;
    StartPlay(g);
    g.SHOHLP = 0;
    EXPECT_TRUE(Frame(g)) << c.what;
    c.set(g);
    f.input.requestEnd();
    f.gfx.clear();
    EXPECT_EQ(LOOP(g), Screen::Terminate) << c.what;
    EXPECT_EQ(f.count(DrawCall::Flip), 0) << c.what;
    EXPECT_FALSE(f.gfx.graphicsOpen()) << c.what;
    EXPECT_TRUE(f.input.mouseVisible()) << c.what;
    EXPECT_EQ(g.SHOHLP, 0) << c.what;
    EXPECT_EQ(g.MODE, 1) << c.what;
  }
}

TEST(HelpPause, DrawsTheHelpPictureWithItsBlinkingBar) {
  LoopFixture f;
  Game& g = f.g;
  StartPlay(g);
  g.SHOHLP = 1;
  g.HLPCNT = 10;
  f.gfx.clear();
  const std::int32_t before = f.clock.now();
  EXPECT_TRUE(Frame(g));
  EXPECT_EQ(g.COUNT, 0);  // no frame clock while help is shown
  EXPECT_EQ(g.HLPCNT, 11);
  EXPECT_EQ(f.clock.now() - before, 12 + 1);

  ASSERT_EQ(f.gfx.calls.size(), 4u);  // clear, picture, bar, flip
  const DrawCall& cls = f.gfx.calls[0];
  EXPECT_EQ(cls.kind, DrawCall::Cls);
  EXPECT_EQ(cls.state.vpW, 1280);
  EXPECT_EQ(cls.state.vpH, 800);
  EXPECT_EQ(cls.state.clsB, 255);
  const DrawCall& pict = f.gfx.calls[1];
  EXPECT_EQ(pict.image, f.assets.HelpPict);
  EXPECT_FLOAT_EQ(pict.x, 0);
  EXPECT_FLOAT_EQ(pict.y, 0);
  EXPECT_EQ(pict.state.blend, plat::Blend::Solid);
  EXPECT_EQ(pict.state.r, 208);
  EXPECT_FLOAT_EQ(pict.state.zoom, 1280 * 0.75f / 1024);
  EXPECT_FLOAT_EQ(pict.state.focusX, 640);
  EXPECT_FLOAT_EQ(pict.state.focusY, 400);
  EXPECT_FLOAT_EQ(pict.state.originX, 0);
  EXPECT_FLOAT_EQ(pict.state.scaleX, 1);
  const DrawCall& bar = f.gfx.calls[2];
  EXPECT_EQ(bar.kind, DrawCall::Line);
  EXPECT_FLOAT_EQ(bar.x, 198);
  EXPECT_FLOAT_EQ(bar.y, 317.5f);
  EXPECT_FLOAT_EQ(bar.w, 218);
  EXPECT_FLOAT_EQ(bar.h, 317.5f);
  EXPECT_EQ(bar.state.blend, plat::Blend::Alpha);
  EXPECT_FLOAT_EQ(bar.state.alpha, static_cast<float>(SinD(50)));
  EXPECT_EQ(bar.state.r + bar.state.g + bar.state.b, 765);
  EXPECT_FLOAT_EQ(bar.state.lineWidth, 7);
  for (int c = 1; c <= 11; ++c) {
    if (c == 8) continue;
    EXPECT_TRUE(f.mixer.info(f.assets.Chan[c]).paused) << c;
  }
  EXPECT_EQ(g.SHOHLP, 1);
}

TEST(HelpPause, TheBarShowsOnlyInTheFirstHalfOfItsPeriod) {
  LoopFixture f;
  Game& g = f.g;
  StartPlay(g);
  g.SHOHLP = 1;
  for (int n : {0, 1, 35, 36, 37, 71, 72, 73}) {
    SCOPED_TRACE(n);
    g.HLPCNT = n;
    f.gfx.clear();
    HelpPause(g);
    const DrawCall& bar = *f.gfx.find(DrawCall::Line).at(0);
    const bool visible = bar.state.alpha > 1e-6f;
    EXPECT_EQ(visible, n % 72 >= 1 && n % 72 <= 35);
    // The picture is drawn in Solid blend, which shows it whatever alpha the bar left.
    EXPECT_EQ(f.gfx.imagesOf(f.assets.HelpPict).at(0)->state.blend, plat::Blend::Solid);
  }
}

TEST(HelpPause, KeysAreTestedInOrderAndStopAtTheFirstHit) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool closes;
    std::vector<int> leftOver;
  } cases[] = {
      {"H", {VK::H}, true, {}},
      {"F1", {VK::F1}, true, {}},
      {"Escape", {VK::Escape}, true, {}},
      {"H and Escape: the Escape stays for Controls", {VK::H, VK::Escape}, true, {VK::Escape}},
      {"F1 and Escape", {VK::F1, VK::Escape}, true, {VK::Escape}},
      {"another key", {VK::Space}, false, {VK::Space}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture f;
    Game& g = f.g;
    g.SHOHLP = 1;
    for (int vk : c.keys) f.hit(vk);
    HelpPause(g);
    EXPECT_EQ(g.SHOHLP, c.closes ? 0 : 1);
    for (int vk : c.leftOver) EXPECT_EQ(f.input.keyHit(vk), 1) << vk;
  }
}

TEST(HelpPause, TheFirstPlayFrameAfterHelpDrawsTheMap) {
  // The map tiles are drawn in mask blend with the alpha the frame inherits; the blinking bar's
  // alpha must not be left to them, whatever phase it was in when help closed.
  for (int n : {10, 40, 72}) {
    SCOPED_TRACE(n);
    LoopFixture f;
    Game& g = f.g;
    StartPlay(g);
    g.SHOHLP = 1;
    g.HLPCNT = n;
    EXPECT_TRUE(Frame(g));
    g.SHOHLP = 0;
    f.gfx.clear();
    EXPECT_TRUE(Frame(g));
    const auto tiles = f.gfx.imagesOf(f.assets.BKTK);
    ASSERT_FALSE(tiles.empty());
    for (const DrawCall* t : tiles) {
      EXPECT_EQ(t->state.blend, plat::Blend::Mask);
      EXPECT_FLOAT_EQ(t->state.alpha, 0.925f) << "tile " << t->frame;
    }
  }
}

TEST(Finish, StopsTheSoundsShowsTheMouseAndEndsWithStatusZero) {
  LoopFixture f;
  Game& g = f.g;
  f.mixer.resumeChannel(f.assets.Chan[9]);
  f.input.hideMouse();
  try {
    Finish(g);
    FAIL() << "Finish returned";
  } catch (const ExitRequest& e) {
    EXPECT_EQ(e.status, 0);
  }
  for (int c = 1; c <= 11; ++c) EXPECT_FALSE(f.mixer.channelPlaying(f.assets.Chan[c])) << c;
  EXPECT_EQ(f.mixer.info(f.assets.Chan[9]).sound, nullptr);
  EXPECT_TRUE(f.input.mouseVisible());
}
