// Every way the built program can be ended from outside keeps what the player asked to keep: a
// termination signal in any window, while play opens or while a save is written, the X server
// going away, a window destroyed by another client. The runs that end have save-on-quit set, so
// each of them must save before the end, unless the player's own save is the last.
#include <spawn.h>

#include <algorithm>
#include <functional>

#include "tests/x11/e2e_support.h"

using namespace e2e;

namespace {

// An X server of its own, made the test's DISPLAY while it lives, so that it can be killed under
// the program without taking the test's with it.
class OwnXServer {
 public:
  OwnXServer() {
    if (const char* d = std::getenv("DISPLAY")) saved_ = d;
    for (int n = 91; n < 160 && pid_ <= 0; ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      const std::string name = ":" + std::to_string(n);
      std::string exe = "Xvfb", screen = "-screen", size = "1920x1080x24", zero = "0",
                  tcp = "-nolisten", proto = "tcp", display = name;
      char* argv[] = {exe.data(),  display.data(), screen.data(), zero.data(),
                      size.data(), tcp.data(),     proto.data(),  nullptr};
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
      pid_t pid = 0;
      const bool spawned = posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv, environ) == 0;
      posix_spawn_file_actions_destroy(&fa);
      if (!spawned) return;
      // Up once its socket is there; gone at once when another server took the number first.
      bool gone = false;
      Await([&] { return (gone = waitpid(pid, nullptr, WNOHANG) == pid) || fs::exists(socket); },
            30000);
      if (gone || !fs::exists(socket)) {
        if (!gone) {
          ::kill(pid, SIGKILL);
          waitpid(pid, nullptr, 0);
        }
        continue;
      }
      pid_ = pid;
      setenv("DISPLAY", name.c_str(), 1);
    }
  }
  ~OwnXServer() {
    end();
    if (saved_.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", saved_.c_str(), 1);
  }
  bool up() const { return pid_ > 0; }
  // The server ends as at the end of a session.
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  std::string saved_;
};

// Destroys the client window `name` of the given size as another client may (xdotool
// windowclose does this).
bool DestroyWindow(const char* name, int width, int height) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const Window target = FindClient(d, DefaultRootWindow(d), name, width, height);
  if (target) XDestroyWindow(d, target);
  XSync(d, False);
  XCloseDisplay(d);
  return target != 0;
}

using Ending = E2EBase;

// A game saved before, with save-on-quit set and the first car's speed not zero: the game's own
// reading of the file stops every car, so a file that says 0 there now was written by this run.
bool WriteSavedGame(const fs::path& dir, std::uint8_t mode) {
  return WritePrefs(dir, "played-free-play",
                    {{kSaveOnQuit, 1}, {kNewGame, 0}, {kMode, mode}, {kSpeedOfCar1, 7}});
}

void ExpectSavedByThisRun(const fs::path& dir) {
  const std::vector<std::uint8_t> f = ReadPrefs(dir);
  ASSERT_EQ(f.size(), 3150u);
  EXPECT_EQ(IntAt(f, kSpeedOfCar1), 0) << "the file was not written";
  EXPECT_EQ(IntAt(f, kXM), 2451) << "not the game that was saved before";
}

}  // namespace

// A termination signal while a window other than the title window is open ends the program as
// the title window ends it on application terminate: the game is saved first, and the program
// ends by itself, not by the guard that ends a run which did not end when asked to.
TEST_F(Ending, ATerminationSignalInAnyWindowSavesAndEnds) {
  struct Case {
    const char* what;
    std::uint8_t mode;  // which mode window the mode button opens
    int buttonX, buttonY;
    const char* window;
    int w, h;
    int signal;
  } cases[] = {
      {"Options", 1, 163, 488, "^LK4 Options$", 1000, 576, SIGTERM},
      {"Screen", 1, 25, 488, "^$", 700, 576, SIGINT},
      {"Setup", 1, 301, 488, "^LK4 Setup$", 1000, 576, SIGHUP},
      {"Dispatcher", 2, 301, 488, "^LK4 Dispatcher$", 1000, 576, SIGTERM},
      {"MailTrain", 3, 301, 488, "^LK4 MailTrain$", 1000, 576, SIGTERM},
      {"Help", 1, 853, 182, "^Help Text$", 842, 0, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteSavedGame(dir, c.mode));
    Program game(exe, dir);
    ASSERT_TRUE(game.started());
    const Rect title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
    ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
    Click(title.x + c.buttonX + 57, title.y + c.buttonY + 15);
    Rect w;
    for (auto end = Clock::now() + std::chrono::seconds(30); !w.found() && Clock::now() < end;) {
      for (const Rect& r : Windows(c.window))
        if (r.w == c.w && (c.h == 0 || r.h == c.h)) w = r;
      if (!w.found()) Sleep(200);
    }
    ASSERT_TRUE(w.found()) << "the window did not open; program output:\n" << game.log();
    game.signal(c.signal);
    EXPECT_EQ(game.waitExit(30000), 0) << game.log();
    EXPECT_EQ(game.log().find("did not end when asked"), std::string::npos) << game.log();
    ExpectSavedByThisRun(dir);
    fs::remove_all(dir / "config");
  }
}

