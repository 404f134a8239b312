// A termination request ends the program within a few seconds even when its main thread never
// comes back to look at it: the guard makes the last save from what the main thread kept, once,
// waits for a save under way however long it takes, and ends with the status of the save made.
#include "platform/termination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// No text: nothing to write, and the run ends with `status`.
void Keep(const fs::path& folder, const char* file, const std::string& text, int status = 0) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  plat::KeepGuardSave(folder.string() + "/", file, bytes, status);
}

// Standard error of the calling (child) process goes to `file`.
void StderrTo(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(fd, 2);
  ::close(fd);
}

bool Says(const std::string& text, const char* what) {
  return text.find(what) != std::string::npos;
}

constexpr const char* kGuardLine =
    "Larkhaven: the program did not end when asked to, so it ends now";

struct TempFolder {
  fs::path dir;
  TempFolder() {
    char tmpl[] = "/tmp/lk_guard_XXXXXX";
    if (::mkdtemp(tmpl)) dir = tmpl;
  }
  ~TempFolder() { fs::remove_all(dir); }
};

// Waits for the child to say it is ready: a file it makes.
bool Ready(const fs::path& ready) {
  for (int t = 0; t < 500 && !fs::exists(ready); ++t) ::usleep(10000);
  return fs::exists(ready);
}

void SayReady(const fs::path& ready) {
  std::fclose(std::fopen(ready.c_str(), "w"));
}

}  // namespace

TEST(Termination, TheGuardEndsAProgramWhoseMainThreadDoesNotComeBack) {
  struct Case {
    const char* what;
    int signal;
    // What the run did before it got stuck, given its folder.
    std::function<void(const fs::path&)> before;
    bool nohup;  // started with SIGHUP ignored
    int status;
    const char* file;  // what the file holds in the end
    bool guardSaves;   // the guard makes the last save itself, and says why
  } cases[] = {
      {"SIGTERM", SIGTERM, [](const fs::path& f) { Keep(f, "file", "kept"); }, false, 0, "kept",
       true},
      {"SIGINT", SIGINT, [](const fs::path& f) { Keep(f, "file", "kept"); }, false, 0, "kept",
       true},
      {"SIGHUP", SIGHUP, [](const fs::path& f) { Keep(f, "file", "kept"); }, false, 0, "kept",
       true},
      {"a last save that fails", SIGTERM,
       [](const fs::path& f) { Keep(f / "gone", "file", "kept"); }, false, 1, "", true},
      {"nothing to write, and the run's own last save could not be made either", SIGTERM,
       [](const fs::path& f) { Keep(f, "file", "", 1); }, false, 1, "", true},
      {"saved by the orderly end, which then hangs", SIGTERM,
       [](const fs::path& f) {
         Keep(f, "file", "kept");
         plat::MakeLastSave([&] {
           Write(f / "file", "orderly");
           return 1;
         });
       },
       false, 1, "orderly", false},
      // As after Finish, while the process is on its way out.
      {"the program's own end begun", SIGTERM,
       [](const fs::path& f) {
         Keep(f, "file", "kept");
         plat::MarkRunEnding(1);
       },
       false, 1, "", false},
      {"SIGHUP under nohup", SIGHUP, [](const fs::path& f) { Keep(f, "file", "kept"); }, true, 0,
       "kept", true},
  };
  TempFolder t;
  ASSERT_FALSE(t.dir.empty());

  // All at once: each waits out the guard's grace.
  std::unique_ptr<testproc::Child> children[std::size(cases)];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string n = std::to_string(i);
    const fs::path folder = t.dir / n, ready = t.dir / (n + "r"), err = t.dir / (n + "e");
    fs::create_directory(folder);
    children[i] = std::make_unique<testproc::Child>([&c, folder, ready, err] {
      StderrTo(err);
      if (c.nohup) std::signal(SIGHUP, SIG_IGN);
      plat::StartGuard();
      c.before(folder);
      SayReady(ready);
      for (;;) ::pause();  // never looks at the request
      return 97;
    });
    ASSERT_TRUE(children[i]->started());
    ASSERT_TRUE(Ready(ready)) << c.what;
  }

  const auto asked = Clock::now();
  for (std::size_t i = 0; i < std::size(cases); ++i) children[i]->kill(cases[i].signal);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const fs::path folder = t.dir / std::to_string(i);
    if (c.nohup) {
      // Ignored as whoever started it asked; the program plays on until a request it takes.
      EXPECT_EQ(children[i]->wait(plat::kTerminationGraceMs + 1500), -1);
      EXPECT_FALSE(fs::exists(folder / "file"));
      children[i]->kill(SIGTERM);
    }
    EXPECT_EQ(children[i]->wait(60000), c.status);
    EXPECT_EQ(Read(folder / "file"), c.file);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
              *c.file ? 1 : 0)
        << "a temporary file was left";
    const std::string said = Read(t.dir / (std::to_string(i) + "e"));
    EXPECT_EQ(Says(said, kGuardLine), c.guardSaves) << said;
  }
  EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(plat::kTerminationGraceMs));
}

// A save the player asked for that outlasts the grace (a slow disk) is never cut off: the guard
// waits for it, makes no save of its own after it, and the run ends with that save's status. What
// the save said of its outcome is there, and the guard says in what state it leaves the game.
TEST(Termination, TheGuardWaitsForASaveUnderWayAndEndsWithItsStatus) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the save fails" : "the save lands");
    TempFolder t;
    const fs::path file = t.dir / "file", ready = t.dir / "ready", err = t.dir / "err";
    testproc::Child game([&] {
      StderrTo(err);
      plat::StartGuard();
      Keep(t.dir, "file", "kept");
      // The player's save, under way when the request comes; the disk takes its time.
      plat::Save([&] {
        SayReady(ready);
        while (!plat::TerminationRequested()) ::usleep(1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(plat::kTerminationGraceMs + 1500));
        Write(file, "player");
        if (fails) std::fputs("the save's own reason\n", stderr);
        return !fails;
      });
      for (;;) ::pause();  // then the main thread gets stuck
      return 97;
    });
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(Ready(ready));
    const auto asked = Clock::now();
    game.kill(SIGTERM);
    EXPECT_EQ(game.wait(60000), fails ? 1 : 0);
    EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(plat::kTerminationGraceMs + 1500));
    EXPECT_EQ(Read(file), "player");
    const std::string said = Read(err);
    EXPECT_FALSE(Says(said, kGuardLine)) << said;
    if (fails) {
      EXPECT_TRUE(Says(said,
                       "the save's own reason\nLarkhaven: the program ends now; the game "
                       "could not be saved (said above), and its file keeps what it held "
                       "before\n"))
          << said;
    } else {
      EXPECT_EQ(said, "Larkhaven: the program ends now, with the game saved\n");
    }
  }
}
