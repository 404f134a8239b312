// The preference file on a real disk, with the faults a real disk has: a kill in the middle of a
// save, a disk that takes no more, a preference folder that cannot be made, and something other
// than a file standing where the file belongs.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "assets/assets.h"
#include "frontend/frontend.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/recording_graphics.h"
#include "platform/scripted_gui.h"
#include "platform/termination.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& p) {
  const Bytes b = ReadBytes(p);
  return std::string(b.begin(), b.end());
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
  return out;
}

// Standard error of the calling (child) process goes to `file`.
void StderrTo(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(fd, 2);
  ::close(fd);
}

struct DiskSave : testing::Test {
  fs::path root, config, folder, file;
  plat::DiskFiles files;
  std::unique_ptr<Game> game = MakeGame();
  Game& g = *game;
  std::string oldXdg;
  bool hadXdg = false;

  void SetUp() override {
    char tmpl[] = "/tmp/lk_save_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
    config = root / "config";
    folder = config / "Quillfen";
    file = folder / "LK4prefsD";
    if (const char* x = std::getenv("XDG_CONFIG_HOME")) hadXdg = true, oldXdg = x;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    g.sys.files = &files;
  }
  void TearDown() override {
    hadXdg ? ::setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root);
  }

  void startUp() {
    SetPathes(g);
    InitLKprefs(g);
    ReadLKprefs(g);
    ReadLKdata(g);
  }
  // One of two recognisable states of the game.
  void state(int which) {
    g.SCORD = which ? 222222 : 111111;
    g.GRADE = which ? 3 : 0;
    for (int i = 1; i <= 73; ++i) g.XX[i] = static_cast<float>(which ? 20000 + i : 100 + i);
  }
  // Starts up where there is no usable folder and tries both saves: 0 when neither wrote.
  int startUpAndTryBothSaves() {
    startUp();
    state(1);
    return WritLKprefs(g) || WritLKdatas(g) ? 1 : 0;
  }
  // The status of a run that does `keep` in a process of its own, is asked to end and never comes
  // back to the request: what the guard ends it with. `meanwhile`, when given, is what the run does
  // once asked, instead of waiting.
  int endedByTheGuard(const std::function<void()>& keep,
                      const std::function<void()>& meanwhile = nullptr) {
    int ready[2];
    if (::pipe(ready) != 0) return -2;
    testproc::Child game([&] {
      ::close(ready[0]);
      plat::StartGuard();
      keep();
      if (::write(ready[1], "x", 1) != 1) return 4;
      if (meanwhile) meanwhile();
      for (;;) ::pause();
    });
    ::close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    const bool kept = ::poll(&p, 1, 60000) == 1;
    ::close(ready[0]);
    if (!kept) return -3;
    game.kill(SIGTERM);
    return game.wait(60000);
  }
  Bytes saved(int which) {
    state(which);
    EXPECT_TRUE(WritLKprefs(g));
    return ReadBytes(file);
  }
};

// A save is killed at random moments, again and again: each time the file is either the one
// saved before or the one being saved, whole, never a part of one.
TEST_F(DiskSave, AKillDuringASaveLeavesTheOldFileOrTheNewOneWhole) {
  startUp();
  const Bytes a = saved(0), b = saved(1);
  ASSERT_EQ(a.size(), 3150u);
  ASSERT_EQ(b.size(), 3150u);
  ASSERT_NE(a, b);
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    testproc::Child saver([&] {
      ::close(ready[0]);
      for (int i = 0;; ++i) {
        state(i % 2);
        if (!WritLKprefs(g)) return 3;
        if (i == 2 && ::write(ready[1], "x", 1) != 1) return 4;
      }
    });
    ::close(ready[1]);
    ASSERT_TRUE(saver.started());
    pollfd p{ready[0], POLLIN, 0};
    const bool saving = ::poll(&p, 1, 60000) == 1;
    ::close(ready[0]);
    ASSERT_TRUE(saving) << "the saving process never got going";
    ::usleep(std::uniform_int_distribution<unsigned>(0, 20000)(rng));
    saver.kill(SIGKILL);
    const Bytes now = ReadBytes(file);
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

// The main thread never comes back to a termination request: the guard saves the game as the
// main thread last kept it, at a moment it was whole, never the game as it is changing meanwhile,
// and in the bytes the main thread's own save on quit would have written (the recent frame of the
// rewind history taken back).
TEST_F(DiskSave, TheGuardSavesTheGameAsTheMainThreadLastKeptIt) {
  startUp();
  g.SAVEQT = 1;
  state(1);
  g.HISTORY = 200;
  const int slot = (200 + 128) % 256;
  g.XXO[3][slot] = 5000;
  g.XMO[slot] = 4990;
  EXPECT_EQ(endedByTheGuard([&] { KeepSaveForTermination(g); },
                            [&] {
                              while (!plat::TerminationRequested()) ::usleep(1000);
                              // Play goes on, and never reaches the end of a frame again.
                              for (int i = 0;; ++i) {
                                state(i % 2);
                                g.XMO[slot] = static_cast<float>(i);
                                std::this_thread::yield();
                              }
                            }),
            0);
  const Bytes byGuard = ReadBytes(file);
  ASSERT_TRUE(WritLKdatas(g));
  const Bytes bySaveOnQuit = ReadBytes(file);
  ASSERT_EQ(bySaveOnQuit.size(), 3150u);
  EXPECT_EQ(bySaveOnQuit[79 + 2 * 14], 5000 % 256);  // the recent frame's x of car 3
  EXPECT_EQ(byGuard, bySaveOnQuit);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"LK4prefsD"});
}