// The X server goes away (the session ends, the connection breaks) at the title window and in
// play: the program saves and ends, as on a termination request.
TEST_F(Ending, LosingTheDisplaySavesAndEnds) {
  for (bool inPlay : {false, true}) {
    SCOPED_TRACE(inPlay ? "in play" : "at the title window");
    OwnXServer x;
    ASSERT_TRUE(x.up()) << "no X server of its own";
    ASSERT_TRUE(inPlay ? WritePrefs(dir, "default-settings", {{kSaveOnQuit, 1}})
                       : WriteSavedGame(dir, 1));
    Program game(exe, dir);
    ASSERT_TRUE(game.started());
    const Rect title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
    ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
    if (inPlay) {
      ASSERT_TRUE(startPlay(game, title)) << "no play; output:\n" << game.log();
    }
    x.end();
    EXPECT_EQ(game.waitExit(30000), 0) << game.log();
    EXPECT_NE(game.log().find("Larkhaven: the connection to the display was lost\n"),
              std::string::npos)
        << game.log();
    if (inPlay) {
      const std::vector<std::uint8_t> f = ReadPrefs(dir);
      ASSERT_EQ(f.size(), 3150u);
      EXPECT_GE(IntAt(f, kXM), 1) << "the game played was not saved";
    } else {
      ExpectSavedByThisRun(dir);
    }
    fs::remove_all(dir / "config");
  }
}

// Another client destroys the play window: that is a close request, and the program saves and
// ends instead of drawing on into nothing or hanging on its way out.
TEST_F(Ending, APlayWindowDestroyedByAnotherClientSavesAndEnds) {
  ASSERT_TRUE(WritePrefs(dir, "default-settings", {{kSaveOnQuit, 1}}));
  Program game(exe, dir);
  ASSERT_TRUE(game.started());
  const Rect title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
  ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
  ASSERT_TRUE(startPlay(game, title)) << "no play; output:\n" << game.log();
  ASSERT_TRUE(DestroyWindow("Larkhaven", 1920, 1080));
  EXPECT_EQ(game.waitExit(30000), 0) << game.log();
  const std::vector<std::uint8_t> f = ReadPrefs(dir);
  ASSERT_EQ(f.size(), 3150u);
  EXPECT_GE(IntAt(f, kXM), 1) << "the game played was not saved";
  EXPECT_TRUE(Windows("^Larkhaven$").empty());
}

