/*
 * Tests for the title window, the quit dialog, the help and controls text windows, the donation
 * window, and the termination paths. Each test builds a fresh Front, queues scripted GUI steps
 * (clicks, keys, the close box, application terminate) and checks registered with `then`, and then
 * runs one screen function. It then checks the resulting Outcome (whether the run ended, its
 * status, or the next screen), the preference file, how far the simulated clock moved, and that
 * every GUI node was freed. The `then` callbacks inspect a window's layout while it is open,
 * before the steps queued after them.
 */
#include <gtest/gtest.h>

#include "tests/frontend/windows_fixture.h"

using namespace fronttest;
using plat::ButtonKind;

// The layout is checked inside the open window. PLAY is then clicked to leave, and the mouse is
// hidden beforehand so the final check shows that leaving for play makes it visible again.
TEST(TitleWindow, GadgetsAsLaidOut) {
  Front f;
  f.gui.then([&](plat::ScriptedGui& gui) {
    const Node* w = gui.front();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->text, "Larkhaven");
    EXPECT_EQ(w->w, 1000);
    EXPECT_EQ(w->h, 576);
    EXPECT_TRUE(w->style & plat::WindowStyle::Center);
    EXPECT_TRUE(w->hasBack);
    EXPECT_EQ(w->back[0] + w->back[1] + w->back[2], 0);

    // One row per button: its text, kind, position, font size and background colour. Width 115 and
    // height 30 are the same for every button, so the loop checks them without a column.
    struct Case {
      const char* text;
      ButtonKind kind;
      int x, y;
      float size;
      int back[3];
    } buttons[] = {
        {"Screen", ButtonKind::Push, 25, 488, 18, {160, 140, 0}},
        {"Options", ButtonKind::Push, 163, 488, 18, {160, 140, 0}},
        {"MODE", ButtonKind::Push, 301, 442, 18, {220, 192, 0}},
        {"Setup", ButtonKind::Push, 301, 488, 17, {220, 192, 0}},
        {"Donate", ButtonKind::Push, 577, 488, 18, {160, 140, 0}},
        {"QUIT", ButtonKind::Cancel, 715, 488, 18, {180, 60, 60}},
        {"PLAY", ButtonKind::Ok, 853, 488, 18, {60, 180, 60}},
        {"Help", ButtonKind::Push, 853, 182, 17, {20, 180, 20}},
        {"Controls", ButtonKind::Push, 853, 226, 17, {20, 180, 20}},
    };
    for (const Case& c : buttons) {
      const Node* b = gui.find(c.text);
      // An ASSERT inside the `then` callback returns from the whole callback, so a missing button
      // skips every check after it, not just its own row.
      ASSERT_NE(b, nullptr) << c.text;
      EXPECT_EQ(b->button, c.kind) << c.text;
      EXPECT_EQ(b->x, c.x) << c.text;
      EXPECT_EQ(b->y, c.y) << c.text;
      EXPECT_EQ(b->w, 115) << c.text;
      EXPECT_EQ(b->h, 30) << c.text;
      ASSERT_NE(b->font, nullptr) << c.text;
      EXPECT_EQ(b->font->size, c.size) << c.text;
      EXPECT_TRUE(b->font->bold) << c.text;
      EXPECT_EQ(b->back[0], c.back[0]) << c.text;
      EXPECT_EQ(b->back[1], c.back[1]) << c.text;
      EXPECT_EQ(b->back[2], c.back[2]) << c.text;
    }
    // QUIT and MODE are also told apart by the red channel of the text colour: 180 for QUIT, 120
    // for MODE.
    EXPECT_EQ(gui.find("QUIT")->fore[0], 180);
    EXPECT_EQ(gui.find("MODE")->fore[0], 120);

    const Node* version = gui.find("Version  5.0");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->style, plat::LabelStyle::Centre);
    EXPECT_EQ(version->font->size, 28);
    const Node* free = gui.find("FREE to PLAY");
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->font->bold);
    // The label's own x is not checked. The panel holding it is expected at x 650.
    EXPECT_EQ(free->parent->x, 650);
    const Node* bars = gui.find("|       |       |");
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->font, nullptr);  // the default font
    EXPECT_EQ(bars->fore[1], 140);

    // The two pictures, centred in their panels.
    int pictures = 0;
    // The window's children are scanned for pixmaps. The one at y 0 is the top picture, a 700-wide
    // pixmap centred in a panel as wide as the window. The other sits at x 60 with a 560-wide
    // pixmap. Exactly two must be found.
    for (const Node* n : gui.childrenOf(w))
      if (n->hasPixmap) {
        ++pictures;
        EXPECT_EQ(n->pixMode, plat::PixmapMode::Centre);
        if (n->y == 0) {
          EXPECT_EQ(n->pixW, 700);
          EXPECT_EQ(n->w, 1000);
        } else {
          EXPECT_EQ(n->pixW, 560);
          EXPECT_EQ(n->x, 60);
        }
      }
    EXPECT_EQ(pictures, 2);
  });
  // These steps are queued after the `then` check, so PLAY is clicked only once the layout has
  // been inspected.
  f.gui.click("PLAY");
  f.input.hideMouse();
  EXPECT_EQ(f.Run(TitleChoices).next, Screen::Play);
  EXPECT_TRUE(f.input.mouseVisible());
}