// A finished game's completion screen in play: the run's end from play leaves play first, which
// makes the finished game a request for a new free-play game, and saves that. The guard, should it
// make the last save there, writes the very same file.
TEST_F(DiskSave, TheGuardSavesAFinishedGameAsTheEndFromPlayWould) {
  for (const byte mode : {4, 5}) {
    SCOPED_TRACE(mode == 4 ? "dispatcher finished" : "mail train finished");
    fs::remove_all(folder);
    startUp();
    g.SAVEQT = 1;
    g.INITL = 0;
    state(1);
    g.MODE = mode;
    EXPECT_EQ(endedByTheGuard([&] { KeepSaveForTerminationInPlay(g); }), 0);
    const Bytes byGuard = ReadBytes(file);

    // The orderly end: play left on the request, then the end of the run.
    plat::RecordingGraphics gfx;
    plat::Input input;
    plat::Mixer mixer;
    Assets assets;
    for (int c = 1; c <= 12; ++c) assets.Chan[c] = mixer.allocChannel();
    g.sys.gfx = &gfx;
    g.sys.input = &input;
    g.sys.mixer = &mixer;
    g.A = &assets;
    input.requestEnd();
    ASSERT_EQ(LOOP(g), Screen::Terminate);
    try {
      RunScreen(g, Screen::Terminate);
      ADD_FAILURE() << "the run did not end";
    } catch (const ExitRequest& e) {
      EXPECT_EQ(e.status, 0);
    }
    const Bytes byOrderlyEnd = ReadBytes(file);
    ASSERT_EQ(byOrderlyEnd.size(), 3150u);
    EXPECT_EQ(byOrderlyEnd[29], 1);  // MODE: free play
    EXPECT_EQ(byOrderlyEnd[78], 1);  // INITL: a new game
    EXPECT_EQ(byGuard, byOrderlyEnd);
  }
}

// No preference folder can be made: the run's own end with save-on-quit set ends with status 1, as
// its save cannot be made, and without it with 0. The guard, ending such a run, ends with the same
// status and writes nothing anywhere.
TEST_F(DiskSave, WithNoUsableFolderTheGuardEndsWithTheStatusOfTheOrderlyEnd) {
  const fs::path home = root / "home-file", start = root / "start";
  { std::ofstream(home) << "not a folder"; }
  fs::create_directory(start);
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  for (const byte saveOnQuit : {0, 1}) {
    SCOPED_TRACE(saveOnQuit ? "save on quit" : "no save on quit");
    int orderly = -1;
    testproc::Child end([&] {
      StderrTo(root / "stderr");
      startUp();
      g.SAVEQT = saveOnQuit;
      return SaveForTermination(g);
    });
    orderly = end.wait(60000);
    EXPECT_EQ(orderly, saveOnQuit);
    EXPECT_EQ(endedByTheGuard([&] {
                StderrTo(root / "stderr");
                if (::chdir(start.c_str()) != 0) return;
                startUp();
                g.SAVEQT = saveOnQuit;
                KeepSaveForTermination(g);
              }),
              orderly);
    EXPECT_TRUE(fs::is_empty(start));
    EXPECT_EQ(ReadText(home), "not a folder");
  }
}

// The disk refuses the file part-way through (a size limit makes the write fail as a full disk
// does): the old file stays, the temporary one goes, and the player is told why.
TEST_F(DiskSave, ASaveThatFailsPartWayKeepsTheOldFileAndSaysWhy) {
  startUp();
  const Bytes old = saved(0);
  const fs::path err = root / "stderr";
  testproc::Child saver([&] {
    StderrTo(err);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit small{1000, 1000};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 5;
    state(1);
    return WritLKprefs(g) ? 1 : 0;
  });
  ASSERT_EQ(saver.wait(60000), 0) << "the save reported success";
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"LK4prefsD"});
  const std::string said = ReadText(err);
  EXPECT_NE(
      said.find("Larkhaven: The game could not be saved to " + file.string() + ": File too large."),
      std::string::npos)
      << said;
}