// A save the player asked for takes longer than the guard's grace (a slow disk) and a termination
// request comes while it is written: the save is not cut off, no save runs beside it, and the run
// ends with its status once it has ended, leaving no temporary file. The slow disk holds the save
// until the request has been sent and takes its whole time after that, so that the guard always
// wakes while the save is under way. A save that then fails says why before the run ends, and the
// file keeps what it held.
TEST_F(Ending, ASaveThePlayerAskedForEndsThoughATerminationComesDuringIt) {
  const fs::path slowDisk = exe.parent_path() / "liblk_slow_fsync.so";
  ASSERT_TRUE(fs::exists(slowDisk)) << slowDisk;
  const auto click = [](Rect w, int x, int y) { Click(w.x + x, w.y + y); };
  const auto yes = [&](Rect title) {
    click(title, 715 + 57, 488 + 15);  // QUIT
    const Rect dialog = AwaitWindow("^$", 400, 200);
    click(dialog, 280 + 50, 138 + 15);  // YES
    return dialog.found();
  };
  struct Case {
    const char* what;
    std::uint8_t saveOnQuit;
    std::function<bool(Rect title)> save;  // what the player does to save
    bool diskFails;
  } cases[] = {
      {"YES in the quit dialog", 0, yes, false},
      {"QUIT with save on quit", 1,
       [&](Rect title) {
         click(title, 715 + 57, 488 + 15);
         return true;
       },
       false},
      {"OK in the Setup window", 1,
       [&](Rect title) {
         click(title, 301 + 57, 488 + 15);  // the mode's window
         const Rect setup = AwaitWindow("^LK4 Setup$", 1000, 576);
         click(setup, 880 + 40, 503 + 15);  // OK
         return setup.found();
       },
       false},
      {"YES in the quit dialog, on a disk that fails", 0, yes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WritePrefs(dir, "played-free-play",
                           {{kSaveOnQuit, c.saveOnQuit}, {kNewGame, 0}, {kSpeedOfCar1, 7}}));
    const std::vector<std::uint8_t> before = ReadPrefs(dir);
    const int slowMs = 6000;
    const fs::path underWay = dir / "save-under-way";
    std::vector<std::string> env = {
        "XDG_CONFIG_HOME=" + (dir / "config").string(), "LD_PRELOAD=" + slowDisk.string(),
        "SLOW_FSYNC_MS=" + std::to_string(slowMs), "SLOW_FSYNC_MARK=" + underWay.string()};
    if (c.diskFails) env.push_back("SLOW_FSYNC_FAIL=1");
    Program game(exe, dir / "larkhaven.log", dir, env);
    ASSERT_TRUE(game.started());
    const Rect title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
    ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
    ASSERT_FALSE(fs::exists(underWay)) << "a save before the player asked for one";
    ASSERT_TRUE(c.save(title)) << game.log();
    ASSERT_TRUE(Await([&] { return fs::exists(underWay); }, 30000))
        << "the save did not begin; program output:\n"
        << game.log();
    game.signal(SIGTERM);
    const auto asked = Clock::now();
    fs::remove(underWay);
    EXPECT_EQ(game.waitExit(slowMs + 30000), c.diskFails ? 1 : 0) << game.log();
    EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(slowMs)) << "the save was cut off";
    const std::string said = game.log();
    // The guard woke during the save and waited for it: it made no save of its own.
    EXPECT_EQ(said.find("did not end when asked"), std::string::npos) << said;
    if (c.diskFails) {
      EXPECT_NE(said.find("Larkhaven: The game could not be saved to " +
                          (dir / "config/Quillfen/LK4prefsD").string() + ": Input/output error.\n"),
                std::string::npos)
          << said;
      EXPECT_EQ(ReadPrefs(dir), before);
    } else {
      EXPECT_EQ(said.find("could not be saved"), std::string::npos) << said;
      ExpectSavedByThisRun(dir);
    }
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir / "config/Quillfen"))
      files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"LK4prefsD"});
    EXPECT_EQ(said.find("slow_fsync: two at once"), std::string::npos) << said;
    fs::remove_all(dir / "config");
  }
}

// A termination request while play opens is heard there, not once play has opened: the first
// opening in a run builds the map, warms the map picture up over 60 paced pictures (the first
// pictures of the run) and readies every picture, seconds on a software renderer. The request,
// sent after the tenth picture of the warm-up, leaves at most one more picture shown, and the run
// ends the orderly way, saved as save-on-quit says, not by the guard.
TEST_F(Ending, ATerminationWhilePlayOpensEndsTheRunInOrder) {
  const fs::path signalAtFlip = exe.parent_path() / "liblk_signal_at_flip.so";
  ASSERT_TRUE(fs::exists(signalAtFlip)) << signalAtFlip;
  ASSERT_TRUE(WriteSavedGame(dir, 1));
  Program game(exe, dir / "larkhaven.log", dir,
               {"XDG_CONFIG_HOME=" + (dir / "config").string(),
                "LD_PRELOAD=" + signalAtFlip.string(), "SIGNAL_AT_FLIP=10"});
  ASSERT_TRUE(game.started());
  const Rect title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
  ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
  Click(title.x + 853 + 57, title.y + 488 + 15);  // PLAY
  EXPECT_EQ(game.waitExit(60000), 0) << game.log();
  const std::string log = game.log();
  EXPECT_NE(log.find("signal_at_flip: SIGTERM sent after picture 10\n"), std::string::npos)
      << "play did not open as far; program output:\n"
      << log;
  int after = 0;
  for (auto at = log.find("shown after the request"); at != std::string::npos;
       at = log.find("shown after the request", at + 1))
    ++after;
  EXPECT_LE(after, 1) << log;
  EXPECT_EQ(log.find("did not end when asked"), std::string::npos) << log;
  ExpectSavedByThisRun(dir);
}

