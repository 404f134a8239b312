/*
 * Checks the Setup, Dispatcher and MailTrain windows, each of which edits its own stored set (the
 * fields ending in C, D or M) through radios. OK copies that set into current fields such as STA,
 * NPas and NFrt, sets INITL to 1 and writes a 3150-byte file. Cancel copies the current fields
 * back into the window's set and clears INITL. The close box copies nothing, and terminate ends
 * the program. Tests queue clicks, ticks and then() checks, then run the window with Front::Run;
 * several rules act only at a tick of the window's timer, so tests tick before checking them.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "tests/frontend/windows_fixture.h"

using namespace fronttest;

namespace {

// Indexed by station number, so kStations[n] is the radio of station n; index 0 is unused.
const char* const kStations[9] = {"",         "WestPort",   "SmallVille", "LittleTon", "LakeShore",
                                  "LostMine", "RiverFront", "Summit",     "EsterBurg"};
// The dispatcher shows one of these labels for the direction; the other is absent.
const char* const kEastLabel = " EAST  >>>>>>>>>> ";
const char* const kWestLabel = " <<<<<<<<<<  WEST ";

// The station radio that is on, 0 for none.
int StationOn(Front& f) {
  int on = 0;
  // Scans all eight, so a second station that is on fails the test instead of hiding behind the
  // first.
  for (int n = 1; n <= 8; ++n)
    if (f.On(kStations[n])) {
      EXPECT_EQ(on, 0) << "two stations on";
      on = n;
    }
  return on;
}

// The radio of a row "0".."9" (Setup: nth 0 passenger, 1 freight) that is on, -1 for none.
int CountOn(Front& f, int nth, int first, int last) {
  int on = -1;
  // Callers pass the range the window offers: 0 to 9 in Setup, 4 to 8 for the dispatcher and 4 to
  // 6 for the mail train. If two radios were on, the higher would be returned.
  for (int n = first; n <= last; ++n)
    if (f.On(std::to_string(n), nth)) on = n;
  return on;
}

}  // namespace

TEST(ModeWindows, CommonLayoutAndTimer) {
  // Setup's Cancel is a plain push button, unlike the other two, which is why Escape does nothing
  // in Setup but acts as Cancel in the dispatcher window.
  struct Case {
    Screen (*window)(Game&);
    const char* title;
    const char* heading;
    plat::ButtonKind cancel;
  } cases[] = {{::Setup, "LK4 Setup", "Larkhaven Setup", plat::ButtonKind::Push},
               {Dispatcher, "LK4 Dispatcher", "Larkhaven  Dispatcher", plat::ButtonKind::Cancel},
               {MailTrain, "LK4 MailTrain", "Larkhaven  MailTrain", plat::ButtonKind::Cancel}};
  for (const Case& c : cases) {
    Front f;
    f.gui.then([&](plat::ScriptedGui& gui) {
      const Node* w = gui.front();
      EXPECT_EQ(w->text, c.title);
      EXPECT_EQ(w->w, 1000);
      EXPECT_EQ(w->back[2], 200);
      const Node* h = f.At(c.heading);
      EXPECT_EQ(h->x, 300);
      EXPECT_EQ(h->fore[0], 255);
      EXPECT_EQ(f.At("Cancel")->button, c.cancel) << c.title;
      EXPECT_EQ(f.At("OK")->button, plat::ButtonKind::Ok);
      EXPECT_EQ(f.At("Random")->x, 655);
      EXPECT_EQ(f.At("OK Button Clears History")->y, 500);
      // Stations sit 120 apart starting at x 20, so EsterBurg is at 860. Outside Setup only
      // stations 1 and 8 are enabled.
      for (int n = 1; n <= 8; ++n) {
        const Node* s = f.At(kStations[n]);
        EXPECT_EQ(s->x, 20 + 120 * (n - 1));
        EXPECT_EQ(s->font->size, 16);
        // The dispatcher and mail games start at a terminal.
        EXPECT_EQ(s->enabled, c.window == ::Setup || n == 1 || n == 8) << c.title << n;
      }
      // There must be exactly one timer, at 3 Hz and already running at opening; the tick-driven
      // rules tested below depend on it.
      int timers = 0;
      for (const Node* n : gui.childrenOf(w))
        if (n->kind == plat::ScriptedGui::Kind::Timer) {
          ++timers;
          EXPECT_EQ(n->hz, 3.0f);
          EXPECT_TRUE(n->running);
        }
      EXPECT_EQ(timers, 1);
    });
    f.gui.closeBox();
    EXPECT_EQ(f.Run(c.window).next, Screen::Title);
    ExpectAllFreed(f.gui);  // the timer with it
    // The closed window can still be inspected, and its timer must have been stopped.
    for (const Node* n : f.gui.childrenOf(f.gui.lastWindow())) {
      if (n->kind == plat::ScriptedGui::Kind::Timer) {
        EXPECT_FALSE(n->running);
      }
    }
  }
}

TEST(SetupWindow, OpensWithTheStoredSet) {
  Front f;
  Game& g = f.g;
  // DIRS 0 shows as WEST, LLLC 3 as the Consol, NPasC and NFrtC as rows 0 and 1 of the count
  // radios, and XTRNC 0 as NO.
  g.STAC = 5, g.DIRS = 0, g.LLLC = 3, g.NPasC = 2, g.NFrtC = 6, g.XTRNC = 0;
  f.gui.then([&](plat::ScriptedGui&) {
    EXPECT_EQ(StationOn(f), 5);
    EXPECT_TRUE(f.On("  WEST  <<<<<<<"));
    EXPECT_FALSE(f.On("  EAST  >>>>>>>"));
    EXPECT_TRUE(f.On(" 2-8-0 Consol BLUE"));
    EXPECT_EQ(CountOn(f, 0, 0, 9), 2);
    EXPECT_EQ(CountOn(f, 1, 0, 9), 6);
    EXPECT_TRUE(f.On(" NO"));
    EXPECT_FALSE(f.On(" YES"));
  });
  f.gui.closeBox();
  f.Run(::Setup);
}

// At the next tick the count chosen last gives way so that at most nine cars remain.
TEST(SetupWindow, NineCarLimitAtTheNextTick) {
  struct Click {
    int nth;  // 0 passenger row, 1 freight row
    int count;
  };
  // Worked counts from the cases: 4 passenger plus a freight click of 8 give 1 and 8 at the tick,
  // and a passenger click of 9 then gives 9 and 0. 6 passenger followed by freight 5 gives 6 and
  // 3. 7 and 7 in one round give 7 and 2. A set opened at 4 and 6 stays until passenger 5 cuts
  // freight to 4.
  struct Case {
    const char* what;
    byte pas, frt;
    std::vector<std::vector<Click>> rounds;  // clicks, then a tick, per round
    std::vector<std::pair<int, int>> after;  // counts after each round's tick
  } cases[] = {
      {"8 freight, then 9 passenger", 4, 0, {{{1, 8}}, {{0, 9}}}, {{1, 8}, {9, 0}}},
      {"6 passenger, then 5 freight", 4, 0, {{{0, 6}}, {{1, 5}}}, {{6, 0}, {6, 3}}},
      {"both in one round", 4, 0, {{{0, 7}, {1, 7}}}, {{7, 2}}},
      {"nine exactly stays", 4, 0, {{{1, 5}}}, {{4, 5}}},
      // Only a count that moved gives way; a stored set over the limit stays until one does.
      {"opened over the limit", 4, 6, {{}, {{0, 5}}}, {{4, 6}, {5, 4}}},
  };
  for (const Case& c : cases) {
    Front f;
    f.g.NPasC = c.pas;
    f.g.NFrtC = c.frt;
    for (std::size_t r = 0; r < c.rounds.size(); ++r) {
      for (const Click& k : c.rounds[r]) f.gui.click(std::to_string(k.count), k.nth);
      // r is captured by value because the callback runs later, inside Run, after the loop has
      // finished.
      f.gui.tick().then([&, r](plat::ScriptedGui&) {
        EXPECT_EQ(f.g.NPasC, c.after[r].first) << c.what << " round " << r;
        EXPECT_EQ(f.g.NFrtC, c.after[r].second) << c.what << " round " << r;
        EXPECT_EQ(CountOn(f, 0, 0, 9), c.after[r].first) << c.what;
        EXPECT_EQ(CountOn(f, 1, 0, 9), c.after[r].second) << c.what;
      });
    }
    f.gui.closeBox();
    f.Run(::Setup);
  }
}

TEST(SetupWindow, TerminalsForceTheirDirectionAtTheNextTick) {
  struct Case {
    int station;
    byte dirBefore, dirAfter;
  } cases[] = {{1, 0, 1}, {8, 1, 0}, {3, 0, 0}, {3, 1, 1}, {7, 1, 1}};
  for (const Case& c : cases) {
    Front f;
    f.g.STAC = 4;
    f.g.DIRS = c.dirBefore;
    f.gui.click(kStations[c.station]).then([&](plat::ScriptedGui&) {
      EXPECT_EQ(f.g.STAC, c.station);
      EXPECT_EQ(f.g.DIRS, c.dirBefore);  // not before the tick
    });
    f.gui.tick().then([&](plat::ScriptedGui&) {
      EXPECT_EQ(f.g.DIRS, c.dirAfter) << c.station;
      EXPECT_EQ(f.On("  EAST  >>>>>>>"), c.dirAfter == 1) << c.station;
      EXPECT_EQ(f.On("  WEST  <<<<<<<"), c.dirAfter == 0) << c.station;
    });
    f.gui.closeBox();
    f.Run(::Setup);
  }
}

TEST(SetupWindow, RadiosEditTheStoredSetInPlace) {
  Front f;
  Game& g = f.g;
  g.INITL = 0;
  // RiverFront is station 6 and the Mogul is LLLC 2. The count clicks name their row with the
  // second argument: 0 for passenger, 1 for freight.
  f.gui.click("RiverFront")
      .click("  WEST  <<<<<<<")
      .click(" 2-6-0 Mogul GREEN")
      .click("3", 0)
      .click("2", 1)
      .click(" NO")
      .closeBox();
  EXPECT_EQ(f.Run(::Setup).next, Screen::Title);
  EXPECT_EQ(g.STAC, 6);
  EXPECT_EQ(g.DIRS, 0);
  EXPECT_EQ(g.LLLC, 2);
  EXPECT_EQ(g.NPasC, 3);
  EXPECT_EQ(g.NFrtC, 2);
  EXPECT_EQ(g.XTRNC, 0);
  // The close box makes nothing current, asks for nothing and writes nothing.
  EXPECT_EQ(g.STA, 1);
  EXPECT_EQ(g.NPas, 4);
  EXPECT_EQ(g.INITL, 0);
  EXPECT_EQ(f.File().size(), 0u);
}

TEST(SetupWindow, DefaultsAndRandom) {
  Front f;
  Game& g = f.g;
  // CLOK 77 shows that Defaults leaves the clock alone.
  g.STAC = 5, g.NPasC = 1, g.NFrtC = 7, g.XTRNC = 0, g.DIRS = 0, g.LLLC = 3, g.CLOK = 77;
  // Defaults gives station 1, DIRS 1, the American, 4 passenger and 0 freight cars, and XTRNC 1.
  f.gui.click("Defaults").then([&](plat::ScriptedGui&) {
    EXPECT_EQ(g.STAC, 1);
    EXPECT_EQ(g.NPasC, 4);
    EXPECT_EQ(g.NFrtC, 0);
    EXPECT_EQ(g.XTRNC, 1);
    EXPECT_EQ(g.DIRS, 1);
    EXPECT_EQ(g.LLLC, 1);
    EXPECT_EQ(g.CLOK, 77);
    // Shown at once: direction, engine, second train; stations and counts wait for the tick.
    EXPECT_TRUE(f.On("  EAST  >>>>>>>"));
    EXPECT_TRUE(f.On(" 4-4-0 American RED"));
    EXPECT_TRUE(f.On(" YES"));
    EXPECT_EQ(StationOn(f), 5);
    EXPECT_EQ(CountOn(f, 0, 0, 9), 1);
  });
  f.gui.closeBox();
  f.Run(::Setup);
}

// Random draws in a fixed order; each press is checked against a replica of the generator.
TEST(SetupWindow, RandomDrawsInOrder) {
  Front f;
  Game& g = f.g;
  g.XTRNC = 0;
  // r is the replica. Each callback draws from it in the window's order, six values per press, so
  // one draw out of order would shift every later press.
  plat::Random r(f.rng);
  int mixed = 0;
  for (int i = 0; i < 40; ++i) {
    f.gui.click("Random").then([&](plat::ScriptedGui&) {
      const int sta = r.rand(1, 8), dir = r.rand(0, 1), lll = r.rand(1, 3), kind = r.rand(1, 3);
      const int ncar = r.rand(2, 9), clok = r.rand(1, 359);
      EXPECT_EQ(g.STAC, sta);
      EXPECT_EQ(g.DIRS, dir);
      EXPECT_EQ(g.LLLC, lll);
      EXPECT_EQ(g.NCarC, ncar);
      EXPECT_EQ(g.CLOK, clok);
      EXPECT_EQ(g.XTRNC, 0);  // unchanged
      if (kind == 1) {
        EXPECT_EQ(g.NPasC, ncar);
        EXPECT_EQ(g.NFrtC, 0);
      } else if (kind == 2) {
        EXPECT_EQ(g.NPasC, 0);
        EXPECT_EQ(g.NFrtC, ncar);
      } else {
        ++mixed;
        EXPECT_EQ(g.NFrtC, ncar / 2);  // 5 cars: 3 passenger and 2 freight
        EXPECT_EQ(g.NPasC, ncar - ncar / 2);
      }
      EXPECT_EQ(f.On("  EAST  >>>>>>>"), dir == 1);
      EXPECT_EQ(f.On("  WEST  <<<<<<<"), dir == 0);
      EXPECT_TRUE(f.On(lll == 1   ? " 4-4-0 American RED"
                       : lll == 2 ? " 2-6-0 Mogul GREEN"
                                  : " 2-8-0 Consol BLUE"));
    });
  }
  f.gui.closeBox();
  f.Run(::Setup);
  // Forty presses with kind drawn from 1 to 3 should hit the mixed split at least once, so that
  // branch is checked.
  EXPECT_GT(mixed, 0);
}

TEST(SetupWindow, OkMakesTheSetCurrentAndWritesTheFile) {
  for (byte daynit : {0, 1}) {
    Front f;
    Game& g = f.g;
    g.DAYNIT = daynit;
    g.CLOK = 135;
    g.INITL = 0;
    g.STAC = 6, g.NPasC = 3, g.NFrtC = 5, g.DIRS = 0, g.LLLC = 2, g.XTRNC = 0;
    f.gui.click("OK");
    EXPECT_EQ(f.Run(::Setup).next, Screen::Title);
    EXPECT_EQ(g.INITL, 1);
    EXPECT_EQ(g.STA, 6);
    EXPECT_EQ(g.NPas, 3);
    EXPECT_EQ(g.NFrt, 5);
    // NCar is the sum of the two counts, 3 + 5.
    EXPECT_EQ(g.NCar, 8);
    EXPECT_EQ(g.DIR, 0);
    EXPECT_EQ(g.LLL, 2);
    EXPECT_EQ(g.XTRN, 0);
    EXPECT_EQ(g.CLOK, daynit ? 135 : 0);  // daylight only: noon
    // ASSERT stops the test before bytes 30 and 78 are read from a shorter file.
    ASSERT_EQ(f.File().size(), 3150u);
    EXPECT_EQ(f.File()[30], 6);  // STA
    EXPECT_EQ(f.File()[78], 1);  // INITL
  }
}

TEST(SetupWindow, ReturnIsOkAndEscapeIsNothing) {
  Front f;
  f.g.STAC = 3;
  // Escape does nothing in Setup, so Return is the step that closes the window and no step is left
  // afterwards.
  f.gui.pressEscape().pressReturn();
  EXPECT_EQ(f.Run(::Setup).next, Screen::Title);
  EXPECT_EQ(f.gui.stepsLeft(), 0u);
  EXPECT_EQ(f.g.STA, 3);
  EXPECT_EQ(f.g.INITL, 1);
}

TEST(SetupWindow, CancelRestoresFromTheCurrentSetAndShowsIt) {
  struct Case {
    byte sta, dir;
    byte dirsAfter;
  } cases[] = {{1, 0, 1}, {8, 1, 0}, {4, 0, 0}};
  for (const Case& c : cases) {
    Front f;
    Game& g = f.g;
    g.INITL = 1;
    g.STA = c.sta, g.DIR = c.dir, g.LLL = 3, g.NPas = 2, g.NFrt = 3, g.XTRN = 0;
    f.gui.click("Cancel");
    const std::int32_t before = f.clock.now();
    EXPECT_EQ(f.Run(::Setup).next, Screen::Title);
    // Cancel lets the fixture clock move 360 units before the window returns; the dispatcher's
    // Cancel below moves it 300.
    EXPECT_EQ(f.clock.now() - before, 360);
    // Cancel clears INITL even though it was 1.
    EXPECT_EQ(g.INITL, 0);
    EXPECT_EQ(g.STAC, c.sta);
    EXPECT_EQ(g.DIRS, c.dirsAfter);
    EXPECT_EQ(g.LLLC, 3);
    EXPECT_EQ(g.NPasC, 2);
    EXPECT_EQ(g.NFrtC, 3);
    EXPECT_EQ(g.XTRNC, 0);
    EXPECT_EQ(f.File().size(), 0u);
    // Shown before the window closed.
    EXPECT_EQ(StationOn(f), c.sta);
    EXPECT_TRUE(f.On(" 2-8-0 Consol BLUE"));
    EXPECT_EQ(CountOn(f, 0, 0, 9), 2);
    EXPECT_EQ(CountOn(f, 1, 0, 9), 3);
    EXPECT_TRUE(f.On(" NO"));
    // The direction is shown again only where a terminal forces it.
    EXPECT_EQ(f.On("  EAST  >>>>>>>"), c.sta == 8 ? false : true);
  }
}

TEST(DispatcherWindow, OpeningDerivesTypeTerminalAndTotal) {
  // The cases trace the opening. The type radio follows which stored counts are nonzero, with none
  // on for 0 and 0. The total is their sum held to 4..8, so 10 gives 8, and 2 or 0 gives 4. From
  // the first tick, stations below 5 become terminal 1 with DIRD 1, and the others terminal 8 with
  // DIRD 0.
  struct Case {
    byte npas, nfrt, sta, dir;
    const char* type;  // the train type radio on, null for none
    byte staAfter, dirAfter, ncar;
  } cases[] = {
      {4, 0, 1, 1, " Passenger (coaches)", 1, 1, 4},
      {0, 6, 3, 0, " Freight (goods)", 1, 1, 6},
      {5, 5, 5, 1, " Mixed Passenger and Freight", 8, 0, 8},
      {0, 0, 8, 1, nullptr, 8, 0, 4},
      {1, 1, 7, 1, " Mixed Passenger and Freight", 8, 0, 4},
  };
  for (const Case& c : cases) {
    Front f;
    Game& g = f.g;
    g.NPasD = c.npas, g.NFrtD = c.nfrt, g.STAD = c.sta, g.DIRD = c.dir;
    f.gui.then([&](plat::ScriptedGui&) {
      for (const char* t :
           {" Passenger (coaches)", " Freight (goods)", " Mixed Passenger and Freight"})
        EXPECT_EQ(f.On(t), c.type && std::string(t) == c.type) << t;
      EXPECT_EQ(StationOn(f), c.sta);  // as stored, until the first tick
      EXPECT_EQ(CountOn(f, 0, 4, 8), c.ncar);
      EXPECT_EQ(f.At("HIGH SCORE DISP")->w, 180);
    });
    f.gui.tick().then([&](plat::ScriptedGui&) { EXPECT_EQ(StationOn(f), c.staAfter); });
    f.gui.closeBox();
    f.Run(Dispatcher);
    EXPECT_EQ(g.STAD, c.staAfter);
    EXPECT_EQ(g.DIRD, c.dirAfter);
    EXPECT_EQ(g.NCarD, c.ncar);
  }
}

TEST(DispatcherWindow, TickShowsDirectionTotalAndScore) {
  Front f;
  Game& g = f.g;
  g.SCORD = 1234;
  const Node* score = nullptr;
  f.gui.then([&](plat::ScriptedGui&) {
    // The label is kept so later checks can see that its text changes at a tick, not at Reset.
    score = f.At("1234 ");
    EXPECT_EQ(score->style, plat::LabelStyle::Right | plat::LabelStyle::Frame);
  });
  // Station 8 heading 0 shows only the WEST label, right aligned.
  f.gui.click("EsterBurg").click("6").tick().then([&](plat::ScriptedGui&) {
    EXPECT_EQ(g.STAD, 8);
    EXPECT_EQ(g.DIRD, 0);
    EXPECT_EQ(f.At(kWestLabel)->style, plat::LabelStyle::Right);
    EXPECT_EQ(f.gui.find(kEastLabel), nullptr);
    EXPECT_EQ(CountOn(f, 0, 4, 8), 6);
    EXPECT_EQ(StationOn(f), 8);
  });
  f.gui.click("Reset").then([&](plat::ScriptedGui&) {
    EXPECT_EQ(g.SCORD, 0);
    EXPECT_EQ(score->text, "1234 ");  // shown at the next tick
  });
  f.gui.click("WestPort").tick().then([&](plat::ScriptedGui&) {
    EXPECT_EQ(score->text, "0 ");
    EXPECT_NE(f.gui.find(kEastLabel), nullptr);
    EXPECT_EQ(f.gui.find(kWestLabel), nullptr);
  });
  f.gui.closeBox();
  f.Run(Dispatcher);
}

TEST(DispatcherWindow, RandomKeepsToTheTerminals) {
  Front f;
  Game& g = f.g;
  plat::Random r(f.rng);
  std::set<int> stations;
  for (int i = 0; i < 60; ++i)
    f.gui.click("Random").then([&](plat::ScriptedGui&) {
      // Drawn in the window's order: station, type, total and clock are four draws per press.
      const int sta = r.rand(1, 8), type = r.rand(1, 3), ncar = r.rand(4, 8), clok = r.rand(1, 359);
      stations.insert(g.STAD);
      // A station below 5 becomes terminal 1 heading 1 and the others terminal 8 heading 0, so
      // over 60 presses exactly these two appear.
      EXPECT_EQ(g.STAD, sta < 5 ? 1 : 8);
      EXPECT_EQ(g.DIRD, sta < 5 ? 1 : 0);
      EXPECT_EQ(g.NCarD, ncar);
      EXPECT_EQ(g.CLOKD, clok);
      EXPECT_EQ(g.XTRND, 1);
      EXPECT_TRUE(f.On(type == 1   ? " Passenger (coaches)"
                       : type == 2 ? " Freight (goods)"
                                   : " Mixed Passenger and Freight"));
    });
  f.gui.closeBox();
  f.Run(Dispatcher);
  EXPECT_EQ(stations, (std::set<int>{1, 8}));
}

TEST(DispatcherWindow, OkByTrainType) {
  struct Case {
    const char* type;  // null: the type radio left as opened (none)
    byte ncar;
    byte npas, nfrt;
  } cases[] = {{" Passenger (coaches)", 6, 6, 0},
               {" Freight (goods)", 7, 0, 7},
               {" Mixed Passenger and Freight", 5, 2, 3},
               {nullptr, 4, 0, 0}};
  // Worked split: Mixed with 5 cars gives 2 NPas and 3 NFrt, the opposite rounding to Setup's
  // Random. With no type radio on, the total of 4 is copied with both counts 0.
  for (const Case& c : cases) {
    Front f;
    Game& g = f.g;
    g.NPasD = 0, g.NFrtD = 0;  // opens with no type
    // These are set so OK's copies can be seen: LLL stays, CLOK takes 222 from CLOKD and XTRN
    // becomes 1.
    g.STAD = 8, g.DIRD = 0, g.CLOKD = 222, g.LLL = 3, g.XTRN = 0, g.INITL = 0;
    if (c.type) f.gui.click(c.type);
    f.gui.click(std::to_string(c.ncar)).click("OK");
    EXPECT_EQ(f.Run(Dispatcher).next, Screen::Title);
    EXPECT_EQ(g.INITL, 1) << c.ncar;
    EXPECT_EQ(g.STA, 8);
    EXPECT_EQ(g.DIR, 0);
    EXPECT_EQ(g.XTRN, 1);
    EXPECT_EQ(g.CLOK, 222);
    EXPECT_EQ(g.LLL, 3);  // chosen at the turntable in this mode
    EXPECT_EQ(g.NCar, c.ncar);
    EXPECT_EQ(g.NPas, c.npas) << c.ncar;
    EXPECT_EQ(g.NFrt, c.nfrt) << c.ncar;
    EXPECT_EQ(g.NPasD, c.npas);
    EXPECT_EQ(g.NFrtD, c.nfrt);
    EXPECT_EQ(f.File().size(), 3150u);
  }
}

TEST(DispatcherWindow, DefaultsCancelAndEscape) {
  Front f;
  Game& g = f.g;
  g.NPasD = 0, g.NFrtD = 5;
  // Defaults turns the type radio to Passenger even though the stored counts were 0 and 5.
  f.gui.click("Defaults").then([&](plat::ScriptedGui&) {
    EXPECT_EQ(g.STAD, 1);
    EXPECT_EQ(g.DIRD, 1);
    EXPECT_EQ(g.NCarD, 4);
    EXPECT_EQ(g.XTRND, 1);
    EXPECT_EQ(g.CLOKD, 280);
    EXPECT_TRUE(f.On(" Passenger (coaches)"));
  });
  // Set before Run, so the Cancel at the end copies these current values into the dispatcher set.
  g.STA = 5, g.NCar = 7, g.CLOK = 33, g.SCORE = 10, g.SCORD = 500, g.INITL = 1;
  f.gui.pressEscape();  // the Cancel button
  const std::int32_t before = f.clock.now();
  EXPECT_EQ(f.Run(Dispatcher).next, Screen::Title);
  EXPECT_EQ(f.clock.now() - before, 300);
  EXPECT_EQ(g.INITL, 0);
  EXPECT_EQ(g.STAD, 5);  // the terminal rule waits for the next opening
  EXPECT_EQ(g.XTRND, 1);
  EXPECT_EQ(g.NCarD, 7);
  EXPECT_EQ(g.CLOKD, 33);
  EXPECT_EQ(g.SCORD, 500);  // a lower current score leaves the best one
  EXPECT_EQ(f.File().size(), 0u);
}

// Cancel takes the current game's score into the high score only when it is higher: a best score
// is never lost to a lower or a negative one.
TEST(DispatcherWindow, CancelNeverLowersTheHighScore) {
  for (auto [best, current, after] :
       {std::tuple{1234, 0, 1234}, {1234, -40, 1234}, {1234, 2000, 2000}, {0, -5, 0}}) {
    Front f;
    f.g.SCORD = best;
    f.g.SCORE = current;
    f.gui.click("Cancel");
    EXPECT_EQ(f.Run(Dispatcher).next, Screen::Title);
    EXPECT_EQ(f.g.SCORD, after) << best << " " << current;
  }
}

TEST(MailTrainWindow, OpeningClampsTheTotalAndTakesATerminal) {
  // Worked totals: a stored 2 is raised to 4, 5 stays, and 9 is lowered to 6. Station 6 becomes
  // terminal 8 heading 0.
  for (auto [ncar, expect] : {std::pair{2, 4}, {5, 5}, {9, 6}}) {
    Front f;
    Game& g = f.g;
    g.NCarM = static_cast<byte>(ncar);
    g.STAM = 6, g.LLLM = 2;
    f.gui.then([&](plat::ScriptedGui&) {
      EXPECT_EQ(CountOn(f, 0, 4, 6), expect);
      EXPECT_EQ(f.gui.find("7"), nullptr);  // the mail train has at most six cars
      EXPECT_TRUE(f.On(" 2-6-0 Mogul GREEN"));
      EXPECT_NE(f.gui.find("HIGH SCORE MAIL"), nullptr);
    });
    f.gui.closeBox();
    f.Run(MailTrain);
    EXPECT_EQ(g.NCarM, expect);
    EXPECT_EQ(g.STAM, 8);
    EXPECT_EQ(g.DIRM, 0);
  }
}

TEST(MailTrainWindow, OkCancelRandomDefaults) {
  {
    Front f;
    Game& g = f.g;
    // NPas 9 and NFrt 2 beforehand show that OK replaces both: NPas takes the total and NFrt
    // becomes 0, while CLOK takes CLOKM 18.
    g.NPas = 9, g.NFrt = 2, g.CLOKM = 18;
    f.gui.click(" 2-8-0 Consol BLUE").click("5").click("EsterBurg").click("OK");
    EXPECT_EQ(f.Run(MailTrain).next, Screen::Title);
    EXPECT_EQ(g.INITL, 1);
    EXPECT_EQ(g.STA, 8);
    EXPECT_EQ(g.DIR, 0);
    EXPECT_EQ(g.LLL, 3);
    EXPECT_EQ(g.NCar, 5);
    EXPECT_EQ(g.NPas, 5);
    EXPECT_EQ(g.NFrt, 0);
    EXPECT_EQ(g.XTRN, 1);
    EXPECT_EQ(g.CLOK, 18);
    EXPECT_EQ(f.File().size(), 3150u);
  }
  {
    Front f;
    Game& g = f.g;
    // Cancel copies STA, LLL, NCar and CLOK into the mail set, puts the whole total in NPasM, and
    // sets XTRNM to 1 though it was 0.
    g.STA = 3, g.LLL = 2, g.NCar = 6, g.CLOK = 44, g.SCORE = 5, g.SCORM = 900, g.XTRNM = 0;
    f.gui.click("Cancel");
    f.Run(MailTrain);
    EXPECT_EQ(g.INITL, 0);
    EXPECT_EQ(g.STAM, 3);
    EXPECT_EQ(g.LLLM, 2);
    EXPECT_EQ(g.NCarM, 6);
    EXPECT_EQ(g.NPasM, 6);
    EXPECT_EQ(g.NFrtM, 0);
    EXPECT_EQ(g.CLOKM, 44);
    EXPECT_EQ(g.XTRNM, 1);
    EXPECT_EQ(g.SCORM, 900);  // the mail high score is left alone
  }
  {
    Front f;
    Game& g = f.g;
    plat::Random r(f.rng);
    // Random draws four values per press, and stations map to the terminals as in the dispatcher
    // window.
    f.gui.click("Random").then([&](plat::ScriptedGui&) {
      const int sta = r.rand(1, 8), lll = r.rand(1, 3), ncar = r.rand(4, 6), clok = r.rand(1, 359);
      EXPECT_EQ(g.STAM, sta < 5 ? 1 : 8);
      EXPECT_EQ(g.DIRM, sta < 5 ? 1 : 0);
      EXPECT_EQ(g.LLLM, lll);
      EXPECT_EQ(g.NCarM, ncar);
      EXPECT_EQ(g.NPasM, ncar);
      EXPECT_EQ(g.NFrtM, 0);
      EXPECT_EQ(g.XTRNM, 1);
      EXPECT_EQ(g.CLOKM, clok);
    });
    f.gui.click("Defaults").then([&](plat::ScriptedGui&) {
      EXPECT_EQ(g.STAM, 1);
      EXPECT_EQ(g.LLLM, 1);
      EXPECT_EQ(g.NCarM, 4);
      EXPECT_EQ(g.NPasM, 4);
      EXPECT_EQ(g.CLOKM, 270);
      EXPECT_TRUE(f.On(" 4-4-0 American RED"));
    });
    // Reset zeroes SCORM, and the label shows 0 after the tick.
    f.gui.click("Reset").tick().then([&](plat::ScriptedGui&) {
      EXPECT_EQ(g.SCORM, 0);
      EXPECT_NE(f.gui.find("0 "), nullptr);
    });
    // Terminate after all of this ends the program with status 0 and writes no file, so neither
    // Random nor Defaults wrote anything.
    f.gui.appTerminate();
    const Outcome o = f.Run(MailTrain);
    EXPECT_TRUE(o.ended);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(f.File().size(), 0u);
  }
}

TEST(ModeWindows, TerminateEndsAndTheCloseBoxCopiesNothing) {
  for (auto window : {::Setup, Dispatcher, MailTrain}) {
    {
      Front f;
      f.gui.appTerminate();
      const Outcome o = f.Run(window);
      EXPECT_TRUE(o.ended);
      EXPECT_EQ(o.status, 0);
    }
    {
      Front f;
      Game& g = f.g;
      g.INITL = 0;
      f.gui.click("EsterBurg").closeBox();
      EXPECT_EQ(f.Run(window).next, Screen::Title);
      // STA 1 and INITL 0 show that the close box made nothing current.
      EXPECT_EQ(g.STA, 1);
      EXPECT_EQ(g.INITL, 0);
      EXPECT_EQ(f.File().size(), 0u);
      EXPECT_EQ(g.STAC + g.STAD + g.STAM, 8 + 1 + 1);  // only the window's own set changed
    }
  }
}

// The car totals and start clocks of the dispatcher and mail games live only for one run: after a
// restart the mail window shows 4 cars again, and the dispatcher total comes from the stored
// passenger and freight counts.
TEST(ModeWindows, TotalsAndClocksAfterARestart) {
  struct Case {
    const char* what;
    Screen (*window)(Game&);
    std::function<void(Game&)> before;  // the first run's state
    std::vector<const char*> clicks;    // then these, and OK
    int totalShown;                     // in the second run
    byte ncar, npas, nfrt;              // current set after OK in the second run
    std::int32_t clok;
  } cases[] = {
      {"mail", MailTrain, [](Game& g) { g.NPasM = 6, g.CLOKM = 200; }, {"6"}, 4, 4, 4, 0, 18},
      {"dispatcher",
       Dispatcher,
       [](Game& g) { g.CLOKD = 200; },
       {" Freight (goods)", "7"},
       7,
       7,
       0,
       7,
       6},
  };
  for (const Case& c : cases) {
    Front first;
    c.before(first.g);
    for (const char* text : c.clicks) first.gui.click(text);
    first.gui.click("OK");
    EXPECT_EQ(first.Run(c.window).next, Screen::Title) << c.what;
    // CLOK 200 shows the first run copied the mode's clock, so the 18 and 6 of the second run mean
    // that clock was not carried over.
    EXPECT_EQ(first.g.CLOK, 200) << c.what;

    Front second;
    // Only the files pass to the second Front; ReadLKprefs loads its Game from what the first OK
    // wrote.
    second.files.files = first.files.files;
    ReadLKprefs(second.g);
    second.gui.then([&](plat::ScriptedGui&) {
      // The mail window shows 4 although 6 was chosen; the dispatcher shows 7, the total of the
      // stored freight count.
      EXPECT_EQ(CountOn(second, 0, 4, c.window == MailTrain ? 6 : 8), c.totalShown) << c.what;
    });
    second.gui.click("OK");
    second.Run(c.window);
    const Game& g = second.g;
    EXPECT_EQ(g.NCar, c.ncar) << c.what;
    EXPECT_EQ(g.NPas, c.npas) << c.what;
    EXPECT_EQ(g.NFrt, c.nfrt) << c.what;
    EXPECT_EQ(g.CLOK, c.clok) << c.what;
  }
}
