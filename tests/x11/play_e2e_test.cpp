// The built program on a real X server: it opens on the title window, PLAY starts play, which
// draws the play screen with its data bar and drives off when Right is pressed; Escape goes back
// to the title window, whose QUIT leads to the quit dialog, whose YES saves and ends with status
// 0. Needs an X server of 1920 x 1080 (xvfb-run -a -s "-screen 0 1920x1080x24"), xdotool and
// ImageMagick's import.
#include "tests/x11/e2e_support.h"

using namespace e2e;

namespace {

struct E2E : E2EBase {
  plat::Decoded bar;     // the free-play data-bar picture
  plat::Decoded banner;  // the title window's banner

  void SetUp() override {
    E2EBase::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(ReadPicture(fs::path(LK_SOURCE_DIR) / "Grafix/DataBarX.png", bar));
    ASSERT_TRUE(ReadPicture(fs::path(LK_SOURCE_DIR) / "Grafix/LK4Title.png", banner));
  }

  // Share of the bar picture's opaque pixels that the screen shows within a small tolerance.
  // The bar lies at 1:1 on a 1920 x 1080 screen at zoom step 4: its top at int(1.5 x 540 x
  // 0.9375) = 759.
  double barMatch(const plat::Decoded& s) const {
    if (s.width != 1920 || s.height != 1080) return 0;
    long opaque = 0, same = 0;
    for (int y = 2; y < 64; ++y)
      for (int x = 0; x < 1920; ++x) {
        const std::uint8_t* b = Px(bar, x, y);
        if (b[3] < 200) continue;
        ++opaque;
        const std::uint8_t* p = Px(s, x, 759 + y);
        if (std::abs(p[0] - b[0]) < 40 && std::abs(p[1] - b[1]) < 40 && std::abs(p[2] - b[2]) < 40)
          ++same;
      }
    return opaque ? static_cast<double>(same) / opaque : 0;
  }
};

// Share of the banner's pixels that the title window at `w` shows: the picture centred in the
// window's top 1000 x 120 panel.
double BannerMatch(const plat::Decoded& s, const plat::Decoded& banner, Rect w) {
  const int ox = w.x + (1000 - banner.width) / 2, oy = w.y + (120 - banner.height) / 2;
  long all = 0, same = 0;
  for (int y = 0; y < banner.height; ++y)
    for (int x = 0; x < banner.width; ++x) {
      const int sx = ox + x, sy = oy + y;
      if (sy < w.y || sy >= w.y + 120 || sx < 0 || sy < 0 || sx >= s.width || sy >= s.height)
        continue;
      const std::uint8_t *b = Px(banner, x, y), *p = Px(s, sx, sy);
      ++all;
      if (std::abs(p[0] - b[0]) < 24 && std::abs(p[1] - b[1]) < 24 && std::abs(p[2] - b[2]) < 24)
        ++same;
    }
  return all ? static_cast<double>(same) / all : 0;
}

// Pixels that differ between two screenshots in a rectangle.
int Changed(const plat::Decoded& a, const plat::Decoded& b, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const std::uint8_t *p = Px(a, x, y), *q = Px(b, x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++n;
    }
  return n;
}

}  // namespace

TEST_F(E2E, TitleIntoPlayDrivesOffBackToTitleAndQuits) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitized program draws about two frames a second: a key's pause after a notch then
  // lasts seconds, and the Escape pressed within it is refused, as a player's would be.
  GTEST_SKIP() << "needs the program at play speed, not the sanitized build";