// For each case, a fresh Front is set to the given MODE, one step is queued, and the run is
// expected to go to that screen without ending. Modes 2 and 3 show the Dispatcher and MailTrain
// buttons. The case with mode 9 still goes to Setup.
TEST(TitleWindow, ButtonsLeadToTheirScreens) {
  struct Case {
    const char* what;
    byte mode;
    std::function<void(plat::ScriptedGui&)> script;
    Screen next;
  } cases[] = {
      {"Screen", 1, [](auto& s) { s.click("Screen"); }, Screen::ScreenSet},
      {"Options", 1, [](auto& s) { s.click("Options"); }, Screen::Options},
      {"Setup", 1, [](auto& s) { s.click("Setup"); }, Screen::Setup},
      {"Dispatcher", 2, [](auto& s) { s.click("Dispatcher"); }, Screen::Dispatcher},
      {"MailTrain", 3, [](auto& s) { s.click("MailTrain"); }, Screen::MailTrain},
      {"damaged mode", 9, [](auto& s) { s.click("Setup"); }, Screen::Setup},
      {"Donate", 1, [](auto& s) { s.click("Donate"); }, Screen::Purchase},
      {"Help", 1, [](auto& s) { s.click("Help"); }, Screen::HelpTexter},
      {"Controls", 1, [](auto& s) { s.click("Controls"); }, Screen::ControlsTexter},
      {"PLAY", 1, [](auto& s) { s.click("PLAY"); }, Screen::Play},
      {"Return", 1, [](auto& s) { s.pressReturn(); }, Screen::Play},
  };
  for (const auto& c : cases) {
    Front f;
    f.g.MODE = c.mode;
    c.script(f.gui);
    const Outcome o = f.Run(TitleChoices);
    EXPECT_FALSE(o.ended) << c.what;
    EXPECT_EQ(o.next, c.next) << c.what;
    // Leaving the title window must not rewrite MODE, including the out-of-range mode 9.
    EXPECT_EQ(f.g.MODE, c.mode) << c.what;
    // No steps may be left over, which shows the single scripted step was consumed rather than the
    // window ending before it.
    EXPECT_EQ(f.gui.stepsLeft(), 0u) << c.what;
    ExpectAllFreed(f.gui);
  }
}

