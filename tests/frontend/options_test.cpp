/*
 * Checks the Options window, whose checkboxes and radios write into Game option fields as they are
 * clicked, and whose Easy, Normal and Hard presets set a group of them at once. Tests set fields,
 * queue clicks and then() checks, and run the window with Front::Run. OK, Return and the close box
 * lead back to the Title screen, and no way out writes the file.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/frontend/windows_fixture.h"

using namespace fronttest;

namespace {

// Reads a byte or int option of the game as an int.
struct Opt {
  const char* text;
  // Exactly one of b and i is set. get and set use b when it is non-null and i otherwise, so byte
  // and int32 options share one table.
  byte Game::*b;
  std::int32_t Game::*i;
  int get(const Game& g) const { return b ? g.*b : g.*i; }
  void set(Game& g, int v) const {
    if (b)
      g.*b = static_cast<byte>(v);
    else
      g.*i = v;
  }
};

}  // namespace

TEST(OptionsWindow, GadgetsShowTheOptions) {
  struct Case {
    const char* what;
    std::function<void(Game&)> set;
    std::vector<std::pair<const char*, bool>> expect;
  } cases[] = {
      {"built-in values",
       [](Game&) {},
       {{" SAVE on QUIT", false},
        {" Scroll AUTO  [A]", false},
        {" Brake-Throttle Link", true},
        {" Loco Chugging", true},
        {" Other Sounds", true},
        {" Fixed Pressure", true},
        {" Variable Pressure", false},
        {" Fixed Amounts", false},
        {" Variable Levels", true},
        {" MPH - Miles/Hour ", true},
        {" KPH - Kilometers/Hour", false},
        {" Normal Slope", true},
        {" Flat Slope - easy", false},
        {" Loco Smoke", true},
        {" Mixed - hard", true},
        {" Day or Night - hard", true},
        {" Medium", true}}},
      {"a pair's second radio takes any nonzero value",
       [](Game& g) { g.CONSUM = 2, g.KPHOUR = 7; },
       {{" Fixed Amounts", false},
        {" Variable Levels", true},
        {" MPH - Miles/Hour ", false},
        {" KPH - Kilometers/Hour", true}}},
      {"no grade or robot radio for other values",
       [](Game& g) { g.GRADE = 4, g.ROBSPD = 50; },
       {{" Flat Slope - easy", false},
        {" Normal Slope", false},
        {" Steep Slope - hard", false},
        {" Extreme Slope", false},
        {" Slow - easy", false},
        {" Medium", false},
        {" Fast - hard", false}}},
      {"weather and light radios need exact values",
       [](Game& g) { g.WEATHR = 2, g.DAYNIT = 0; },
       {{" Clear - easy", false}, {" Mixed - hard", false}, {" Daylight - easy", true}}},
  };
  // Worked cases: CONSUM 2 and KPHOUR 7 turn on the second radio of their pair. GRADE 4, ROBSPD 50
  // and WEATHR 2 leave their groups with no radio on, and DAYNIT 0 shows as Daylight.
  for (const Case& c : cases) {
    Front f;
    c.set(f.g);
    f.gui.then([&](plat::ScriptedGui&) {
      for (auto [text, on] : c.expect) EXPECT_EQ(f.On(text), on) << c.what << ": " << text;
      // Variable Pressure is shown disabled in every case.
      EXPECT_FALSE(f.At(" Variable Pressure")->enabled);
      EXPECT_EQ(f.At(" Extreme Slope")->font->size, 12);
      EXPECT_EQ(f.At(" Medium")->font->size, 15);
    });
    f.gui.click("OK");
    EXPECT_EQ(f.Run(Options).next, Screen::Title);
  }
}

TEST(OptionsWindow, CheckboxesToggleTheirOption) {
  const Opt opts[] = {
      {" SAVE on QUIT", &Game::SAVEQT, nullptr},      {" Scroll AUTO  [A]", &Game::AUTO, nullptr},
      {" Brake-Throttle Link", &Game::BKTH, nullptr}, {" Loco Chugging", &Game::LSND, nullptr},
      {" Other Sounds", &Game::OSND, nullptr},        {" Loco Smoke", &Game::SHOSMK, nullptr},
      {" Car Shadows", &Game::SHADOW, nullptr}};
  for (const Opt& o : opts) {
    for (int start : {0, 1, 5}) {
      Front f;
      o.set(f.g, start);
      // A nonzero start counts as on, so the first click gives 0 and the second gives 1: a start
      // of 5 ends at 1, not 5.
      const int first = start == 0 ? 1 : 0;
      f.gui.click(o.text).then([&](plat::ScriptedGui&) {
        EXPECT_EQ(o.get(f.g), first) << o.text << " from " << start;
        EXPECT_EQ(f.On(o.text), first != 0) << o.text;
      });
      f.gui.click(o.text).click("OK");
      f.Run(Options);
      EXPECT_EQ(o.get(f.g), first == 0 ? 1 : 0) << o.text << " clicked twice from " << start;
    }
  }
}

TEST(OptionsWindow, RadiosStoreTheirValue) {
  struct Case {
    Opt opt;
    int value;
  } cases[] = {
      {{" Fixed Amounts", &Game::CONSUM, nullptr}, 0},
      {{" Variable Levels", &Game::CONSUM, nullptr}, 1},
      {{" MPH - Miles/Hour ", &Game::KPHOUR, nullptr}, 0},
      {{" KPH - Kilometers/Hour", &Game::KPHOUR, nullptr}, 1},
      {{" Flat Slope - easy", nullptr, &Game::GRADE}, 0},
      {{" Normal Slope", nullptr, &Game::GRADE}, 1},
      {{" Steep Slope - hard", nullptr, &Game::GRADE}, 2},
      {{" Extreme Slope", nullptr, &Game::GRADE}, 3},
      {{" Clear - easy", &Game::WEATHR, nullptr}, 0},
      {{" Mixed - hard", &Game::WEATHR, nullptr}, 1},
      {{" Daylight - easy", &Game::DAYNIT, nullptr}, 0},
      {{" Day or Night - hard", &Game::DAYNIT, nullptr}, 1},
      {{" Slow - easy", &Game::ROBSPD, nullptr}, 45},
      {{" Medium", &Game::ROBSPD, nullptr}, 60},
      {{" Fast - hard", &Game::ROBSPD, nullptr}, 75},
  };
  for (const Case& c : cases) {
    Front f;
    // 99 matches no radio, so the stored value can only come from the click; the close box keeps
    // it.
    c.opt.set(f.g, 99);
    f.gui.click(c.opt.text).closeBox();
    EXPECT_EQ(f.Run(Options).next, Screen::Title);
    EXPECT_EQ(c.opt.get(f.g), c.value) << c.opt.text;
    EXPECT_EQ(f.File().size(), 0u);  // nothing is written on leaving
  }
}

TEST(OptionsWindow, VariablePressureCannotBeChosen) {
  Front f;
  // The disabled radio ignores the click: PRSVAR stays 0 and Fixed Pressure stays on.
  f.gui.click(" Variable Pressure").then([&](plat::ScriptedGui&) {
    EXPECT_EQ(f.g.PRSVAR, 0);
    EXPECT_TRUE(f.On(" Fixed Pressure"));
  });
  f.gui.click("OK");
  f.Run(Options);
  EXPECT_EQ(f.g.PRSVAR, 0);
}

TEST(OptionsWindow, PresetsSetTheirGroupAndShowIt) {
  struct Case {
    const char* preset;
    int clok, consum, weathr, daynit, grade, robspd;
    const char* gradeRadio;
    const char* robotRadio;
  } cases[] = {
      {"Easy", 0, 0, 0, 0, 0, 45, " Flat Slope - easy", " Slow - easy"},
      {"Normal", 1000, 1, 1, 1, 1, 60, " Normal Slope", " Medium"},  // clok drawn: see below
      {"Hard", 90, 1, 1, 1, 2, 75, " Steep Slope - hard", " Fast - hard"},
  };
  for (const Case& c : cases) {
    Front f;
    Game& g = f.g;
    // Options outside every preset, and ones the presets leave alone.
    g.AUTO = 1, g.CLOK = 200, g.PRSVAR = 1, g.CONSUM = 5, g.WEATHR = 5, g.DAYNIT = 5;
    g.GRADE = 3, g.ROBSPD = 99;
    g.SAVEQT = 1, g.BKTH = 0, g.LSND = 0, g.OSND = 0, g.KPHOUR = 1, g.SHOSMK = 0, g.SHADOW = 0;
    // GRADE 3 has Extreme on, so each preset's own grade radio starts off.
    f.gui.then([&](plat::ScriptedGui&) { EXPECT_FALSE(f.On(c.gradeRadio)); });
    // Each preset also clears AUTO and PRSVAR; the sound, smoke, shadow, save and speed-unit
    // options stay as set.
    f.gui.click(c.preset).then([&](plat::ScriptedGui&) {
      EXPECT_TRUE(f.On(c.gradeRadio)) << c.preset;
      EXPECT_TRUE(f.On(c.robotRadio)) << c.preset;
      EXPECT_FALSE(f.On(" Scroll AUTO  [A]")) << c.preset;
      EXPECT_TRUE(f.On(" Fixed Pressure")) << c.preset;
      EXPECT_EQ(f.On(" Variable Levels"), c.consum == 1) << c.preset;
    });
    f.gui.click("OK");
    // Made after the steps are queued but before Run; Normal's clock is expected to be the first
    // value drawn during the run, from -60 to 60.
    plat::Random replica(f.rng);
    f.Run(Options);
    EXPECT_EQ(g.AUTO, 0) << c.preset;
    EXPECT_EQ(g.PRSVAR, 0) << c.preset;
    EXPECT_EQ(g.CONSUM, c.consum) << c.preset;
    EXPECT_EQ(g.WEATHR, c.weathr) << c.preset;
    EXPECT_EQ(g.DAYNIT, c.daynit) << c.preset;
    EXPECT_EQ(g.GRADE, c.grade) << c.preset;
    EXPECT_EQ(g.ROBSPD, c.robspd) << c.preset;
    // Easy sets CLOK to 0 and Hard to 90; the 1000 in the table marks the Normal case, whose clock
    // is drawn.
    EXPECT_EQ(g.CLOK, c.clok == 1000 ? replica.rand(-60, 60) : c.clok) << c.preset;
    // Left as they were.
    EXPECT_EQ(g.SAVEQT, 1);
    EXPECT_EQ(g.BKTH, 0);
    EXPECT_EQ(g.LSND, 0);
    EXPECT_EQ(g.OSND, 0);
    EXPECT_EQ(g.KPHOUR, 1);
    EXPECT_EQ(g.SHOSMK, 0);
    EXPECT_EQ(g.SHADOW, 0);
  }
}

TEST(OptionsWindow, NormalDrawsTheClockAnewEachPress) {
  Front f;
  std::vector<int> clocks;
  // Each Normal press draws anew, so 40 presses should give more than 10 distinct clocks, all
  // within -60 to 60.
  for (int i = 0; i < 40; ++i)
    f.gui.click("Normal").then([&](plat::ScriptedGui&) { clocks.push_back(f.g.CLOK); });
  f.gui.click("OK");
  f.Run(Options);
  ASSERT_EQ(clocks.size(), 40u);
  for (int c : clocks) {
    EXPECT_GE(c, -60);
    EXPECT_LE(c, 60);
  }
  EXPECT_GT(std::set<int>(clocks.begin(), clocks.end()).size(), 10u);
}

TEST(OptionsWindow, WaysOut) {
  struct Case {
    const char* what;
    std::function<void(plat::ScriptedGui&)> step;
    bool ended;
  } cases[] = {
      {"OK", [](auto& s) { s.click("OK"); }, false},
      {"Return", [](auto& s) { s.pressReturn(); }, false},
      {"close box", [](auto& s) { s.closeBox(); }, false},
      {"Escape is nothing here", [](auto& s) { s.pressEscape().click("OK"); }, false},
      {"terminate", [](auto& s) { s.appTerminate(); }, true},
  };
  for (const Case& c : cases) {
    Front f;
    // Loco Smoke starts on, so this click turns SHOSMK to 0 before each way out is taken.
    f.gui.click(" Loco Smoke");
    c.step(f.gui);
    const Outcome o = f.Run(Options);
    EXPECT_EQ(o.ended, c.ended) << c.what;
    if (!c.ended) {
      EXPECT_EQ(o.next, Screen::Title) << c.what;
      ExpectAllFreed(f.gui);
    }
    // Every queued step was used. In the Escape case, that means Escape was taken without closing
    // the window, leaving OK to close it.
    EXPECT_EQ(f.gui.stepsLeft(), 0u) << c.what;
    EXPECT_EQ(f.g.SHOSMK, 0) << c.what;  // kept whichever way the window is left
    EXPECT_EQ(f.File().size(), 0u) << c.what;
  }
}