// Another client destroys a front-end window (xdotool windowclose does): the program goes on as
// after the window's close box, and GTK has nothing to warn of. The title window's close box
// saves and ends with save-on-quit set, else opens the quit dialog; a mode window's goes back to
// the title window.
TEST_F(Ending, AFrontEndWindowDestroyedByAnotherClientIsItsCloseBox) {
  struct Case {
    const char* what;
    std::uint8_t saveOnQuit;
    int buttonX, buttonY;  // the title window's button that opens the window, or -1
    const char* window;
    const char* next;  // the window that follows, or null when the program ends
    int nextW, nextH;
  } cases[] = {
      {"title, save on quit", 1, -1, -1, "Larkhaven", nullptr, 0, 0},
      {"title", 0, -1, -1, "Larkhaven", "^$", 400, 200},
      {"Setup", 0, 301, 488, "LK4 Setup", "^Larkhaven$", 1000, 576},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(
        WritePrefs(dir, "played-free-play",
                   {{kSaveOnQuit, c.saveOnQuit}, {kNewGame, 0}, {kMode, 1}, {kSpeedOfCar1, 7}}));
    Program game(exe, dir);
    ASSERT_TRUE(game.started());
    const Rect title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
    ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
    if (c.buttonX >= 0) {
      Click(title.x + c.buttonX + 57, title.y + c.buttonY + 15);
      ASSERT_TRUE(AwaitWindow(std::string("^") + c.window + "$", 1000, 576).found()) << game.log();
    }
    ASSERT_TRUE(DestroyWindow(c.window, 1000, 576));
    if (c.next) {
      EXPECT_TRUE(AwaitWindow(c.next, c.nextW, c.nextH, 30000).found()) << game.log();
      EXPECT_TRUE(game.running());
    } else {
      EXPECT_EQ(game.waitExit(30000), 0) << game.log();
      ExpectSavedByThisRun(dir);
    }
    for (const char* said : {"WARNING", "CRITICAL"})
      EXPECT_EQ(game.log().find(said), std::string::npos) << game.log();
    fs::remove_all(dir / "config");
  }
}

// The program is done and its process on the way out (slow to destroy what it made, or stuck in a
// library) when a termination request comes: the run's end is settled by then, so the guard only
// ends the process, with the run's status, and writes nothing, neither the preference file nor
// anything anywhere else. The exit here never ends by itself: only the guard can end it.
TEST_F(Ending, ARequestWhileTheProcessExitsEndsItWithTheRunsStatusAndWritesNothing) {
  const fs::path slowExit = exe.parent_path() / "liblk_slow_exit.so";
  ASSERT_TRUE(fs::exists(slowExit)) << slowExit;
  const auto quit = [](Program&) {
    const Rect title = AwaitWindow("^Larkhaven$", 1000, 576, 60000);
    Click(title.x + 715 + 57, title.y + 488 + 15);
    return title.found();
  };
  struct Case {
    const char* what;
    std::uint8_t saveOnQuit;
    const char* video;
    std::function<bool(Program&)> end;  // what the player does to end the run
    int status;
  } cases[] = {
      {"QUIT with save on quit", 1, "x11", quit, 0},
      {"NO in the quit dialog", 0, "x11",
       [&](Program& game) {
         const Rect dialog = quit(game) ? AwaitWindow("^$", 400, 200) : Rect{};
         Click(dialog.x + 150 + 50, dialog.y + 138 + 15);  // NO keeps the game saved before
         return dialog.found();
       },
       0},
      // The message window of a failure at start-up, closed with its OK.
      {"a failure at start-up", 1, "none-such",
       [](Program&) {
         std::vector<Rect> windows;
         if (!Await([&] { return !(windows = Windows("^Larkhaven$")).empty(); }, 60000))
           return false;
         return PressReturnIn(windows[0]);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "config");
    ASSERT_TRUE(WritePrefs(dir, "played-free-play",
                           {{kSaveOnQuit, c.saveOnQuit}, {kNewGame, 0}, {kSpeedOfCar1, 7}}));
    const std::vector<std::uint8_t> before = ReadPrefs(dir);
    Program game(
        exe, dir / "larkhaven.log", dir,
        {std::string("SDL_VIDEODRIVER=") + c.video, "XDG_CONFIG_HOME=" + (dir / "config").string(),
         "LD_PRELOAD=" + slowExit.string()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(c.end(game)) << "program output:\n" << game.log();
    EXPECT_EQ(game.waitExit(60000), c.status) << game.log();
    if (c.status == 0) {
      ExpectSavedByThisRun(dir);
    } else {
      EXPECT_EQ(ReadPrefs(dir), before);
    }
    std::vector<std::string> here, prefs;
    for (const auto& e : fs::directory_iterator(dir)) here.push_back(e.path().filename());
    for (const auto& e : fs::directory_iterator(dir / "config/Quillfen"))
      prefs.push_back(e.path().filename());
    std::sort(here.begin(), here.end());
    EXPECT_EQ(here, (std::vector<std::string>{"config", "larkhaven.log"}));
    EXPECT_EQ(prefs, std::vector<std::string>{"LK4prefsD"});
    const std::string said = game.log();
    for (const char* line : {"did not end when asked", "could not be saved", "could not be written",
                             "could not be flushed", "ends now"})
      EXPECT_EQ(said.find(line), std::string::npos) << said;
  }
}