// Each mode's stored set (suffix C, D, M) gets distinct values. The three MODE clicks expect modes
// 2, 3 and then 1, so the fixture starts in mode 1. After each click, the current values must come
// from the new mode's set. The one exception is the mail train, whose passenger and freight counts
// come out as 5 and 0 rather than the stored 9 and 9.
TEST(TitleWindow, ModeButtonCyclesAndTakesEachModesSet) {
  Front f;
  Game& g = f.g;
  g.STAC = 3, g.DIRS = 0, g.LLLC = 2, g.NPasC = 5, g.NFrtC = 2, g.NCarC = 7, g.XTRNC = 0;
  g.STAD = 8, g.DIRD = 0, g.LLLD = 3, g.NPasD = 2, g.NFrtD = 4, g.NCarD = 6, g.XTRND = 1;
  g.STAM = 1, g.DIRM = 1, g.LLLM = 3, g.NPasM = 9, g.NFrtM = 9, g.NCarM = 5, g.XTRNM = 1;
  g.LLL2 = 4;
  struct After {
    byte mode;
    const char* label;
    byte sta, dir, lll, npas, nfrt, ncar, xtrn;
  } after[] = {{2, "Dispatcher", 8, 0, 3, 2, 4, 6, 1},
               {3, "MailTrain", 1, 1, 3, 5, 0, 5, 1},
               {1, "Setup", 3, 0, 2, 5, 2, 7, 0}};
  for (const After& a : after) {
    // The callbacks run later, during Run, so each one captures its own copy of its row.
    f.gui.click("MODE").then([&, a](plat::ScriptedGui& gui) {
      EXPECT_EQ(g.MODE, a.mode);
      EXPECT_EQ(g.INITL, 1);
      EXPECT_EQ(g.STA, a.sta) << a.label;
      EXPECT_EQ(g.DIR, a.dir) << a.label;
      EXPECT_EQ(g.LLL, a.lll) << a.label;
      EXPECT_EQ(g.NPas, a.npas) << a.label;
      EXPECT_EQ(g.NFrt, a.nfrt) << a.label;
      EXPECT_EQ(g.NCar, a.ncar) << a.label;
      EXPECT_EQ(g.XTRN, a.xtrn) << a.label;
      EXPECT_EQ(g.LLL2, 4) << a.label;  // left to the new-game set-up
      EXPECT_NE(gui.find(a.label), nullptr) << a.label;
      // INITL is cleared so that the next click's check of INITL == 1 proves that click set it
      // again.
      g.INITL = 0;
    });
  }
  f.gui.click("PLAY");
  EXPECT_EQ(f.Run(TitleChoices).next, Screen::Play);
}

// A damaged file may hold any mode: the button adds one as a byte and a result above 3 is 1.
TEST(TitleWindow, ModeOutsideTheThreeWraps) {
  // Worked cases: 255 plus 1 wraps to 0 as a byte, and 0 is not above 3, so it stays 0. Next, 0
  // goes to 1, and 4 goes to 5, which is above 3, so it becomes 1. Finally, 2 goes to 3.
  for (auto [start, next] : {std::pair{255, 0}, {0, 1}, {4, 1}, {2, 3}}) {
    Front f;
    f.g.MODE = static_cast<byte>(start);
    f.gui.click("MODE").then([&](plat::ScriptedGui& gui) {
      // The label follows the new mode: 2 shows Dispatcher, 3 shows MailTrain, and any other mode,
      // 0 included, shows Setup.
      EXPECT_NE(gui.find(next == 2 ? "Dispatcher" : next == 3 ? "MailTrain" : "Setup"), nullptr);
    });
    f.gui.click("PLAY");
    f.Run(TitleChoices);
    EXPECT_EQ(f.g.MODE, next) << start;
  }
}

