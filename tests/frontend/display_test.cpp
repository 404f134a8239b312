/*
 * Checks Resolution, which fills the NUM, WID, HGT and DEP tables from the modes the fake graphics
 * layer offers and settles GW, GH and GD. It also checks the ScreenSet window, which lists those
 * tables. Each test sets up a Front, queues scripted GUI steps, then runs the code. A then()
 * callback runs its checks at its place among the steps, while the window is open.
 */
#include <gtest/gtest.h>

#include "tests/frontend/windows_fixture.h"

using namespace fronttest;
using plat::GraphicsMode;

namespace {

// NUM is the last index, not a count, so the loop runs up to and including it: a full table of 256
// entries has NUM 255.
std::vector<std::string> Listed(const Game& g) {
  std::vector<std::string> out;
  for (int i = 0; i <= g.NUM; ++i)
    out.push_back(std::to_string(g.WID[i]) + " x " + std::to_string(g.HGT[i]) + " @" +
                  std::to_string(g.DEP[i]));
  return out;
}

}  // namespace

TEST(Resolution, UsableModesSortedWithoutDuplicates) {
  // The cases trace the rules. Widths of 1000 or less, widths of 2000 or more and 20-bit depths
  // are dropped, as is a size already listed, whatever its refresh rate or depth. The rest go
  // widest first, and tallest first for equal widths. A nonzero stored GW or GH stays, and a zero
  // one takes the first listed size, so a stored width of 1024 alone gives 1024 x 800.
  struct Case {
    const char* what;
    std::vector<GraphicsMode> modes;
    std::vector<std::string> listed;
    int gw, gh;  // stored before; 0 for none
    int GW, GH, GD;
  } cases[] = {
      {"widest first; depth of the first",
       {{1024, 768, 32, 60}, {1024, 768, 16, 60}, {1280, 800, 32, 60}},
       {"1280 x 800 @32", "1024 x 768 @32"},
       0,
       0,
       1280,
       800,
       32},
      {"1000 and 2000 wide are not usable, nor 20 bits",
       {{1000, 700, 32, 60},
        {2000, 1200, 32, 60},
        {2560, 1440, 24, 60},
        {1280, 720, 20, 60},
        {1999, 1100, 24, 60},
        {1001, 600, 24, 60}},
       {"1999 x 1100 @24", "1001 x 600 @24"},
       0,
       0,
       1999,
       1100,
       24},
      {"one mode at two refresh rates",
       {{1280, 800, 32, 60}, {1280, 800, 32, 75}, {1280, 800, 24, 60}},
       {"1280 x 800 @32"},
       0,
       0,
       1280,
       800,
       32},
      {"equal widths tallest first",
       {{1280, 800, 24, 60}, {1920, 1080, 24, 60}, {1280, 1024, 24, 60}, {1280, 720, 24, 60}},
       {"1920 x 1080 @24", "1280 x 1024 @24", "1280 x 800 @24", "1280 x 720 @24"},
       0,
       0,
       1920,
       1080,
       24},
      {"a stored size stays, offered or not",
       {{1280, 800, 24, 60}, {1024, 768, 24, 60}},
       {"1280 x 800 @24", "1024 x 768 @24"},
       1600,
       900,
       1600,
       900,
       24},
      {"a stored width alone keeps the height free",
       {{1280, 800, 24, 60}},
       {"1280 x 800 @24"},
       1024,
       0,
       1024,
       800,
       24},
      {"wide enough, but only modes of 2000 and more: the desktop size",
       {{2560, 1440, 24, 60}, {3840, 2160, 24, 60}},
       {"1920 x 1080 @24"},
       0,
       0,
       1920,
       1080,
       24},
  };
  for (const Case& c : cases) {
    Front f;
    f.gfx.modes = c.modes;
    f.gfx.deskW = 1920;
    f.gfx.deskH = 1080;
    f.g.GW = c.gw;
    f.g.GH = c.gh;
    Resolution(f.g);
    EXPECT_EQ(Listed(f.g), c.listed) << c.what;
    EXPECT_EQ(f.g.GW, c.GW) << c.what;
    EXPECT_EQ(f.g.GH, c.GH) << c.what;
    EXPECT_EQ(f.g.GD, c.GD) << c.what;
    // No window opens while a usable mode exists.
    EXPECT_TRUE(f.gui.windowTitles.empty()) << c.what;
  }
}

