// The game mode windows: Setup (free play), Dispatcher and MailTrain. Each edits its mode's
// stored choice set in place; OK makes it the current set, asks for a new game and writes the
// preference file; Cancel puts the current set back into the stored one and keeps the game.
#include <algorithm>
#include <array>
#include <string>

#include "frontend/frontend.h"
#include "frontend/widgets.h"
#include "platform/clock.h"
#include "platform/gui.h"
#include "platform/random.h"

using plat::ButtonKind;
using plat::EventId;
using plat::Gadget;
namespace LabelStyle = plat::LabelStyle;
using namespace fe;

namespace {

// Entry n-1 is station n of the radios. WestPort is station 1 and EsterBurg is station 8, the two
// ends that Terminal picks.
constexpr const char* kStations[8] = {"WestPort", "SmallVille", "LittleTon", "LakeShore",
                                      "LostMine", "RiverFront", "Summit",    "EsterBurg"};
// Locomotive k, from 1 to 3, is labelled kLocos[k-1] and placed at x kLocoX[k-1].
constexpr const char* kLocos[3] = {" 4-4-0 American RED", " 2-6-0 Mogul GREEN",
                                   " 2-8-0 Consol BLUE"};
constexpr int kLocoX[3] = {20, 260, 522};
// Only one direction label shows at a time: tick blanks kWest when dir is nonzero and blanks kEast
// when dir is zero.
constexpr const char* kEast = " EAST  >>>>>>>>>> ";
constexpr const char* kWest = " <<<<<<<<<<  WEST ";

using Row = std::array<Gadget*, 10>;  // radios by the value they stand for

// What the three windows have in common.
struct ModeWindow {
  // Every gadget is made through this reference, so the Gui must outlive the window object.
  plat::Gui& gui;
  Gadget* win = nullptr;
  // Indexed by station number 1 to 8. Slots 0 and 9 stay null, which is why every lookup on this
  // row uses the range 1 to 8.
  Row station{};
  // Each window's loop compares event sources against these four buttons.
  Gadget *defaults = nullptr, *random = nullptr, *cancel = nullptr, *ok = nullptr;
  // Created only by start, so ticks cannot arrive before every gadget and its first state exist.
  // Setup redraws on each tick, and the other two windows call tick.
  Gadget* timer = nullptr;

  // Builds the 1000 by 576 window shared by all three mode windows: its heading, two notes and the
  // four buttons along y 503. Setup passes Push as cancelKind, and TerminalWindow passes Cancel.
  ModeWindow(plat::Gui& gui, const char* title, const char* heading, ButtonKind cancelKind)
      : gui(gui) {
    win = gui.createWindow(title, 0, 0, 1000, 576, nullptr, kWindowStyle);
    Back(gui, win, kBlueGrey);
    Text(gui, Label(gui, win, heading, 300, 15, 400, 35, LabelStyle::Centre, 22), kYellow);
    Label(gui, win, "OK Button Clears History", 20, 500, 480, 20, LabelStyle::Left, 14);
    Label(gui, win, "Cancel Preserves History", 20, 520, 480, 20, LabelStyle::Left, 14);
    defaults = Button(gui, win, "Defaults", 540, 503, 80, 30, ButtonKind::Push, 13);
    random = Button(gui, win, "Random", 655, 503, 80, 30, ButtonKind::Push, 13);
    cancel = Button(gui, win, "Cancel", 770, 503, 80, 30, cancelKind, 13);
    ok = Button(gui, win, "OK", 880, 503, 80, 30, ButtonKind::Ok, 13);
  }