// Quitting: with save-on-quit the game is written and the program ends at once; without, the
// quit dialog decides. Application terminate ends the program from the title window too.
TEST(TitleWindow, QuitPaths) {
  // For each way of quitting, a row gives save-on-quit, whether the run ends, whether a full file
  // is written, and how many clock units pass.
  struct Case {
    const char* what;
    byte saveqt;
    std::function<void(plat::ScriptedGui&)> step;
    bool ended, written;
    int waited;
  } cases[] = {
      {"QUIT, save on quit", 1, [](auto& s) { s.click("QUIT"); }, true, true, 100},
      {"Escape, save on quit", 1, [](auto& s) { s.pressEscape(); }, true, true, 100},
      {"close box, save on quit", 1, [](auto& s) { s.closeBox(); }, true, true, 100},
      {"terminate, save on quit", 1, [](auto& s) { s.appTerminate(); }, true, true, 0},
      {"QUIT", 0, [](auto& s) { s.click("QUIT"); }, false, false, 100},
      {"Escape", 0, [](auto& s) { s.pressEscape(); }, false, false, 100},
      {"close box", 0, [](auto& s) { s.closeBox(); }, false, false, 100},
      {"terminate", 0, [](auto& s) { s.appTerminate(); }, true, false, 0},
  };
  for (const Case& c : cases) {
    Front f;
    f.g.SAVEQT = c.saveqt;
    // Graphics are opened first so that a saving quit can be seen to close them.
    f.gfx.graphics(1024, 768, 24, 60);
    c.step(f.gui);
    const std::int32_t before = f.clock.now();
    const Outcome o = f.Run(TitleChoices);
    EXPECT_EQ(o.ended, c.ended) << c.what;
    if (o.ended) {
      EXPECT_EQ(o.status, 0) << c.what;
    } else {
      // Without save-on-quit, the quit buttons and keys lead to the quit dialog instead of ending
      // the run. Application terminate ends the run anyway and writes nothing.
      EXPECT_EQ(o.next, Screen::SaveWind) << c.what;
      ExpectAllFreed(f.gui);
    }
    // 3150 bytes is a full save. 0 is the empty file the fixture starts with.
    EXPECT_EQ(f.File().size(), c.written ? 3150u : 0u) << c.what;
    // A quit through the window advances the clock by 100. Application terminate advances it by 0.
    EXPECT_EQ(f.clock.now() - before, c.waited) << c.what;
    if (c.written && c.waited) {
      EXPECT_FALSE(f.gfx.graphicsOpen()) << c.what;
      ExpectAllFreed(f.gui);
    }
  }
}

// The clock reads 987654 when the window runs. The game's first draw must equal the first draw of
// a fresh generator seeded with that same reading.
TEST(TitleWindow, SeedsTheGeneratorFromTheClock) {
  Front f;
  f.clock.set(987654);
  f.gui.click("PLAY");
  f.Run(TitleChoices);
  plat::Random expected(987654);
  EXPECT_EQ(f.rng.rand(1, 1000000), expected.rand(1, 1000000));
}

// The quit dialog: YES saves the game, NO puts the game saved before back into the file with the
// current settings, the close box and terminate write nothing. Every way ends the program.
TEST(QuitDialog, Answers) {
  // `written` says what the file must hold afterwards: the earlier save unchanged, the game as it
  // is in memory, or the earlier game.
  struct Case {
    const char* what;
    std::function<void(plat::ScriptedGui&)> step;
    enum { Nothing, GameInMemory, GameSavedBefore } written;
    int waited;
  } cases[] = {
      {"YES", [](auto& s) { s.click("YES"); }, Case::GameInMemory, 200},
      {"Return", [](auto& s) { s.pressReturn(); }, Case::GameInMemory, 200},
      {"NO", [](auto& s) { s.click("NO"); }, Case::GameSavedBefore, 400},
      {"close box", [](auto& s) { s.closeBox(); }, Case::Nothing, 0},
      {"terminate", [](auto& s) { s.appTerminate(); }, Case::Nothing, 0},
      {"Escape does nothing, then the close box", [](auto& s) { s.pressEscape().closeBox(); },
       Case::Nothing, 0},
  };
  for (const Case& c : cases) {
    Front f;
    Game& g = f.g;
    // A game saved earlier, then moved on in memory, with a changed setting.
    g.XX[3] = 1111;
    g.XM = 1500;
    g.LL = 1;
    for (int k = 1; k <= 4; ++k) g.EW[k] = 1;
    WritLKprefs(g);
    const std::vector<std::uint8_t> saved = f.File();
    g.XX[3] = 2222;
    g.GRADE = 3;
    f.gfx.graphics(1024, 768, 24, 60);
    c.step(f.gui);
    const std::int32_t before = f.clock.now();
    const Outcome o = f.Run(SaveWind);
    EXPECT_TRUE(o.ended) << c.what;
    EXPECT_EQ(o.status, 0) << c.what;
    EXPECT_FALSE(f.gfx.graphicsOpen()) << c.what;
    ExpectAllFreed(f.gui);
    // YES and Return take 200 clock units, NO takes 400, and the close box and terminate take
    // none.
    EXPECT_EQ(f.clock.now() - before, c.waited) << c.what;
    const auto& file = f.File();
    ASSERT_EQ(file.size(), 3150u) << c.what;
    // Writing nothing means the file is byte for byte the earlier save.
    if (c.written == Case::Nothing) {
      EXPECT_EQ(file, saved) << c.what;
      continue;
    }
    // This byte is the low byte of car 3's x: 2222 % 256 = 174 for the game in memory, and 1111 %
    // 256 = 87 for the earlier game.
    EXPECT_EQ(file[79 + 2 * 14], c.written == Case::GameInMemory ? 2222 % 256 : 1111 % 256)
        << c.what;
    // Offset 25 holds GRADE, which is the current 3 in both cases where something is written.
    EXPECT_EQ(file[8 + 8 + 9], 3) << c.what;  // GRADE, the current setting either way
  }
}

