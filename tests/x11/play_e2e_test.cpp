// The built program on a real X server: it opens on the title window, PLAY starts play, which
// draws the play screen with its data bar and drives off when Right is pressed; Escape goes back
// to the title window, whose QUIT leads to the quit dialog, whose YES saves and ends with status
// 0. Needs an X server of 1920 x 1080 (xvfb-run -a -s "-screen 0 1920x1080x24"), xdotool and
// ImageMagick's import.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/image.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#undef Status
#undef None

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool ReadPicture(const fs::path& file, plat::Decoded& out) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return !bytes.empty() && plat::DecodePicture(bytes.data(), bytes.size(), out);
}

const std::uint8_t* Px(const plat::Decoded& p, int x, int y) {
  return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
}

bool Shell(const std::string& cmd) {
  return std::system(cmd.c_str()) == 0;
}

struct Rect {
  int x = -1, y = -1, w = 0, h = 0;
  bool found() const { return x >= 0; }
};

// The visible windows whose name matches `name` (a regular expression), with the place of their
// client area on the screen. Under a window manager xdotool's own geometry counts the frame's
// offset twice; the X server's translation to the root window does not.
std::vector<Rect> Windows(const std::string& name) {
  std::vector<Rect> out;
  Display* x = XOpenDisplay(nullptr);
  FILE* p = popen(("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null").c_str(), "r");
  if (x && p) {
    // A window may close between the search and the question: its error is not fatal here.
    const auto keep = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    unsigned long id = 0;
    while (std::fscanf(p, "%lu", &id) == 1) {
      XWindowAttributes a;
      Window child;
      Rect r;
      if (XGetWindowAttributes(x, id, &a) &&
          XTranslateCoordinates(x, id, a.root, 0, 0, &r.x, &r.y, &child)) {
        r.w = a.width;
        r.h = a.height;
        out.push_back(r);
      }
    }
    XSync(x, False);
    XSetErrorHandler(keep);
  }
  if (p) pclose(p);
  if (x) XCloseDisplay(x);
  return out;
}

Rect FindWindow(const std::string& name, int w, int h) {
  for (const Rect& r : Windows(name))
    if (r.w == w && r.h == h) return r;
  return {};
}

// Waits for a window of the given name and size.
Rect AwaitWindow(const std::string& name, int w, int h, int ms = 20000) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  Rect r;
  while (!(r = FindWindow(name, w, h)).found() && Clock::now() < end) Sleep(200);
  return r;
}

