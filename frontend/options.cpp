// The options window: every checkbox and radio writes its option at once; the presets set a group
// of options and show them again.
#include <vector>

#include "frontend/frontend.h"
#include "frontend/widgets.h"
#include "platform/gui.h"
#include "platform/random.h"

using plat::ButtonKind;
using plat::EventId;
using plat::Gadget;
namespace LabelStyle = plat::LabelStyle;
using namespace fe;

namespace {

// An option global, a byte or an int.
struct Ref {
  // Exactly one of b and i is set. get and set use b whenever it is non-null.
  byte* b = nullptr;
  std::int32_t* i = nullptr;
  int get() const { return b ? *b : *i; }
  void set(int v) const {
    if (b)
      *b = static_cast<byte>(v);
    else
      *i = v;
  }
};

// One gadget bound to one option, together with the rule that decides how it shows and what a
// click stores.
struct Choice {
  enum Rule {
    Toggle,   // checkbox: on when nonzero; a click flips 0 and 1
    Equals,   // radio: on when the global holds the value; a click stores it
    Nonzero,  // second radio of a fixed/variable pair: on when nonzero; a click stores the value
  };
  Gadget* gadget = nullptr;
  Ref ref;
  Rule rule = Toggle;
  int value = 0;
};

// One table row; value applies only to Equals and Nonzero, and size is the label's font size.
struct Item {
  const char* text;
  int x, y, w;
  Ref ref;
  Choice::Rule rule;
  int value;
  float size;
};

struct PanelDef {
  int x, y, w, h;
  const char* heading;
  int headW;
  std::vector<Item> items;
};

}  // namespace