// NO normally restores the earlier game. When the file is empty there is no earlier game, so the
// game in memory is written instead.
TEST(QuitDialog, NoWithNothingSavedBeforeWritesTheGameInMemory) {
  Front f;  // the file is empty, as after a first start
  f.g.XX[3] = 2222;
  f.gui.click("NO");
  EXPECT_TRUE(f.Run(SaveWind).ended);
  ASSERT_EQ(f.File().size(), 3150u);
  EXPECT_EQ(f.File()[79 + 2 * 14], 2222 % 256);
}

// Only the layout is checked. The queued close box then ends the run so that Run returns.
TEST(QuitDialog, Layout) {
  Front f;
  f.gui.then([&](plat::ScriptedGui& gui) {
    const Node* w = gui.front();
    EXPECT_EQ(w->text, "");
    EXPECT_EQ(w->w, 400);
    EXPECT_EQ(w->h, 200);
    const Node* q = gui.find("SAVE Game before Quitting?");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->fore[0], 180);
    EXPECT_NE(gui.find("Larkhaven 5"), nullptr);
    EXPECT_EQ(gui.find("YES")->button, ButtonKind::Ok);
    EXPECT_EQ(gui.find("NO")->button, ButtonKind::Push);
    EXPECT_EQ(gui.find("YES")->x, 280);
    EXPECT_EQ(gui.find("NO")->font->size, 14);
  });
  f.gui.closeBox();
  f.Run(SaveWind);
}

// Each text window is tried with each of four exits, application terminate included. Every exit
// returns to the title window and none ends the run. The help panel (5390) is taller than its
// 5376-pixel picture, while the controls panel (1050) is shorter than its 1056-pixel picture. Both
// pictures are tiled.
TEST(TextWindows, PictureInAScrollPanelAndBackToTheTitle) {
  struct Case {
    const char* title;
    Screen (*window)(Game&);
    int panelH, pixH;
    bool grey;
  } cases[] = {{"Help Text", HelpTexter, 5390, 5376, false},
               {"Controls Text", ControlsTexter, 1050, 1056, true}};
  const std::function<void(plat::ScriptedGui&)> exits[] = {
      [](auto& s) { s.click("Close"); }, [](auto& s) { s.pressReturn(); },
      [](auto& s) { s.closeBox(); }, [](auto& s) { s.appTerminate(); }};
  for (const Case& c : cases) {
    for (const auto& exit : exits) {
      Front f;
      f.gfx.deskH = 900;
      f.gui.then([&](plat::ScriptedGui& gui) {
        const Node* w = gui.front();
        EXPECT_EQ(w->text, c.title);
        EXPECT_EQ(w->w, 842);
        EXPECT_EQ(w->h, 880);
        EXPECT_EQ(w->hasBack, c.grey);
        if (c.grey) {
          EXPECT_EQ(w->back[0], 200);
        }
        const Node* close = gui.find("Close");
        EXPECT_EQ(close->button, ButtonKind::Ok);
        EXPECT_EQ(close->x, 712);
        // The Close button sits 75 above the window's bottom edge: 880 - 75 = 805.
        EXPECT_EQ(close->y, 880 - 75);
        EXPECT_EQ(close->w, 80);
        EXPECT_EQ(close->h, 40);
        const Node* scroll = nullptr;
        for (const Node* n : gui.childrenOf(w))
          if (n->kind == plat::ScriptedGui::Kind::ScrollPanel) scroll = n;
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->w, 842);
        EXPECT_EQ(scroll->h, 830);
        EXPECT_TRUE(scroll->fitted);
        EXPECT_EQ(scroll->fitW, 816);
        EXPECT_EQ(scroll->fitH, c.panelH);
        // The picture panel sits two levels down: the scroll panel's first child is its client
        // area, and the client's first child is the bordered panel.
        const Node* client = gui.childrenOf(scroll).at(0);
        const Node* panel = gui.childrenOf(client).at(0);
        EXPECT_TRUE(panel->style & plat::PanelStyle::Border);
        EXPECT_EQ(panel->h, c.panelH);
        EXPECT_TRUE(panel->hasPixmap);
        EXPECT_EQ(panel->pixW, 816);
        EXPECT_EQ(panel->pixH, c.pixH);
        EXPECT_EQ(panel->pixMode, plat::PixmapMode::Tile);
      });
      exit(f.gui);
      const Outcome o = f.Run(c.window);
      EXPECT_FALSE(o.ended) << c.title;
      EXPECT_EQ(o.next, Screen::Title) << c.title;
      ExpectAllFreed(f.gui);
    }
  }
}