#endif
  Program game(exe, dir);
  ASSERT_TRUE(game.started());

  // The title window, 1000 x 576, with its banner; PLAY at (853, 488, 115, 30) in it.
  Rect title = AwaitWindow("^Larkhaven$", 1000, 576);
  ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
  plat::Decoded t;
  const auto bannerShown = [&] { return shot(t) && BannerMatch(t, banner, title) > 0.9; };
  EXPECT_TRUE(Await(bannerShown, 20000, 200)) << BannerMatch(t, banner, title);
  Click(title.x + 853 + 57, title.y + 488 + 15);
  Shell("xdotool mousemove 960 300");

  // A first game opens with the help overlay (cleared in the light-blue start colour around
  // the picture); H closes it. Then the play screen with its data bar.
  plat::Decoded before;
  bool helpClosed = false, seen = false;
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  while (!seen && Clock::now() < deadline && game.running()) {
    Sleep(500);
    plat::Decoded s;
    if (!shot(s) || s.width != 1920) continue;
    const std::uint8_t* corner = Px(s, 5, 5);
    if (!helpClosed && corner[0] == 160 && corner[1] == 160 && corner[2] == 255) {
      ASSERT_TRUE(AwaitKeyboard("Larkhaven", 1920, 1080)) << "the play window has no keyboard";
      Shell("xdotool key h");
      helpClosed = true;
      continue;
    }
    if (barMatch(s) > 0.6) {
      seen = true;
      before = s;
    }
  }
  ASSERT_TRUE(seen) << "no data bar on the screen; program output:\n" << game.log();

  // Five notches forward, each after the key-repeat pause.
  for (int i = 0; i < 5; ++i) {
    Shell("xdotool key Right");
    Sleep(400);
  }
  // The throttle figure at bar x 153 and the speed figure at bar x 334, from the screen centre.
  // Looked at until both change: on a slow machine the game runs few frames a second, and its
  // time runs slower still there.
  plat::Decoded after;
  const auto throttle = [&] { return Changed(before, after, 960 + 150, 784, 80, 38); };
  const auto speed = [&] { return Changed(before, after, 960 + 331, 784, 80, 38); };
  const auto driven = Clock::now() + std::chrono::seconds(120);
  do {
    Sleep(1000);
    ASSERT_TRUE(shot(after));
  } while ((throttle() <= 20 || speed() <= 20) && Clock::now() < driven && game.running());
  EXPECT_GT(barMatch(after), 0.6);
  EXPECT_GT(throttle(), 20) << "throttle gauge unchanged";
  EXPECT_GT(speed(), 20) << "speed gauge unchanged";

  // Escape: back to the title window, and the play screen is gone.
  const auto escapeToTitle = [&](const char* play) {
    ASSERT_TRUE(AwaitKeyboard("Larkhaven", 1920, 1080)) << "the play window has no keyboard";
    Shell("xdotool key Escape");
    title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
    ASSERT_TRUE(title.found()) << "no title window after " << play << "; program output:\n"
                               << game.log();
    EXPECT_TRUE(Await(bannerShown, 20000, 200)) << BannerMatch(t, banner, title);
    EXPECT_EQ(Windows("^Larkhaven$").size(), 1u);
  };
  ASSERT_NO_FATAL_FAILURE(escapeToTitle("the first play"));

  // PLAY again: the play screen comes back with its data bar and takes the keys, Escape among
  // them, which leaves it for the title window once more.
  Click(title.x + 853 + 57, title.y + 488 + 15);
  Shell("xdotool mousemove 960 300");
  bool again = false;
  const auto replay = Clock::now() + std::chrono::seconds(60);
  while (!again && Clock::now() < replay && game.running()) {
    Sleep(300);
    plat::Decoded s;
    again = shot(s) && s.width == 1920 && barMatch(s) > 0.6;
  }
  ASSERT_TRUE(again) << "no data bar in the second play; program output:\n" << game.log();
  ASSERT_NO_FATAL_FAILURE(escapeToTitle("the second play"));

  // QUIT opens the quit dialog, 400 x 200, whose YES saves the game and ends the program.
  Click(title.x + 715 + 57, title.y + 488 + 15);
  const Rect dialog = AwaitWindow("^$", 400, 200);
  ASSERT_TRUE(dialog.found()) << "no quit dialog; program output:\n" << game.log();
  EXPECT_TRUE(Windows("^Larkhaven$").empty());
  Click(dialog.x + 280 + 50, dialog.y + 138 + 15);
  EXPECT_EQ(game.waitExit(15000), 0) << game.log();
  EXPECT_EQ(fs::file_size(dir / "config/Quillfen/LK4prefsD"), 3150u);
}

// A logout (SIGTERM), Ctrl+C in a terminal (SIGINT), a closed terminal (SIGHUP) or the window
// manager's close request while the game is in play: play ends, the game is saved because
// save-on-quit is set, and the program ends with status 0.
TEST_F(E2E, TerminationDuringPlaySavesAndEnds) {
  const char* ways[] = {"SIGTERM", "SIGINT", "SIGHUP", "close request"};
  const int signals[] = {SIGTERM, SIGINT, SIGHUP, 0};
  for (int way = 0; way < 4; ++way) {
    SCOPED_TRACE(ways[way]);
    // The default settings with save-on-quit set, no game saved yet.
    ASSERT_TRUE(WritePrefs(dir, "default-settings", {{kSaveOnQuit, 1}}));
    Program game(exe, dir);
    ASSERT_TRUE(game.started());
    const Rect title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
    ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
    ASSERT_TRUE(startPlay(game, title)) << "play never showed; program output:\n" << game.log();

    if (signals[way]) {
      game.signal(signals[way]);
    } else {
      ASSERT_TRUE(SendDeleteRequest("Larkhaven", 1920, 1080));
    }
    EXPECT_EQ(game.waitExit(30000), 0) << game.log();
    const std::vector<std::uint8_t> saved = ReadPrefs(dir);
    ASSERT_EQ(saved.size(), 3150u);
    EXPECT_EQ(saved[kSaveOnQuit], 1);
    EXPECT_EQ(saved[kNewGame], 0);    // the game played goes on next time
    EXPECT_GE(IntAt(saved, kXM), 1);  // a game was saved
    EXPECT_TRUE(Windows("^Larkhaven$").empty());
  }
}

// A failure that ends the program at start-up, here a video driver that cannot start, is said
// on standard error and, since a player who started the game from a menu never sees that, in a
// message window that stays until it is closed; the program then ends with status 1.
TEST_F(E2E, AStartUpFailureIsShownInAMessageWindow) {
  Program game(exe, dir, "none-such");
  ASSERT_TRUE(game.started());
  std::vector<Rect> shown;
  for (auto end = Clock::now() + std::chrono::seconds(60);
       shown.empty() && game.running() && Clock::now() < end;)
    if ((shown = Windows("^Larkhaven$")).empty()) Sleep(200);
  ASSERT_FALSE(shown.empty()) << "no message window; program output:\n" << game.log();
  EXPECT_LT(shown[0].w, 1000);  // not the title window
  Sleep(1000);
  EXPECT_TRUE(game.running()) << "the window did not wait to be read";
  ASSERT_TRUE(PressReturnIn(shown[0])) << "no keyboard";
  EXPECT_EQ(game.waitExit(10000), 1) << game.log();
  // What failed, and what the player can do about it.
  EXPECT_NE(game.log().find("Larkhaven: Unable to set display mode: OpenGL 3.3 could not be "
                            "started (none-such not available). Install the graphics driver"),
            std::string::npos)
      << game.log();
  EXPECT_NE(game.log().find("libgl1-mesa-dri"), std::string::npos) << game.log();
  EXPECT_TRUE(Windows("^Larkhaven$").empty());
}