Screen Options(Game& g) {
  plat::Gui& gui = *g.sys.gui;
  Gadget* win = gui.createWindow("LK4 Options", 0, 0, 1000, 576, nullptr, kWindowStyle);
  Back(gui, win, kBlueGrey);
  Text(gui, Label(gui, win, "Larkhaven Options", 300, 12, 400, 34, LabelStyle::Centre, 22),
       kYellow);

  using R = Choice::Rule;
  // B wraps a byte option. GRADE is the one int option, so it gets its own Ref.
  const auto B = [](byte& v) { return Ref{&v, nullptr}; };
  const Ref grade{nullptr, &g.GRADE};
  // clang-format off
  const PanelDef panels[] = {
      {10, 55, 220, 100, "BASICS", 100,
       {{" SAVE on QUIT", 10, 30, 175, B(g.SAVEQT), R::Toggle, 0, 15},
        {" Scroll AUTO  [A]", 10, 55, 175, B(g.AUTO), R::Toggle, 0, 15},
        {" Brake-Throttle Link", 10, 80, 175, B(g.BKTH), R::Toggle, 0, 15}}},
      {10, 170, 220, 80, "SOUND", 100,
       {{" Loco Chugging", 10, 30, 175, B(g.LSND), R::Toggle, 0, 15},
        {" Other Sounds", 10, 55, 175, B(g.OSND), R::Toggle, 0, 15}}},
      {10, 260, 220, 80, "BOILER", 100,
       {{" Fixed Pressure", 10, 30, 175, B(g.PRSVAR), R::Equals, 0, 15},
        {" Variable Pressure", 10, 55, 175, B(g.PRSVAR), R::Nonzero, 1, 15}}},
      {10, 350, 220, 80, "WATER-COAL-SAND", 195,
       {{" Fixed Amounts", 10, 30, 175, B(g.CONSUM), R::Equals, 0, 15},
        {" Variable Levels", 10, 55, 180, B(g.CONSUM), R::Nonzero, 1, 15}}},
      {10, 440, 235, 80, "SPEED", 195,
       {{" MPH - Miles/Hour ", 10, 30, 215, B(g.KPHOUR), R::Equals, 0, 15},
        {" KPH - Kilometers/Hour", 10, 55, 220, B(g.KPHOUR), R::Nonzero, 1, 15}}},
      {285, 55, 250, 135, "GRADE", 170,
       {{" Flat Slope - easy", 10, 30, 230, grade, R::Equals, 0, 15},
        {" Normal Slope", 10, 55, 230, grade, R::Equals, 1, 15},
        {" Steep Slope - hard", 10, 80, 230, grade, R::Equals, 2, 15},
        {" Extreme Slope", 10, 105, 230, grade, R::Equals, 3, 12}}},
      {285, 195, 240, 80, "SHOW", 195,
       {{" Loco Smoke", 10, 30, 140, B(g.SHOSMK), R::Toggle, 0, 15},
        {" Car Shadows", 10, 55, 140, B(g.SHADOW), R::Toggle, 0, 15}}},
      {285, 285, 240, 80, "WEATHER", 170,
       {{" Clear - easy", 10, 30, 225, B(g.WEATHR), R::Equals, 0, 15},
        {" Mixed - hard", 10, 55, 225, B(g.WEATHR), R::Equals, 1, 15}}},
      {285, 375, 240, 80, "LIGHT", 170,
       {{" Daylight - easy", 10, 30, 225, B(g.DAYNIT), R::Equals, 0, 15},
        {" Day or Night - hard", 10, 55, 225, B(g.DAYNIT), R::Equals, 1, 15}}},
      {563, 55, 250, 110, "ROBO TRAINS", 170,
       {{" Slow - easy", 10, 30, 225, B(g.ROBSPD), R::Equals, 45, 15},
        {" Medium", 10, 55, 230, B(g.ROBSPD), R::Equals, 60, 15},
        {" Fast - hard", 10, 80, 225, B(g.ROBSPD), R::Equals, 75, 15}}},
  };
  // clang-format on

  std::vector<Choice> choices;
  // Found while building the table as the PRSVAR radio under the Nonzero rule. It is disabled
  // after the first show, so it can display the option but cannot be clicked.
  Gadget* variablePressure = nullptr;
  for (const PanelDef& p : panels) {
    Gadget* panel = gui.createPanel(p.x, p.y, p.w, p.h, win);
    Label(gui, panel, p.heading, 5, 0, p.headW, 24, LabelStyle::Left, 18);
    for (const Item& it : p.items) {
      // Toggle options become checkboxes; Equals and Nonzero options become radios.
      const ButtonKind kind = it.rule == R::Toggle ? ButtonKind::Checkbox : ButtonKind::Radio;
      Gadget* b = Button(gui, panel, it.text, it.x, it.y, it.w, 20, kind, it.size);
      choices.push_back({b, it.ref, it.rule, it.value});
      if (it.ref.b == &g.PRSVAR && it.rule == R::Nonzero) variablePressure = b;
    }
  }
  Gadget* easy = Button(gui, win, "Easy", 550, 503, 80, 30, ButtonKind::Push, 12);
  Gadget* normal = Button(gui, win, "Normal", 660, 503, 80, 30, ButtonKind::Push, 12);
  Gadget* hard = Button(gui, win, "Hard", 770, 503, 80, 30, ButtonKind::Push, 12);
  Gadget* ok = Button(gui, win, "OK", 880, 503, 80, 30, ButtonKind::Ok, 13);

  // Equals is on only for its exact value; Toggle and Nonzero are on for any nonzero value. For
  // example, ROBSPD 60 lights only Medium, and KPHOUR 1 lights KPH.
  auto show = [&] {
    for (const Choice& c : choices) {
      const int v = c.ref.get();
      gui.setButtonState(c.gadget, c.rule == R::Equals ? v == c.value : v != 0);
    }
  };
  show();
  gui.disableGadget(variablePressure);
  gui.activateWindow(win);

  for (;;) {
    const plat::Event e = WaitEvent(g);
    if (e.id == EventId::AppTerminate) TerminateRun(g);
    // Each click has already written its option, so OK and closing the window both just leave,
    // with nothing to commit or undo.
    if (e.id == EventId::WindowClose || (e.id == EventId::GadgetAction && e.source == ok)) {
      gui.freeGadget(win);
      return Screen::Title;
    }
    if (e.id != EventId::GadgetAction) continue;
    if (e.source == easy || e.source == normal || e.source == hard) {
      struct Preset {
        int clok, consum, weathr, daynit, grade, robspd;
      };
      // Easy has clock 0, flat grade and slow robots. Hard has clock 90, steep grade and fast
      // robots. Normal's clock is replaced by a random value from -60 to 60.
      Preset p = e.source == easy     ? Preset{0, 0, 0, 0, 0, 45}
                 : e.source == normal ? Preset{0, 1, 1, 1, 1, 60}
                                      : Preset{90, 1, 1, 1, 2, 75};
      if (e.source == normal) p.clok = g.sys.rng->rand(-60, 60);
      // Every preset turns off auto scroll and variable pressure as well as setting its own group.
      g.AUTO = 0;
      g.CLOK = p.clok;
      g.PRSVAR = 0;
      g.CONSUM = static_cast<byte>(p.consum);
      g.WEATHR = static_cast<byte>(p.weathr);
      g.DAYNIT = static_cast<byte>(p.daynit);
      g.GRADE = p.grade;
      g.ROBSPD = static_cast<byte>(p.robspd);
      // The presets change several globals at once, so every gadget is redrawn from them.
      show();
      continue;
    }
    // Toggle flips between 0 and 1; a radio stores its value. The rest of the window is not
    // redrawn after such a click.
    for (const Choice& c : choices)
      if (c.gadget == e.source) {
        if (c.rule == R::Toggle)
          c.ref.set(c.ref.get() == 0 ? 1 : 0);
        else
          c.ref.set(c.value);
      }
  }
}