// Every way out ends the run, and, as from the title window, saves first with save-on-quit set.
TEST(DonationWindow, WebViewOverTheWholeWindowAndEveryWayOutEnds) {
  // All four pairings of ending the window (close box or terminate) and save-on-quit (off or on).
  for (auto [terminate, saveqt] : {std::pair{false, 0}, {true, 0}, {false, 1}, {true, 1}}) {
    Front f;
    f.g.SAVEQT = static_cast<byte>(saveqt);
    f.gfx.deskW = 1920;
    f.gfx.deskH = 1080;
    f.gui.then([&](plat::ScriptedGui& gui) {
      const Node* w = gui.front();
      EXPECT_EQ(w->text, "Quillfen -- Larkhaven Donate");
      // The window is placed by hand, with Center style off. x is 1920 / 2 - 512 = 448. y 20 and
      // height 1040 fill the 1080-pixel desk, leaving 20 above and 20 below.
      EXPECT_EQ(w->x, 1920 / 2 - 512);
      EXPECT_EQ(w->y, 20);
      EXPECT_EQ(w->w, 1024);
      EXPECT_EQ(w->h, 1040);
      EXPECT_FALSE(w->style & plat::WindowStyle::Center);
      EXPECT_TRUE(w->style & plat::WindowStyle::Resizable);
      EXPECT_TRUE(w->style & plat::WindowStyle::Status);
      const Node* view = gui.childrenOf(w).at(0);
      EXPECT_EQ(view->kind, plat::ScriptedGui::Kind::HtmlView);
      EXPECT_EQ(view->w, 1024);
      EXPECT_EQ(view->h, 1040);
      for (plat::Edge e : view->layout) EXPECT_EQ(e, plat::Edge::Aligned);
      // Our own page, shown as it is: nothing is fetched from an address.
      EXPECT_EQ(view->html, DonationPage());
      EXPECT_NE(view->html.find("free to play"), std::string::npos);
      EXPECT_EQ(view->html.find("://"), std::string::npos);  // no address anywhere
    });
    // Return and Escape mean nothing here.
    f.gui.pressReturn().pressEscape();
    if (terminate)
      f.gui.appTerminate();
    else
      f.gui.closeBox();
    const Outcome o = f.Run(Purchase);
    EXPECT_TRUE(o.ended);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(f.File().size(), saveqt ? 3150u : 0u) << terminate;
  }
}

// A termination during play reaches the front end as the screen after play: the run ends as
// application terminate ends it in the title window.
TEST(Termination, FromPlayEndsTheRunAsInTheTitleWindow) {
  // Termination from play is simulated by calling RunScreen with Screen::Terminate directly. The
  // ExitRequest it throws is caught and turned into an Outcome, the way Run reports it.
  for (byte saveqt : {0, 1}) {
    Front f;
    f.g.SAVEQT = saveqt;
    f.g.XX[3] = 2222;
    Outcome o;
    try {
      RunScreen(f.g, Screen::Terminate);
    } catch (const ExitRequest& e) {
      o.ended = true;
      o.status = e.status;
    }
    EXPECT_TRUE(o.ended);
    EXPECT_EQ(o.status, 0);
    ASSERT_EQ(f.File().size(), saveqt ? 3150u : 0u);
    if (saveqt) {
      EXPECT_EQ(f.File()[79 + 2 * 14], 2222 % 256);
    }
    // No window titles may be recorded, because ending from play opens no window.
    EXPECT_TRUE(f.gui.windowTitles.empty());
  }
}