  // Every panel is a child of win, so the coordinates are relative to the window.
  Gadget* panel(int x, int y, int w, int h) { return gui.createPanel(x, y, w, h, win); }
  Gadget* heading(Gadget* panel, const char* text, int w) {
    return Label(gui, panel, text, 5, 0, w, 24, LabelStyle::Left, 18);
  }
  Gadget* radio(Gadget* panel, const std::string& text, int x, int y, int w, int h) {
    return Button(gui, panel, text, x, y, w, h, ButtonKind::Radio, 16);
  }
  // Radio n sits at x = 20 + 120(n-1): station 1 at 20, station 8 at 860.
  void stations(Gadget* panel) {
    heading(panel, "STATION", 100);
    for (int n = 1; n <= 8; ++n)
      station[n] = radio(panel, kStations[n - 1], 20 + 120 * (n - 1), 30, 115, 20);
  }
  void locos(Gadget* panel, Row& loco) {
    heading(panel, "LOCOMOTIVE", 130);
    for (int k = 1; k <= 3; ++k) loco[k] = radio(panel, kLocos[k - 1], kLocoX[k - 1], 30, 200, 20);
  }
  // Radios "first".."last" at x = 120 n - 340.
  void totals(Gadget* panel, Row& total, int last) {
    heading(panel, "CARS TOTAL", 140);
    // The first radio is 4, at x 140. The last is 8 at x 620 in the dispatcher window, or 6 at x
    // 380 in the mail train window.
    for (int n = 4; n <= last; ++n)
      total[n] = radio(panel, std::to_string(n), 120 * n - 340, 32, 60, 20);
  }
  // Searches row[first..last] for the gadget. On a hit, n holds its index. On a miss, n ends at
  // last+1, so callers read n only when the result is true.
  bool is(const Row& row, Gadget* g, int first, int last, int& n) const {
    for (n = first; n <= last; ++n)
      if (row[n] == g) return true;
    return false;
  }
  void start() {
    timer = gui.createTimer(3, win);
    gui.activateWindow(win);
  }
  // Frees the window and passes next through, so every exit can be written as one return.
  Screen leave(Screen next) {
    gui.freeGadget(win);
    return next;
  }
};

// Stations 1 and 8 are the terminals: the station becomes the nearer one, facing the line.
void Terminal(byte& station, byte& dir) {
  // Stations 1 to 4 become station 1 heading east (dir 1). Stations 5 to 8 become station 8
  // heading west (dir 0). For example, 4 gives 1 and 5 gives 8.
  if (station < 5) {
    station = 1;
    dir = 1;
  } else {
    station = 8;
    dir = 0;
  }
}

// The Dispatcher and MailTrain windows: the station panel with its direction labels, the totals,
// the second-train note and the high score.
struct TerminalWindow : ModeWindow {
  Gadget *east = nullptr, *west = nullptr, *score = nullptr, *reset = nullptr;
  Row total{};
  // Upper bound of the totals row, read by tick. lowerPanels sets it to 8 for the dispatcher and 6
  // for the mail train.
  int lastTotal = 8;

  TerminalWindow(plat::Gui& gui, const char* title, const char* heading)
      : ModeWindow(gui, title, heading, ButtonKind::Cancel) {}

  // Stations 2 to 7 are disabled, so the player can click only the two ends.
  void stationPanel() {
    Gadget* p = panel(10, 60, 990, 82);
    stations(p);
    for (int n = 2; n <= 7; ++n) gui.disableGadget(station[n]);
    east = Label(gui, p, kEast, 40, 58, 400, 24, LabelStyle::Left, 16);
    west = Label(gui, p, kWest, 542, 58, 400, 24, LabelStyle::Right, 16);
  }
  // Must run before the first timer tick, because tick reads score and total.
  void lowerPanels(int last, const char* secondTrain, int secondW, const char* scoreHeading,
                   int high) {
    lastTotal = last;
    totals(panel(10, 275, 980, 60), total, last);
    heading(panel(10, 345, 990, 60), secondTrain, secondW);
    Gadget* p = panel(10, 440, 400, 30);
    heading(p, scoreHeading, 180);
    score = Label(gui, p, std::to_string(high) + " ", 195, 0, 80, 24,
                  LabelStyle::Right | LabelStyle::Frame, 16);
    reset = Button(gui, p, "Reset", 300, 0, 70, 24, ButtonKind::Push, 13);
  }
  // Redraws everything from the game fields, so a change made by Terminal, Defaults, Random or
  // Reset shows on the next tick.
  void tick(byte sta, byte dir, byte cars, int high) {
    SetRadios(gui, station, 1, 8, sta);
    gui.setGadgetText(east, dir > 0 ? kEast : "");
    gui.setGadgetText(west, dir > 0 ? "" : kWest);
    SetRadios(gui, total, 4, lastTotal, cars);
    gui.setGadgetText(score, std::to_string(high) + " ");
  }
};

}  // namespace

