// A termination request ends the program within a few seconds even when its main thread never
// comes back to look at it: the guard makes the last save, once, and ends with its status.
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

#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  const char* what;
  int signal;
  int saveStatus;   // what the last save returns
  bool madeBefore;  // the orderly end made the save before it got stuck
  bool nohup;       // started with SIGHUP ignored
};

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Termination, TheGuardEndsAProgramWhoseMainThreadDoesNotComeBack) {
  const Case cases[] = {
      {"SIGTERM", SIGTERM, 0, false, false},
      {"SIGINT", SIGINT, 0, false, false},
      {"SIGHUP", SIGHUP, 0, false, false},
      {"a save that fails", SIGTERM, 1, false, false},
      {"saved by the orderly end, which then hangs", SIGTERM, 1, true, false},
      {"SIGHUP under nohup", SIGHUP, 0, false, true},
  };
  char tmpl[] = "/tmp/lk_guard_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;

  // All at once: each waits out the guard's grace.
  std::unique_ptr<testproc::Child> children[std::size(cases)];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case c = cases[i];
    const fs::path log = dir / std::to_string(i), ready = dir / (std::to_string(i) + ".ready");
    children[i] = std::make_unique<testproc::Child>([c, log, ready] {
      if (c.nohup) std::signal(SIGHUP, SIG_IGN);
      const auto save = [&] {
        std::FILE* f = std::fopen(log.c_str(), "a");
        std::fputs("saved\n", f);
        std::fclose(f);
        return c.saveStatus;
      };
      plat::LastSave last(save);
      if (c.madeBefore) plat::MakeLastSave(save);
      std::fclose(std::fopen(ready.c_str(), "w"));
      for (;;) ::pause();  // never looks at the request
      return 97;
    });
    ASSERT_TRUE(children[i]->started());
    for (int t = 0; t < 500 && !fs::exists(ready); ++t) ::usleep(10000);
    ASSERT_TRUE(fs::exists(ready)) << c.what;
  }

  const auto asked = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < std::size(cases); ++i) children[i]->kill(cases[i].signal);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const fs::path log = dir / std::to_string(i);
    if (c.nohup) {
      // Ignored as whoever started it asked; the program plays on until a request it takes.
      EXPECT_EQ(children[i]->wait(plat::kTerminationGraceMs + 1500), -1);
      EXPECT_FALSE(fs::exists(log));
      children[i]->kill(SIGTERM);
    }
    EXPECT_EQ(children[i]->wait(plat::kTerminationGraceMs + 5000), c.saveStatus);
    EXPECT_EQ(Read(log), "saved\n");  // once
  }
  const auto took = std::chrono::steady_clock::now() - asked;
  EXPECT_GE(took, std::chrono::milliseconds(plat::kTerminationGraceMs));
  fs::remove_all(dir);
}
