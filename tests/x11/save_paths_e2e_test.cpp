// The built program on a real X server, where the preference file's place is at fault: a relative
// HOME, leftovers of saves killed before their end, a folder that cannot be flushed. Needs an X
// server (xvfb-run -a -s "-screen 0 1920x1080x24") and xdotool.
#include <sys/stat.h>

#include "tests/x11/e2e_support.h"

using namespace e2e;

namespace {

// The title window and its QUIT button; the quit dialog and its YES.
constexpr int kTitleW = 1000, kTitleH = 576;

struct SavePaths : E2EBase {
  // Waits for the title window; on the way, a message window, smaller, is read out by Return.
  // False when no message window came first.
  bool messageThenTitle(Program& game, Rect& title) {
    bool message = false;
    for (auto end = Clock::now() + std::chrono::seconds(60);
         !title.found() && game.running() && Clock::now() < end;) {
      for (const Rect& r : Windows("^Larkhaven$")) {
        if (r.w == kTitleW && r.h == kTitleH) {
          title = r;
        } else if (!message && r.w < kTitleW) {
          message = true;
          if (!PressReturnIn(r)) {
            ADD_FAILURE() << "the message window never had the keyboard";
            return message;
          }
        }
      }
      if (!title.found()) Sleep(200);
    }
    return message;
  }
};

std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) out.push_back(e.path());
  return out;
}

}  // namespace

// HOME=relhome with no configuration home: the player is told there is no preference folder and
// why, plays on, and nothing is made under the folder the game was started from.
TEST_F(SavePaths, ARelativeHomeIsToldAndNothingIsWrittenWhereTheGameStarted) {
  const fs::path start = dir / "start";
  fs::create_directory(start);
  Program game(exe, dir / "log", start, {"HOME=relhome", "XDG_CONFIG_HOME"});
  ASSERT_TRUE(game.started());
  Rect title;
  EXPECT_TRUE(messageThenTitle(game, title)) << "no message window before the title window";
  ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
  game.signal(SIGTERM);
  EXPECT_EQ(game.waitExit(30000), 0) << game.log();
  EXPECT_NE(game.log().find("Larkhaven: There is no preference folder: HOME gives the home "
                            "folder \"relhome\", which is not an absolute path. The game plays "
                            "on with what it has, but saves nothing.\n"),
            std::string::npos)
      << game.log();
  const std::vector<std::string> made = Tree(start);
  EXPECT_TRUE(made.empty()) << made.size() << " made, the first " << made.front();
}

// Temporary files of saves killed before their rename, whose process is gone, are removed when the
// game starts; those of a running process, and names that only look like them, stay.
TEST_F(SavePaths, LeftoversOfSavesWhoseProcessIsGoneAreRemovedAtStart) {
  const fs::path folder = dir / "config/Quillfen";
  fs::create_directories(folder);
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string D = std::to_string(dead), self = std::to_string(::getpid());
  const std::vector<std::string> gone = {"LK4prefsD.new" + D + "-0", "LK4prefsD.new" + D + "-3"};
  const std::vector<std::string> kept = {"LK4prefsD.new" + self + "-0",
                                         "LK4prefsD.new" + D + "-0.bak", "LK4prefsD.new" + D,
                                         "Other.new" + D + "-0"};
  std::ofstream(folder / "LK4prefsD");  // empty: the defaults
  for (const auto* names : {&gone, &kept})
    for (const std::string& n : *names) std::ofstream(folder / n) << "part of a save";

  Program game(exe, dir / "log", dir, {"XDG_CONFIG_HOME=" + (dir / "config").string()});
  ASSERT_TRUE(game.started());
  const Rect title = AwaitWindow("^Larkhaven$", kTitleW, kTitleH);
  ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
  game.signal(SIGTERM);
  EXPECT_EQ(game.waitExit(30000), 0) << game.log();
  for (const std::string& n : gone) EXPECT_FALSE(fs::exists(folder / n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(fs::exists(folder / n)) << n;
  EXPECT_TRUE(fs::exists(folder / "LK4prefsD"));
}

// A preference folder that may be written but not read (mode 300): the quit dialog's YES saves,
// the new file is in place and the program ends with status 0, no message window; the folder that
// could not be flushed is one line on standard error. Mode bits do not bind root, so as root the
// game runs as the unprivileged user "nobody".
TEST_F(SavePaths, ASaveIntoAFolderThatCannotBeFlushedEndsWithStatusZero) {
  const bool root = ::geteuid() == 0;
  const uid_t nobody = 65534;
  const fs::path config = dir / "config", folder = config / "Quillfen", home = dir / "home";
  fs::create_directories(folder);
  fs::create_directories(home);
  std::ofstream(folder / "LK4prefsD");  // empty: the defaults
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config.string(), "HOME=" + home.string()};
  if (root) {
    // The X server's key, which only root may read where xvfb-run keeps it.
    const char* auth = std::getenv("XAUTHORITY");
    if (auth && fs::exists(auth)) {
      fs::copy_file(auth, dir / "Xauthority");
      fs::permissions(dir / "Xauthority", fs::perms(0644));
      env.push_back("XAUTHORITY=" + (dir / "Xauthority").string());
    }
    fs::permissions(dir, fs::perms(0755));
    for (const fs::path& p : {config, folder, home, folder / "LK4prefsD"})
      ASSERT_EQ(::chown(p.c_str(), nobody, nobody), 0) << p;
  }
  fs::permissions(folder, fs::perms(0300));
  // The build may lie in a folder only its owner may enter (a clone in a mktemp folder): the
  // program, which carries everything it needs, runs from a copy beside the test's files.
  const fs::path program = root ? dir / "larkhaven" : exe;
  if (root) fs::copy_file(exe, program);

  Program game(program, dir / "log", dir, env, root ? nobody : static_cast<uid_t>(-1));
  ASSERT_TRUE(game.started());
  const Rect title = AwaitWindow("^Larkhaven$", kTitleW, kTitleH);
  if (!title.found() && game.waitExit(0) == 96) GTEST_SKIP() << "could not become user 65534";
  ASSERT_TRUE(title.found()) << "no title window; program output:\n" << game.log();
  Click(title.x + 715 + 57, title.y + 488 + 15);  // QUIT
  const Rect dialog = AwaitWindow("^$", 400, 200);
  ASSERT_TRUE(dialog.found()) << "no quit dialog; program output:\n" << game.log();
  Click(dialog.x + 280 + 50, dialog.y + 138 + 15);  // YES
  const int status = game.waitExit(15000);
  const bool told = !Windows("^Larkhaven$").empty();
  fs::permissions(folder, fs::perms(0700));
  EXPECT_EQ(status, 0) << game.log();
  EXPECT_FALSE(told) << "a message window was shown";
  EXPECT_EQ(fs::file_size(folder / "LK4prefsD"), 3150u);
  const std::string log = game.log();
  const std::string line = "Larkhaven: saved, but the folder " + folder.string() +
                           " could not be flushed to the disk (Permission denied)";
  const std::size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("could not be saved"), std::string::npos) << log;
}
