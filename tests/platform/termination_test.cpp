// A termination request ends the program within a few seconds even when its main thread never
// comes back to look at it: the guard makes the last save from what the main thread kept, once,
// waits for a save under way however long it takes, and ends with the status of the save made.
#include "platform/termination.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

void Keep(const fs::path& folder, const char* file, const std::string& text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  plat::KeepLastSave(folder.string() + "/", file, bytes);
}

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
    bool folderGone;  // the last save cannot be written
    bool madeBefore;  // the orderly end made the last save before it got stuck
    bool nohup;       // started with SIGHUP ignored
    int status;
    const char* file;  // what the file holds in the end
  } cases[] = {
      {"SIGTERM", SIGTERM, false, false, false, 0, "kept"},
      {"SIGINT", SIGINT, false, false, false, 0, "kept"},
      {"SIGHUP", SIGHUP, false, false, false, 0, "kept"},
      {"a last save that fails", SIGTERM, true, false, false, 1, ""},
      {"saved by the orderly end, which then hangs", SIGTERM, false, true, false, 1, "orderly"},
      {"SIGHUP under nohup", SIGHUP, false, false, true, 0, "kept"},
  };
  TempFolder t;
  ASSERT_FALSE(t.dir.empty());

  // All at once: each waits out the guard's grace.
  std::unique_ptr<testproc::Child> children[std::size(cases)];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case c = cases[i];
    const fs::path folder = t.dir / std::to_string(i), ready = t.dir / (std::to_string(i) + "r");
    fs::create_directory(folder);
    children[i] = std::make_unique<testproc::Child>([c, folder, ready] {
      if (c.nohup) std::signal(SIGHUP, SIG_IGN);
      plat::StartGuard();
      Keep(c.folderGone ? folder / "gone" : folder, "file", "kept");
      if (c.madeBefore)
        plat::MakeLastSave([&] {
          Write(folder / "file", "orderly");
          return 1;
        });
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
    EXPECT_EQ(children[i]->wait(plat::kTerminationGraceMs + 5000), c.status);
    EXPECT_EQ(Read(folder / "file"), c.file);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
              *c.file ? 1 : 0)
        << "a temporary file was left";
  }
  EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(plat::kTerminationGraceMs));
}

// A save the player asked for that outlasts the grace (a slow disk) is never cut off: the guard
// waits for it, makes no save of its own after it, and the run ends with that save's status.
TEST(Termination, TheGuardWaitsForASaveUnderWayAndEndsWithItsStatus) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the save fails" : "the save lands");
    TempFolder t;
    const fs::path file = t.dir / "file", ready = t.dir / "ready";
    testproc::Child game([&] {
      plat::StartGuard();
      Keep(t.dir, "file", "kept");
      // The player's save, under way when the request comes; the disk takes its time.
      plat::Save([&] {
        SayReady(ready);
        while (!plat::TerminationRequested()) ::usleep(1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(plat::kTerminationGraceMs + 1500));
        Write(file, "player");
        return !fails;
      });
      for (;;) ::pause();  // then the main thread gets stuck
      return 97;
    });
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(Ready(ready));
    const auto asked = Clock::now();
    game.kill(SIGTERM);
    EXPECT_EQ(game.wait(plat::kTerminationGraceMs + 10000), fails ? 1 : 0);
    EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(plat::kTerminationGraceMs + 1500));
    EXPECT_EQ(Read(file), "player");
  }
}