void Click(int x, int y) {
  Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// The program under test, started with the X video driver (or `video`) and a private preference
// folder.
class Program {
 public:
  Program(const fs::path& exe, const fs::path& dir, const std::string& video = "x11")
      : log_(dir / "larkhaven.log") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("SDL_VIDEODRIVER=", 0) == 0 || v.rfind("XDG_CONFIG_HOME=", 0) == 0) continue;
      env.push_back(v);
    }
    env.push_back("SDL_VIDEODRIVER=" + video);
    env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = exe.string();
    char* argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    started_ = posix_spawn(&pid_, path.c_str(), &fa, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Program() {
    if (running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return started_; }
  bool running() {
    if (!started_ || exited_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = status;
    }
    return !exited_;
  }
  // The exit status, or -1 when it did not end within `ms`.
  int waitExit(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (running() && Clock::now() < end) Sleep(50);
    if (!exited_) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  void signal(int sig) {
    if (running()) kill(pid_, sig);
  }
  std::string log() const {
    std::ifstream in(log_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  fs::path log_;
  pid_t pid_ = 0;
  bool started_ = false, exited_ = false;
  int status_ = 0;
};

struct E2E : testing::Test {
  fs::path dir, exe;
  plat::Decoded bar;     // the free-play data-bar picture
  plat::Decoded banner;  // the title window's banner
  int shots = 0;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    char tmpl[] = "/tmp/lk_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    exe = fs::read_symlink("/proc/self/exe").parent_path() / "larkhaven";
    ASSERT_TRUE(fs::exists(exe)) << exe;
    ASSERT_TRUE(ReadPicture(fs::path(LK_SOURCE_DIR) / "Grafix/DataBarX.png", bar));
    ASSERT_TRUE(ReadPicture(fs::path(LK_SOURCE_DIR) / "Grafix/LK4Title.png", banner));
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  bool shot(plat::Decoded& out) {
    const fs::path file = dir / ("shot" + std::to_string(shots++) + ".png");
    return Shell("import -window root " + file.string() + " 2>/dev/null") && ReadPicture(file, out);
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
  Sleep(500);
  plat::Decoded t;
  ASSERT_TRUE(shot(t));
  EXPECT_GT(BannerMatch(t, banner, title), 0.9);
  Click(title.x + 853 + 57, title.y + 488 + 15);
  Shell("xdotool mousemove 960 300");

  // A first game opens with the help overlay (cleared in the light-blue start colour around
  // the picture); H closes it. Then the play screen with its data bar.
  plat::Decoded before;
  bool helpClosed = false, seen = false;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!seen && Clock::now() < deadline && game.running()) {
    Sleep(500);
    plat::Decoded s;
    if (!shot(s) || s.width != 1920) continue;
    const std::uint8_t* corner = Px(s, 5, 5);
    if (!helpClosed && corner[0] == 160 && corner[1] == 160 && corner[2] == 255) {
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
  const auto driven = Clock::now() + std::chrono::seconds(60);
  do {
    Sleep(1000);
    ASSERT_TRUE(shot(after));
  } while ((throttle() <= 20 || speed() <= 20) && Clock::now() < driven && game.running());
  EXPECT_GT(barMatch(after), 0.6);
  EXPECT_GT(throttle(), 20) << "throttle gauge unchanged";
  EXPECT_GT(speed(), 20) << "speed gauge unchanged";

  // Escape: back to the title window, and the play screen is gone.
  const auto escapeToTitle = [&](const char* play) {
    Shell("xdotool key Escape");
    title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
    ASSERT_TRUE(title.found()) << "no title window after " << play << "; program output:\n"
                               << game.log();
    Sleep(500);
    ASSERT_TRUE(shot(t));
    EXPECT_GT(BannerMatch(t, banner, title), 0.9);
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
  Sleep(300);
  Click(dialog.x + 280 + 50, dialog.y + 138 + 15);
  EXPECT_EQ(game.waitExit(15000), 0) << game.log();
  EXPECT_EQ(fs::file_size(dir / "config/Quillfen/LK4prefsD"), 3150u);
}

namespace {

// The client window named `name` of the given size below `w`, or 0. A window manager puts each
// client into a frame of its own, so the search goes down the whole tree. The name is compared as
// bytes: SDL sets it as UTF-8, which xdotool's search by name does not find.
Window FindClient(Display* d, Window w, const char* name, int width, int height) {
  XTextProperty title{};
  XWindowAttributes a;
  const bool named = XGetWMName(d, w, &title) && title.value && title.nitems == std::strlen(name) &&
                     std::memcmp(title.value, name, title.nitems) == 0;
  if (title.value) XFree(title.value);
  if (named && XGetWindowAttributes(d, w, &a) && a.width == width && a.height == height &&
      a.map_state == IsViewable)
    return w;
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned n = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n))
    for (unsigned i = 0; i < n && !found; ++i)
      found = FindClient(d, children[i], name, width, height);
  if (children) XFree(children);
  return found;
}

// What a window manager sends a program when the player clicks a window's close box.
bool SendDeleteRequest(const char* name, int width, int height) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const Window target = FindClient(d, DefaultRootWindow(d), name, width, height);
  bool sent = false;
  if (target) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    sent = XSendEvent(d, target, False, NoEventMask, &e) != 0;
    XFlush(d);
  }
  XCloseDisplay(d);
  return sent;
}

std::int32_t IntAt(const std::vector<std::uint8_t>& f, std::size_t off) {
  return static_cast<std::int32_t>(f[off] | f[off + 1] << 8 | f[off + 2] << 16 |
                                   std::uint32_t(f[off + 3]) << 24);
}

}  // namespace

// A logout (SIGTERM), Ctrl+C in a terminal (SIGINT) or the window manager's close request while
// the game is in play: play ends, the game is saved because save-on-quit is set, and the program
// ends with status 0.
TEST_F(E2E, TerminationDuringPlaySavesAndEnds) {
  const char* ways[] = {"SIGTERM", "SIGINT", "close request"};
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(ways[way]);
    // The default settings with save-on-quit set, no game saved yet.
    const fs::path file = dir / "config/Quillfen/LK4prefsD";
    fs::create_directories(file.parent_path());
    {
      std::ifstream in(fs::path(LK_SOURCE_DIR) / "fuzz/corpus/default-settings", std::ios::binary);
      std::vector<char> prefs((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      ASSERT_EQ(prefs.size(), 3150u);
      prefs[18] = 1;  // SAVEQT
      std::ofstream(file, std::ios::binary).write(prefs.data(), prefs.size());
    }

    Program game(exe, dir);
    ASSERT_TRUE(game.started());
    const Rect title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
    ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
    Sleep(500);
    Click(title.x + 853 + 57, title.y + 488 + 15);
    // In play once frames come: a first game opens on the help picture over the light blue.
    bool playing = false;
    for (auto end = Clock::now() + std::chrono::seconds(120);
         !playing && Clock::now() < end && game.running();) {
      Sleep(500);
      plat::Decoded s;
      if (!shot(s) || s.width != 1920) continue;
      const std::uint8_t* corner = Px(s, 5, 5);
      playing = corner[0] == 160 && corner[1] == 160 && corner[2] == 255;
    }
    ASSERT_TRUE(playing) << "play never showed; program output:\n" << game.log();

    if (way == 2) {
      ASSERT_TRUE(SendDeleteRequest("Larkhaven", 1920, 1080));
    } else {
      game.signal(way == 0 ? SIGTERM : SIGINT);
    }
    EXPECT_EQ(game.waitExit(30000), 0) << game.log();
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> saved((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    ASSERT_EQ(saved.size(), 3150u);
    EXPECT_EQ(saved[18], 1);           // SAVEQT
    EXPECT_EQ(saved[78], 0);           // INITL: the game played goes on next time
    EXPECT_GE(IntAt(saved, 3134), 1);  // XM: a game was saved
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
  // Its OK has the keyboard; with no window manager the keys go where the pointer is.
  Shell("xdotool mousemove " + std::to_string(shown[0].x + shown[0].w / 2) + " " +
        std::to_string(shown[0].y + shown[0].h / 2));
  Sleep(300);
  Shell("xdotool key Return");
  EXPECT_EQ(game.waitExit(10000), 1) << game.log();
  EXPECT_NE(game.log().find("Larkhaven: Unable to set display mode\n"), std::string::npos)
      << game.log();
  EXPECT_TRUE(Windows("^Larkhaven$").empty());
}