TEST(Resolution, MoreModesThanTheTablesHold) {
  Front f;
  f.gfx.modes.clear();
  // There are 400 usable widths, 1001 to 1400, but only the first 256 offered (1001 to 1256) enter
  // the table before it is sorted, so WID[0] is 1256, not 1400.
  for (int i = 0; i < 400; ++i) f.gfx.modes.push_back({1001 + i, 700, 24, 60});
  Resolution(f.g);
  EXPECT_EQ(f.g.NUM, 255);
  EXPECT_EQ(f.g.WID[0], 1256);
  EXPECT_EQ(f.g.WID[255], 1001);
}

// A display too narrow ends the program through the notice.
TEST(Resolution, TooNarrowShowsTheNotice) {
  // A 1019 desktop brings up the notice even when a usable 1280 mode is offered. A 1920 desktop
  // brings it up when the widest mode is 1019 or no mode is offered.
  struct Case {
    const char* what;
    int desktop;
    std::vector<GraphicsMode> modes;
    std::function<void(plat::ScriptedGui&)> leave;
  } cases[] = {
      {"desktop 1019", 1019, {{1280, 800, 24, 60}}, [](auto& s) { s.click("OK"); }},
      {"desktop 1019, Return", 1019, {{1280, 800, 24, 60}}, [](auto& s) { s.pressReturn(); }},
      {"widest mode 1019",
       1920,
       {{1019, 768, 24, 60}, {800, 600, 24, 60}},
       [](auto& s) { s.closeBox(); }},
      {"no modes at all", 1920, {}, [](auto& s) { s.appTerminate(); }},
  };
  for (const Case& c : cases) {
    Front f;
    f.gfx.deskW = c.desktop;
    f.gfx.modes = c.modes;
    // This is queued before the leave step, so the checks see the notice while it is open.
    f.gui.then([](plat::ScriptedGui& gui) {
      const Node* w = gui.front();
      EXPECT_EQ(w->text, "");
      EXPECT_EQ(w->w, 400);
      EXPECT_EQ(w->h, 150);
      const Node* l = gui.find("Larkhaven requires a Screen Width of 1024 pixels min");
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->style, plat::LabelStyle::Centre);
      EXPECT_EQ(l->font->size, 20);
      EXPECT_FALSE(l->font->bold);
      EXPECT_EQ(gui.find("OK")->button, plat::ButtonKind::Ok);
      EXPECT_EQ(gui.find("OK")->x, 310);
    });
    c.leave(f.gui);
    bool ended = false;
    // Resolution does not return here: each way out of the notice ends in ExitRequest with status
    // 0.
    try {
      Resolution(f.g);
    } catch (const ExitRequest& e) {
      ended = true;
      EXPECT_EQ(e.status, 0);
    }
    EXPECT_TRUE(ended) << c.what;
    EXPECT_EQ(f.gui.windowTitles.size(), 1u) << c.what;
    EXPECT_EQ(f.File().size(), 0u) << c.what;
  }
}