// Edits the free-play set (STAC, DIRS, LLLC, NPasC, NFrtC, XTRNC) in place. Station and car counts
// are redrawn only on timer ticks.
Screen Setup(Game& g) {
  plat::Gui& gui = *g.sys.gui;
  plat::Random& rng = *g.sys.rng;
  ModeWindow w(gui, "LK4 Setup", "Larkhaven Setup", ButtonKind::Push);

  w.stations(w.panel(10, 60, 990, 60));
  Gadget* p = w.panel(10, 140, 990, 60);
  w.heading(p, "DIRECTION", 120);
  Gadget* east = w.radio(p, "  EAST  >>>>>>>", 20, 25, 200, 20);
  Gadget* west = w.radio(p, "  WEST  <<<<<<<", 260, 25, 200, 20);
  Row loco{};
  w.locos(w.panel(10, 220, 990, 60), loco);
  p = w.panel(10, 300, 980, 32);
  w.heading(p, "CARS TYPE", 200);
  // The nine-car maximum is enforced in the timer branch below, not when the radio is clicked.
  Label(gui, p, "CARS NUMBER                    9 Maximum", 385, 0, 500, 24, LabelStyle::Left, 18);
  Row pas{}, frt{};
  struct CountRow {
    Row* row;
    int y, h;
    const char* text;
  };
  for (const CountRow& c : {CountRow{&pas, 332, 32, " Passenger (coaches)"},
                            CountRow{&frt, 364, 30, " Freight (goods)"}}) {
    Gadget* row = w.panel(10, c.y, 980, c.h);
    Label(gui, row, c.text, 20, 2, 220, 20, LabelStyle::Left, 17);
    // Radio n sits at x = 260 + 60n: 0 at 260, 9 at 800.
    for (int n = 0; n <= 9; ++n)
      (*c.row)[n] = w.radio(row, std::to_string(n), 260 + 60 * n, 2, 45, 20);
  }
  p = w.panel(10, 412, 990, 60);
  w.heading(p, "SECOND TRAIN -- random station -- auto launched", 500);
  Gadget* no = w.radio(p, " NO", 140, 30, 200, 20);
  Gadget* yes = w.radio(p, " YES", 380, 30, 200, 20);

  auto showDirection = [&] {
    gui.setButtonState(east, g.DIRS == 1);
    gui.setButtonState(west, g.DIRS == 0);
  };
  auto showLoco = [&] { SetRadios(gui, loco, 1, 3, g.LLLC); };
  auto showSecond = [&] {
    gui.setButtonState(no, g.XTRNC == 0);
    gui.setButtonState(yes, g.XTRNC == 1);
  };
  auto showCounts = [&] {
    SetRadios(gui, pas, 0, 9, g.NPasC);
    SetRadios(gui, frt, 0, 9, g.NFrtC);
  };
  SetRadios(gui, w.station, 1, 8, g.STAC);
  showDirection();
  showLoco();
  showCounts();
  showSecond();
  // The counts as they stood the last time the nine-car limit was enforced. The limit compares
  // against them to see which count moved.
  byte pasRef = g.NPasC, frtRef = g.NFrtC;
  w.start();

  for (;;) {
    const plat::Event e = WaitEvent(g);
    if (e.id == EventId::AppTerminate) TerminateRun(g);
    // Closing the window keeps the edited set as it is and leaves the current set untouched;
    // neither OK nor Cancel runs.
    if (e.id == EventId::WindowClose) return w.leave(Screen::Title);
    if (e.id == EventId::TimerTick) {
      SetRadios(gui, w.station, 1, 8, g.STAC);
      // A terminal station forces the direction that faces the line, even if the player chose the
      // other one.
      if (g.STAC == 1) {
        g.DIRS = 1;
        showDirection();
      }
      if (g.STAC == 8) {
        g.DIRS = 0;
        showDirection();
      }
      // At most nine cars: the count changed last gives way.
      if (g.NPasC + g.NFrtC > 9) {
        // Example: with refs 4 and 3, picking 7 passenger coaches makes 10. NPasC differs from its
        // ref, so NFrtC becomes 2. The next line then sees NFrtC differ too and sets NPasC to 9 -
        // 2 = 7, which is unchanged. The refs become 7 and 2.
        if (g.NPasC != pasRef) g.NFrtC = static_cast<byte>(9 - g.NPasC);
        if (g.NFrtC != frtRef) g.NPasC = static_cast<byte>(9 - g.NFrtC);
        pasRef = g.NPasC;
        frtRef = g.NFrtC;
      }
      showCounts();
      continue;
    }
    if (e.id != EventId::GadgetAction) continue;
    Gadget* s = e.source;
    int n;
    if (w.is(w.station, s, 1, 8, n)) {
      // The direction is not fixed here; the next tick applies the terminal rule.
      g.STAC = static_cast<byte>(n);
    } else if (s == east) {
      g.DIRS = 1;
    } else if (s == west) {
      g.DIRS = 0;
    } else if (w.is(loco, s, 1, 3, n)) {
      g.LLLC = static_cast<byte>(n);
    } else if (w.is(pas, s, 0, 9, n)) {
      g.NPasC = static_cast<byte>(n);
    } else if (w.is(frt, s, 0, 9, n)) {
      g.NFrtC = static_cast<byte>(n);
    } else if (s == no) {
      g.XTRNC = 0;
    } else if (s == yes) {
      g.XTRNC = 1;
    } else if (s == w.defaults) {
      // Defaults are station 1, east, loco 1, four coaches, no freight and a second train. Station
      // and counts appear on the next tick.
      g.STAC = 1, g.NPasC = 4, g.NFrtC = 0, g.XTRNC = 1, g.DIRS = 1, g.LLLC = 1;
      showDirection();
      showLoco();
      showSecond();
    } else if (s == w.random) {
      g.STAC = static_cast<byte>(rng.rand(1, 8));
      g.DIRS = static_cast<byte>(rng.rand(0, 1));
      g.LLLC = static_cast<byte>(rng.rand(1, 3));
      // Kind 1 is all passenger, kind 2 all freight, and kind 3 a split with freight taking half
      // rounded down. For example, 7 cars give 3 freight and 4 passenger. The total stays within 2
      // to 9, so the limit holds.
      const int kind = rng.rand(1, 3);
      g.NCarC = static_cast<byte>(rng.rand(2, 9));
      if (kind == 1) {
        g.NPasC = g.NCarC;
        g.NFrtC = 0;
      } else if (kind == 2) {
        g.NFrtC = g.NCarC;
        g.NPasC = 0;
      } else {
        g.NFrtC = static_cast<byte>(g.NCarC / 2);
        g.NPasC = static_cast<byte>(g.NCarC - g.NFrtC);
      }
      // This sets the clock directly rather than a choice-set field. OK later zeroes it only when
      // DAYNIT is 0.
      g.CLOK = rng.rand(1, 359);
      showDirection();
      showLoco();
      showSecond();
    } else if (s == w.cancel) {
      // Copies the current set back into the free-play set and clears INITL, so the game in
      // progress continues.
      g.INITL = 0;
      g.STAC = g.STA, g.NPasC = g.NPas, g.NFrtC = g.NFrt, g.DIRS = g.DIR, g.LLLC = g.LLL;
      g.XTRNC = g.XTRN;
      // The restored set is shown before the window closes.
      SetRadios(gui, w.station, 1, 8, g.STAC);
      if (g.STAC == 1 || g.STAC == 8) {
        g.DIRS = g.STAC == 1 ? 1 : 0;
        showDirection();
      }
      // The three pauses of 120 let the player see the restored choices appear one group at a time
      // before the window goes.
      g.sys.clock->delay(120);
      showLoco();
      g.sys.clock->delay(120);
      showSecond();
      showCounts();
      g.sys.clock->delay(120);
      return w.leave(Screen::Title);
    } else if (s == w.ok) {
      // Sets INITL, makes the free-play set current and writes the file. NCar is derived from the
      // two counts, for example 5 + 3 = 8. The result of WritLKprefs is not checked here.
      g.INITL = 1;
      g.STA = g.STAC;
      g.NPas = g.NPasC;
      g.NFrt = g.NFrtC;
      g.NCar = static_cast<byte>(g.NPasC + g.NFrtC);
      g.DIR = g.DIRS;
      g.LLL = g.LLLC;
      g.XTRN = g.XTRNC;
      if (g.DAYNIT == 0) g.CLOK = 0;
      WritLKprefs(g);
      return w.leave(Screen::Title);
    }
  }
}