// Something that is not a regular file where the file belongs: the game never waits on it,
// starts with its defaults, says why, and leaves it as it is (no save replaces it).
TEST_F(DiskSave, SomethingOtherThanAFileIsLeftAloneAndNeverWaitedOn) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::function<bool(const fs::path&)> still;
  } cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); },
       [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); }},
      {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       [](const fs::path& p) {
         return fs::is_symlink(fs::symlink_status(p)) && fs::read_symlink(p) == "/dev/null";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.make(file);
    const fs::path err = root / "stderr";
    testproc::Child game([&] {
      StderrTo(err);
      startUp();
      if (g.GW != 0 || g.INITL != 1 || g.SHADOW != 0) return 6;  // the defaults
      state(1);
      return WritLKprefs(g) ? 1 : 0;
    });
    const int status = game.wait(60000);
    ASSERT_NE(status, -1) << "start-up waited on the " << c.what;
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(c.still(file));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"LK4prefsD"});
    const std::string said = ReadText(err);
    EXPECT_NE(said.find("Larkhaven: Cannot read " + file.string() +
                        ": it is not a regular file. The game plays on with what it has, but "
                        "saves nothing."),
              std::string::npos)
        << said;
  }
}

// A preference folder that cannot be made (the configuration home is a file): said once, with the
// folder and the reason; the game plays on and writes nothing anywhere, not even where it was
// started from.
TEST_F(DiskSave, AFolderThatCannotBeMadeIsReportedOnceAndNothingIsWrittenElsewhere) {
  const fs::path home = root / "home-file", start = root / "start";
  { std::ofstream(home) << "not a folder"; }
  fs::create_directory(start);
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  const fs::path err = root / "stderr";
  testproc::Child game([&] {
    StderrTo(err);
    if (::chdir(start.c_str()) != 0) return 7;
    return startUpAndTryBothSaves();
  });
  ASSERT_EQ(game.wait(60000), 0);
  EXPECT_TRUE(fs::is_empty(start));
  EXPECT_EQ(ReadText(home), "not a folder");
  const std::string said = ReadText(err);
  const std::string line = "Larkhaven: Cannot use the preference folder " + home.string() +
                           "/Quillfen/: Not a directory. The game plays on with what it has, but "
                           "saves nothing.\n";
  EXPECT_EQ(said, line);
}

// A relative HOME with no configuration home: there is no preference folder, the player is told
// why, and nothing at all is made under the folder the game was started from, not by a save either.
TEST_F(DiskSave, ARelativeHomeGivesNoFolderAndNothingIsWrittenWhereTheGameStarted) {
  const fs::path start = root / "start", err = root / "stderr";
  fs::create_directory(start);
  testproc::Child game([&] {
    StderrTo(err);
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "relhome", 1);
    if (::chdir(start.c_str()) != 0) return 7;
    return startUpAndTryBothSaves();
  });
  ASSERT_EQ(game.wait(60000), 0);
  std::vector<std::string> made;
  for (const auto& e : fs::recursive_directory_iterator(start)) made.push_back(e.path());
  EXPECT_TRUE(made.empty()) << made.front();
  EXPECT_EQ(ReadText(err),
            "Larkhaven: There is no preference folder: HOME gives the home folder \"relhome\", "
            "which is not an absolute path. The game plays on with what it has, but saves "
            "nothing.\n");
}