// A termination request in any window that leads to the end of the run ends it as application
// terminate does in the title window: the game is saved first when save-on-quit is set.
TEST(Termination, InEveryWindowEndsTheRunAsInTheTitleWindow) {
  // Application terminate is queued for each listed window and run once with save-on-quit off and
  // once with it on. Each run must end with status 0 and write a full file only when save-on-quit
  // is set.
  struct Case {
    const char* what;
    Screen (*window)(Game&);
  } cases[] = {{"options", Options},       {"setup", ::Setup},     {"dispatcher", Dispatcher},
               {"mail train", MailTrain}, {"screen", ScreenSet}, {"title", TitleChoices}};
  for (const Case& c : cases)
    for (byte saveqt : {0, 1}) {
      Front f;
      f.g.SAVEQT = saveqt;
      f.g.XX[3] = 2222;
      f.gui.appTerminate();
      const Outcome o = f.Run(c.window);
      EXPECT_TRUE(o.ended) << c.what;
      EXPECT_EQ(o.status, 0) << c.what;
      ASSERT_EQ(f.File().size(), saveqt ? 3150u : 0u) << c.what;
      if (saveqt) {
        EXPECT_EQ(f.File()[18], 1) << c.what;
        EXPECT_EQ(f.File()[79 + 2 * 14], 2222 % 256) << c.what;
      }
    }
}

// Every way of quitting that saves, when the save fails: the file keeps what it held, the player
// reads why in a message window, and the program ends with status 1.
TEST(Quitting, ASaveThatFailsEndsWithStatusOneAfterTellingThePlayer) {
  // Each case is a path that saves before quitting. Every case must fail the same way, with one
  // message window, one line on standard error, and status 1.
  struct Case {
    const char* what;
    Screen (*window)(Game&);
    std::function<void(plat::ScriptedGui&)> step;
  } cases[] = {
      {"QUIT", TitleChoices, [](auto& s) { s.click("QUIT"); }},
      {"title close box", TitleChoices, [](auto& s) { s.closeBox(); }},
      {"terminate", TitleChoices, [](auto& s) { s.appTerminate(); }},
      {"YES", SaveWind, [](auto& s) { s.click("YES"); }},
      {"NO", SaveWind, [](auto& s) { s.click("NO"); }},
      {"donation close box", Purchase, [](auto& s) { s.closeBox(); }},
      {"options terminate", Options, [](auto& s) { s.appTerminate(); }},
      {"screen terminate", ScreenSet, [](auto& s) { s.appTerminate(); }},
  };
  for (const Case& c : cases) {
    Front f;
    f.g.SAVEQT = 1;
    // The file starts as 8 bytes. Only 100 bytes of space are left, which is less than a 3150-byte
    // save, so the write fails for lack of space and the file stays at 8 bytes.
    f.files.files[kPrefsPath] = {'[', 'L', 'K', 'H', 'V', ']', 13, 10};
    f.files.spaceLeft = 100;
    c.step(f.gui);
    // Capture starts after the steps are queued and just before Run, so only the screen's own
    // output is captured.
    testing::internal::CaptureStderr();
    const Outcome o = f.Run(c.window);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(o.ended) << c.what;
    EXPECT_EQ(o.status, 1) << c.what;
    EXPECT_EQ(f.File().size(), 8u) << c.what;
    const std::string text =
        "The game could not be saved to " + kPrefsPath + ": No space left on device.";
    ASSERT_EQ(f.gui.messages.size(), 1u) << c.what;
    EXPECT_EQ(f.gui.messages[0].text, text) << c.what;
    // Standard error carries the same text as the message window, prefixed with "Larkhaven: " and
    // followed by one newline.
    EXPECT_EQ(err, "Larkhaven: " + text + "\n") << c.what;
  }
}