// Edits the dispatcher set (STAD, DIRD, NCarD, XTRND, CLOKD). The train type lives only in a local
// variable until OK turns it into the two counts.
Screen Dispatcher(Game& g) {
  plat::Gui& gui = *g.sys.gui;
  plat::Random& rng = *g.sys.rng;
  TerminalWindow w(gui, "LK4 Dispatcher", "Larkhaven  Dispatcher");
  w.stationPanel();
  w.heading(w.panel(10, 155, 990, 30), "LOCOMOTIVE -- choose from roundhouse via turntable", 580);
  Gadget* p = w.panel(10, 215, 980, 60);
  w.heading(p, "TRAIN TYPE", 140);
  Row type{};
  type[1] = w.radio(p, " Passenger (coaches)", 140, 25, 240, 24);
  type[2] = w.radio(p, " Freight (goods)", 380, 25, 240, 24);
  type[3] = w.radio(p, " Mixed Passenger and Freight", 620, 25, 300, 24);
  w.lowerPanels(8, "SECOND TRAIN -- opposite terminal -- auto launched", 500, "HIGH SCORE DISP",
                g.SCORD);

  // 1 means passenger only, 2 freight only and 3 both. For example, 2 coaches and 3 goods give 3.
  // With no cars it is 0, and no type radio is set.
  int trainType = (g.NPasD > 0 ? 1 : 0) + (g.NFrtD > 0 ? 2 : 0);
  SetRadios(gui, type, 1, 3, trainType);
  // The radios show the stored station first; Terminal then moves it to an end, and the next tick
  // shows that.
  SetRadios(gui, w.station, 1, 8, g.STAD);
  Terminal(g.STAD, g.DIRD);
  // For example, 2 + 1 = 3 becomes 4, and 6 + 5 = 11 becomes 8.
  g.NCarD = static_cast<byte>(std::clamp(g.NPasD + g.NFrtD, 4, 8));
  SetRadios(gui, w.total, 4, 8, g.NCarD);
  w.start();

  for (;;) {
    const plat::Event e = WaitEvent(g);
    if (e.id == EventId::AppTerminate) TerminateRun(g);
    if (e.id == EventId::WindowClose) return w.leave(Screen::Title);
    // After the redraw the tick is not a gadget action, so the next line skips the rest of the
    // loop.
    if (e.id == EventId::TimerTick) w.tick(g.STAD, g.DIRD, g.NCarD, g.SCORD);
    if (e.id != EventId::GadgetAction) continue;
    Gadget* s = e.source;
    int n;
    if (w.is(w.station, s, 1, 8, n)) {
      g.STAD = static_cast<byte>(n);
    } else if (w.is(w.total, s, 4, 8, n)) {
      g.NCarD = static_cast<byte>(n);
    } else if (w.is(type, s, 1, 3, n)) {
      trainType = n;
    } else if (s == w.reset) {
      g.SCORD = 0;
    } else if (s == w.defaults) {
      g.STAD = 1, g.DIRD = 1, g.NCarD = 4, g.XTRND = 1, trainType = 1, g.CLOKD = 280;
      SetRadios(gui, type, 1, 3, trainType);
    } else if (s == w.random) {
      g.STAD = static_cast<byte>(rng.rand(1, 8));
      Terminal(g.STAD, g.DIRD);
      trainType = rng.rand(1, 3);
      g.XTRND = 1;
      g.NCarD = static_cast<byte>(rng.rand(4, 8));
      g.CLOKD = rng.rand(1, 359);
      SetRadios(gui, type, 1, 3, trainType);
    } else if (s == w.cancel) {
      g.INITL = 0;
      g.STAD = g.STA;
      g.XTRND = 1;
      g.NCarD = g.NCar;
      g.CLOKD = g.CLOK;
      // A lower score of the game in play never takes the best one away.
      g.SCORD = std::max(g.SCORD, g.SCORE);
      // The pause of 300 holds the window briefly before it closes.
      g.sys.clock->delay(300);
      return w.leave(Screen::Title);
    } else if (s == w.ok) {
      g.INITL = 1;
      g.STA = g.STAD;
      g.DIR = g.DIRD;
      g.XTRN = 1;
      g.CLOK = g.CLOKD;
      if (trainType == 1) {
        g.NPasD = g.NCarD;
        g.NFrtD = 0;
      } else if (trainType == 2) {
        g.NFrtD = g.NCarD;
        g.NPasD = 0;
      } else if (trainType == 3) {
        // A mixed train gives passenger half the cars rounded down: 5 cars become 2 coaches and 3
        // goods. With trainType 0 the stored counts stay as they were.
        g.NPasD = static_cast<byte>(g.NCarD / 2);
        g.NFrtD = static_cast<byte>(g.NCarD - g.NPasD);
      }
      g.NCar = g.NCarD;
      g.NPas = g.NPasD;
      g.NFrt = g.NFrtD;
      WritLKprefs(g);
      return w.leave(Screen::Title);
    }
    // Runs after every click that does not leave, so STAD is always an end and DIRD always matches
    // it.
    Terminal(g.STAD, g.DIRD);
  }
}