TEST(ScreenWindow, ListAndPreselection) {
  struct Case {
    const char* what;
    int gw, gh;
    int preselected;
  } cases[] = {{"stored size listed", 1024, 768, 2},
               {"first item", 1920, 1080, 0},
               {"stored size not listed", 1600, 900, 0}};
  for (const Case& c : cases) {
    Front f;
    f.gfx.modes = {{1024, 768, 24, 60}, {1920, 1080, 24, 60}, {1280, 800, 24, 60}};
    f.gfx.deskH = 1080;
    // The tables are filled first and GW and GH are set afterwards, so only the window sees the
    // stored size.
    Resolution(f.g);
    f.g.GW = c.gw;
    f.g.GH = c.gh;
    f.g.DRIVR = 1;
    // A 1080 desktop leaves the window its full 576 height, and the list (576 - 162 high) and OK
    // (at y 576 - 80) are placed from it. Items carry no depth, and DRIVR 1 shows as the OpenGL
    // radio and becomes 3.
    f.gui.then([&](plat::ScriptedGui& gui) {
      const Node* w = gui.front();
      EXPECT_EQ(w->w, 700);
      EXPECT_EQ(w->h, 576);
      EXPECT_EQ(w->back[0], 120);
      const Node* list = nullptr;
      for (const Node* n : gui.childrenOf(w))
        if (n->kind == plat::ScriptedGui::Kind::ListBox) list = n;
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->items, (std::vector<std::string>{"1920 x 1080", "1280 x 800", "1024 x 768"}));
      EXPECT_EQ(list->selected, c.preselected) << c.what;
      EXPECT_EQ(list->h, 576 - 162);
      EXPECT_EQ(gui.focus, list);
      EXPECT_TRUE(f.On(" OpenGL"));
      EXPECT_EQ(f.g.DRIVR, 3);
      EXPECT_EQ(f.At("OK")->y, 576 - 80);
      EXPECT_NE(gui.find("Larkhaven Full-Screen PLAY"), nullptr);
      EXPECT_NE(gui.find("HORZ x VERT Resolution"), nullptr);
      EXPECT_NE(gui.find("GRAPHICS Driver"), nullptr);
    });
    f.gui.pressReturn();
    EXPECT_EQ(f.Run(ScreenSet).next, Screen::Title);
    ExpectAllFreed(f.gui);
    // OK at once keeps the preselected item, which is the stored size when it is listed.
    const int w[] = {1920, 1280, 1024}, h[] = {1080, 800, 768};
    EXPECT_EQ(f.g.GW, w[c.preselected]) << c.what;
    EXPECT_EQ(f.g.GH, h[c.preselected]) << c.what;
  }
}

TEST(ScreenWindow, SelectionIsTakenAtOkOrCloseBox) {
  struct Case {
    const char* what;
    std::function<void(plat::ScriptedGui&)> steps;
    bool ended;
    int gw, gh;
  } cases[] = {
      {"select then OK", [](auto& s) { s.selectItem(1).click("OK"); }, false, 1280, 800},
      {"select then close box", [](auto& s) { s.selectItem(2).closeBox(); }, false, 1024, 768},
      {"nothing selected keeps the size", [](auto& s) { s.selectItem(-1).click("OK"); }, false,
       1600, 900},
      {"OpenGL radio", [](auto& s) { s.click(" OpenGL").selectItem(0).pressReturn(); }, false, 1920,
       1080},
      {"terminate", [](auto& s) { s.selectItem(2).appTerminate(); }, true, 1600, 900},
  };
  for (const Case& c : cases) {
    Front f;
    f.gfx.modes = {{1024, 768, 24, 60}, {1920, 1080, 24, 60}, {1280, 800, 24, 60}};
    f.gfx.deskH = 500;
    Resolution(f.g);
    // 1600 x 900 is not listed, so it survives only when no item is taken: with nothing selected,
    // or on terminate, which drops the selection made before it.
    f.g.GW = 1600;
    f.g.GH = 900;
    c.steps(f.gui);
    const Outcome o = f.Run(ScreenSet);
    EXPECT_EQ(o.ended, c.ended) << c.what;
    EXPECT_EQ(f.g.GW, c.gw) << c.what;
    EXPECT_EQ(f.g.GH, c.gh) << c.what;
    // DRIVR is 3 after every way out, terminate included.
    EXPECT_EQ(f.g.DRIVR, 3) << c.what;
    EXPECT_EQ(f.gui.lastWindow()->h, 500) << c.what;  // the desktop is lower than 576
  }
}