// A save's own temporary file, "LK4prefsD.new<pid>-<serial>", left by a game killed before its
// rename, goes at the next start and at each save once its process is gone; every other name,
// and anything but a regular file, stays as it is.
TEST_F(DiskSave, LeftoversOfAGameThatIsGoneAreRemovedAndNothingElse) {
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  // A process that runs until the test ends.
  struct Live {
    pid_t pid = ::fork();
    ~Live() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } live;
  if (live.pid == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(live.pid, 0);
  const std::string D = std::to_string(dead), self = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  } const cases[] = {
      {"LK4prefsD.new" + D + "-0", true},
      {"LK4prefsD.new" + D + "-17", true},
      {"LK4prefsD.new" + D + "-4294967295", true},
      {"LK4prefsD.new" + self + "-0", false},  // this process: a save of its own may be under way
      {"LK4prefsD.new" + std::to_string(live.pid) + "-2", false},
      {"LK4prefsD.new1-0", false},  // running, whoever's it is
      {"LK4prefsD.new" + D + "-0.bak", false},
      {"LK4prefsD.new" + D + "-", false},
      {"LK4prefsD.new" + D, false},
      {"LK4prefsD.new-0", false},
      {"LK4prefsD.new" + D + "-0-1", false},
      {"LK4prefsD.new" + D + "-x", false},
      {"LK4prefsD.new+" + D + "-0", false},
      {"LK4prefsD.new0" + D + "-0", false},
      {"LK4prefsD.new" + D + "-00", false},
      {"LK4prefsD.new" + D + "-4294967296", false},
      {"LK4prefsD.new99999999999-0", false},
      {"LK4prefsD.new " + D + "-0", false},
      {"LK4prefsd.new" + D + "-0", false},
      {"LK4prefsD.New" + D + "-0", false},
      {"LK4prefsD.old" + D + "-0", false},
      {"xLK4prefsD.new" + D + "-0", false},
      {".LK4prefsD.new" + D + "-0", false},
      {"Other.new" + D + "-0", false},
  };
  const fs::path outside = root / "outside";
  const auto lay = [&] {
    fs::create_directories(folder);
    for (const Case& c : cases) std::ofstream(folder / c.name) << c.name;
    // Of our pattern, but no regular file of ours: a folder, a link and a FIFO.
    for (const char* n : {"-5", "-6", "-7"}) fs::remove_all(folder / ("LK4prefsD.new" + D + n));
    fs::create_directories(folder / ("LK4prefsD.new" + D + "-5") / "inside");
    std::ofstream(outside) << "elsewhere";
    fs::create_symlink(outside, folder / ("LK4prefsD.new" + D + "-6"));
    ASSERT_EQ(::mkfifo((folder / ("LK4prefsD.new" + D + "-7")).c_str(), 0644), 0);
  };
  const auto expectTidied = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const Case& c : cases) {
      EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.name)), !c.removed) << c.name;
      if (!c.removed) {
        EXPECT_EQ(ReadText(folder / c.name), c.name);
      }
    }
    EXPECT_TRUE(fs::is_directory(folder / ("LK4prefsD.new" + D + "-5") / "inside"));
    EXPECT_TRUE(fs::is_symlink(folder / ("LK4prefsD.new" + D + "-6")));
    EXPECT_EQ(ReadText(outside), "elsewhere");
    EXPECT_TRUE(fs::is_fifo(folder / ("LK4prefsD.new" + D + "-7")));
  };

  ASSERT_NO_FATAL_FAILURE(lay());
  startUp();
  expectTidied("at start");
  ASSERT_EQ(ReadBytes(file).size(), 0u);  // the file itself, made empty at the first start

  ASSERT_NO_FATAL_FAILURE(lay());
  state(1);
  ASSERT_TRUE(WritLKprefs(g));
  expectTidied("at a save");
  EXPECT_EQ(ReadBytes(file).size(), 3150u);
}

// A folder that may be written but not read (mode 300) cannot be opened to flush it after the
// rename; the file is in place all the same, so the save has succeeded: one line on standard
// error, no message window, and the new file there. Mode bits do not bind root, so as root the
// save runs as the unprivileged user "nobody".
TEST_F(DiskSave, AFolderThatCannotBeFlushedStillSavesWithOneLine) {
  const fs::path err = root / "stderr";
  const bool root_ = ::geteuid() == 0;
  if (root_) {
    fs::permissions(root, fs::perms(0755));
    fs::create_directories(config);
    ASSERT_EQ(::chown(config.c_str(), 65534, 65534), 0);
  }
  plat::ScriptedGui gui;
  g.sys.gui = &gui;
  testproc::Child game([&] {
    StderrTo(err);
    if (root_ && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      return 77;
    startUp();
    if (!g.prefsUsable) return 8;
    if (::chmod(folder.c_str(), 0300) != 0) return 9;
    state(1);
    const bool saved = WritLKprefs(g);
    ::chmod(folder.c_str(), 0700);
    if (!gui.messages.empty()) return 10;
    return saved ? 0 : 1;
  });
  const int status = game.wait(60000);
  if (status == 77) GTEST_SKIP() << "could not become the unprivileged user 65534 to run the save";
  EXPECT_EQ(status, 0) << "1: the save failed; 10: a message window was shown";
  const Bytes now = ReadBytes(file);
  ASSERT_EQ(now.size(), 3150u);
  EXPECT_EQ(now[66] | now[67] << 8 | now[68] << 16, 222222);  // SCORD of the state saved
  EXPECT_EQ(Names(folder), std::vector<std::string>{"LK4prefsD"});
  const std::string said = ReadText(err);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("Larkhaven: saved, but the folder " + folder.string() +
                      " could not be flushed to the disk (Permission denied)"),
            std::string::npos)
      << said;
}

}  // namespace