// Edits the mail train set (STAM, DIRM, LLLM, NCarM, CLOKM). Every car is counted as a passenger
// car, and the totals run from 4 to 6.
Screen MailTrain(Game& g) {
  plat::Gui& gui = *g.sys.gui;
  plat::Random& rng = *g.sys.rng;
  TerminalWindow w(gui, "LK4 MailTrain", "Larkhaven  MailTrain");
  w.stationPanel();
  Row loco{};
  w.locos(w.panel(10, 155, 990, 60), loco);
  w.heading(w.panel(10, 225, 980, 30), "TRAIN TYPE -- Mail Car + Baggage Car + Passenger Coaches",
            600);
  w.lowerPanels(6, "SECOND TRAIN -- Phantom Express (appears & vanishes)", 600, "HIGH SCORE MAIL",
                g.SCORM);

  SetRadios(gui, loco, 1, 3, g.LLLM);
  SetRadios(gui, w.station, 1, 8, g.STAM);
  Terminal(g.STAM, g.DIRM);
  // The explicit int keeps the byte field and the literal bounds in one type. For example, a
  // stored 9 becomes 6.
  g.NCarM = static_cast<byte>(std::clamp<int>(g.NCarM, 4, 6));
  SetRadios(gui, w.total, 4, 6, g.NCarM);
  w.start();

  for (;;) {
    const plat::Event e = WaitEvent(g);
    if (e.id == EventId::AppTerminate) TerminateRun(g);
    if (e.id == EventId::WindowClose) return w.leave(Screen::Title);
    if (e.id == EventId::TimerTick) w.tick(g.STAM, g.DIRM, g.NCarM, g.SCORM);
    if (e.id != EventId::GadgetAction) continue;
    Gadget* s = e.source;
    int n;
    if (w.is(w.station, s, 1, 8, n)) {
      g.STAM = static_cast<byte>(n);
    } else if (w.is(loco, s, 1, 3, n)) {
      g.LLLM = static_cast<byte>(n);
    } else if (w.is(w.total, s, 4, 6, n)) {
      g.NCarM = static_cast<byte>(n);
    } else if (s == w.reset) {
      g.SCORM = 0;
    } else if (s == w.defaults) {
      g.STAM = 1, g.DIRM = 1, g.LLLM = 1, g.NCarM = 4, g.NPasM = 4, g.NFrtM = 0, g.XTRNM = 1;
      g.CLOKM = 270;
      SetRadios(gui, loco, 1, 3, g.LLLM);
    } else if (s == w.random) {
      g.STAM = static_cast<byte>(rng.rand(1, 8));
      Terminal(g.STAM, g.DIRM);
      g.LLLM = static_cast<byte>(rng.rand(1, 3));
      g.NCarM = static_cast<byte>(rng.rand(4, 6));
      // Mail trains carry no freight, so the whole total is counted as passenger cars.
      g.NPasM = g.NCarM;
      g.NFrtM = 0;
      g.XTRNM = 1;
      g.CLOKM = rng.rand(1, 359);
      SetRadios(gui, loco, 1, 3, g.LLLM);
    } else if (s == w.cancel) {
      // Copies the current set back and clears INITL. The score is left as it is.
      g.INITL = 0;
      g.STAM = g.STA;
      g.XTRNM = 1;
      g.LLLM = g.LLL;
      g.NCarM = g.NCar;
      g.NPasM = g.NCar;
      g.NFrtM = 0;
      g.CLOKM = g.CLOK;
      g.sys.clock->delay(300);
      return w.leave(Screen::Title);
    } else if (s == w.ok) {
      // Makes the mail train set current with no freight, sets INITL and writes the file.
      g.INITL = 1;
      g.STA = g.STAM;
      g.DIR = g.DIRM;
      g.LLL = g.LLLM;
      g.NCar = g.NCarM;
      g.NPas = g.NCarM;
      g.NFrt = 0;
      g.XTRN = 1;
      g.CLOK = g.CLOKM;
      WritLKprefs(g);
      return w.leave(Screen::Title);
    }
    // The same end-station rule as in the dispatcher, applied after each click.
    Terminal(g.STAM, g.DIRM);
  }
}
