// The preference file on a real disk, with the faults a real disk has: a kill in the middle of a
// save, a disk that takes no more, a preference folder that cannot be made, and something other
// than a file standing where the file belongs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "platform/files.h"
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
    startUp();
    state(1);
    const bool any = WritLKprefs(g) || WritLKdatas(g);
    return any ? 1 : 0;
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

}  // namespace
