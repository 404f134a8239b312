// What fails at start-up, or as a window opens, ends the program with one line naming it and
// status 1: a damaged embedded file, a display that cannot be opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "assets/asset_decoding.h"
#include "assets/catalogue.h"
#include "assets/load_assets.h"
#include "frontend/frontend.h"
#include "platform/errors.h"
#include "platform/scripted_gui.h"
#include "sim/startup.h"
#include "tests/support/child_process.h"
#include "tests/support/harness.h"

namespace fs = std::filesystem;

TEST(StartUpFailure, ADamagedEmbeddedFileIsNamed) {
  static const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  for (auto [name, kind] :
       {std::pair{"Grafix/DataBarX.png", "picture"}, {"Grafix/Crash.ogg", "sound"}}) {
    Harness h;
    h.embedded.registerEmbedded(name, junk, sizeof junk);  // the first registration of a name holds
    RegisterEmbeddedAssets(h.embedded);
    try {
      StartUp(h.g, h.g.sys, h.assets, h.loader);
      ADD_FAILURE() << name << " loaded";
    } catch (const plat::RuntimeError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("the embedded ") + kind + " " + name + " is missing or damaged");
    }
  }
}

// Each window checks its pictures where it decodes them, as it opens: start-up goes on whatever
// their state, and a window waits for its own only. Missing, damaged or of another size, the file
// is named before anything of its window is made, and the other windows open.
TEST(StartUpFailure, AMissingOrDamagedPictureOfAWindowIsNamed) {
  plat::Embedded all;
  RegisterEmbeddedAssets(all);
  const plat::Embedded::Entry* other = all.find("Grafix/HighScore.png");  // 207 x 38
  ASSERT_NE(other, nullptr);
  static const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3};
  enum Fault { Missing, Junk, CutShort, OtherSize };
  struct Window {
    const char* title;
    Screen (*open)(Game&);
    const char* leave;  // the button that closes it
    Screen next;
  };
  const Window title{"Larkhaven", TitleChoices, "PLAY", Screen::Play},
      help{"Help Text", HelpTexter, "Close", Screen::Title},
      controls{"Controls Text", ControlsTexter, "Close", Screen::Title};
  const std::pair<const char*, const Window*> pictures[] = {{"Grafix/LK4Title.png", &title},
                                                            {"Grafix/LOCO440H.png", &title},
                                                            {"Grafix/ControlsText.png", &controls},
                                                            {"Grafix/HelpText5.png", &help}};
  for (const auto& [name, shownIn] : pictures) {
    const plat::Embedded::Entry* real = all.find(name);
    ASSERT_NE(real, nullptr) << name;
    for (const Fault fault : {Missing, Junk, CutShort, OtherSize}) {
      SCOPED_TRACE(std::string(name) + ", fault " + std::to_string(fault));
      Harness h;
      plat::ScriptedGui gui;
      h.g.sys.gui = &gui;
      if (fault == Junk) h.embedded.registerEmbedded(name, junk, sizeof junk);
      if (fault == CutShort) h.embedded.registerEmbedded(name, real->data, real->size / 2);
      if (fault == OtherSize) h.embedded.registerEmbedded(name, other->data, other->size);
      for (const AssetEntry& e : kAssetCatalogue)
        if (fault != Missing || e.name != std::string(name)) {
          const plat::Embedded::Entry* f = all.find(e.name);
          h.embedded.registerEmbedded(e.name, f->data, f->size);
        }
      AssetDecoding decoding(h.embedded);
      EXPECT_NO_THROW(StartUp(h.g, h.g.sys, h.assets, h.loader, decoding));

      for (const Window* w : {&title, &help, &controls}) {
        if (w != shownIn) {
          gui.click(w->leave);
          EXPECT_EQ(w->open(h.g), w->next) << w->title;
          continue;
        }
        const std::size_t made = gui.windowTitles.size();
        try {
          w->open(h.g);
          ADD_FAILURE() << w->title << " opened";
        } catch (const plat::RuntimeError& e) {
          const std::string what = e.what(), named = std::string("the embedded picture ") + name +
                                                     " is missing or damaged";
          if (fault == OtherSize) {
            EXPECT_EQ(what, named + ": it is 207 x 38, not the size the catalogue gives (" +
                                std::to_string(FindAsset(name)->width) + " x " +
                                std::to_string(FindAsset(name)->height) + ")");
          } else {
            EXPECT_EQ(what, named);
          }
        }
        EXPECT_EQ(gui.windowTitles.size(), made) << "a window was made";
      }
    }
  }
}

// Decodes `name`, a window's picture as its window does or a picture of play as play's start
// does, in an address space that ends a little above what the process has, and ends the process:
// 1 when memory ran out, 2 when another failure was told, 0 when it decoded.
[[noreturn]] void DecodeShortOfMemory(const plat::Embedded& files, const char* name, bool window) {
  const AssetEntry& e = *FindAsset(name);
  plat::Image img;
  img.width = e.cellWidth();
  img.height = e.height;
  img.cells = e.cells;
  AssetDecoding decoding(files, 0);
  if (!testproc::LimitAddressSpace(1024)) std::_Exit(3);
  int status = 0;
  try {
    if (window) {
      LoadWindowPicture(files, name);
    } else {
      decoding.deliverTo(e, &img);
      decoding.deliver();
    }
  } catch (const std::bad_alloc&) {
    status = 1;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "told: %s\n", ex.what());
    status = 2;
  }
  std::_Exit(status);
}

// Decoding that runs out of memory is told as that, which the player can do something about, and
// not as a damaged file: a window's picture decoded as its window opens, a picture of play
// delivered when play starts.
TEST(StartUpFailure, RunningOutOfMemoryIsNotADamagedFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's own address space takes no limit";
#endif
  // Each in a process started afresh: memory that the tests before it let go of would otherwise
  // serve the decoding.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  plat::Embedded all;
  RegisterEmbeddedAssets(all);
  for (auto [name, window] :
       {std::pair{"Grafix/HelpText5.png", true}, std::pair{"Grafix/LK4Help.jpg", false}}) {
    SCOPED_TRACE(name);
    plat::Embedded some;
    const plat::Embedded::Entry* f = all.find(name);
    ASSERT_NE(f, nullptr);
    some.registerEmbedded(name, f->data, f->size);
    EXPECT_EXIT(DecodeShortOfMemory(some, name, window), testing::ExitedWithCode(1), "")
        << "1 is out of memory, 2 another failure (told above)";
  }
}

// The built program with no display to open its windows on.
TEST(StartUpFailure, NoDisplayEndsWithOneLineAndStatusOne) {
  const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "larkhaven";
  ASSERT_TRUE(fs::exists(exe)) << exe;
  char tmpl[] = "/tmp/lk_nodisplay_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl, err = dir / "stderr";
  testproc::Child game([&] {
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    ::dup2(fd, 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::execl(exe.c_str(), exe.c_str(), nullptr);
    return 98;
  });
  EXPECT_EQ(game.wait(120000), 1);
  std::ifstream in(err);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("Larkhaven: Unable to open the display\n"), std::string::npos) << said;
  fs::remove_all(dir);
}
