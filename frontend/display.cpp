// Display modes: the list of usable full-screen modes, the notice for a display that is too
// narrow, and the screen window that picks the mode to play in.
#include <algorithm>
#include <array>
#include <string>

#include "frontend/frontend.h"
#include "frontend/widgets.h"
#include "platform/graphics.h"
#include "platform/gui.h"

using plat::ButtonKind;
using plat::EventId;
using plat::Gadget;
namespace LabelStyle = plat::LabelStyle;
using namespace fe;

void Resolution(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  if (gfx.desktopWidth() < 1020) ScreenWidth(g);

  // The tables hold 256 entries; modes beyond those are not looked at.
  const int count = std::min(gfx.countGraphicsModes(), 256);
  int k = 0, maxWidth = 0;
  for (int i = 0; i < count; ++i) {
    const plat::GraphicsMode m = gfx.getGraphicsMode(i);
    g.WID[k] = m.width;
    g.HGT[k] = m.height;
    g.DEP[k] = static_cast<byte>(m.depth);
    maxWidth = std::max(maxWidth, m.width);
    bool seen = false;
    for (int j = 0; j < k; ++j) seen = seen || (g.WID[j] == m.width && g.HGT[j] == m.height);
    if (m.width > 1000 && m.width < 2000 && m.depth > 20 && !seen) ++k;
  }
  // maxWidth covers every mode, including rejected ones.
  if (maxWidth < 1020) ScreenWidth(g);
  if (k == 0) {
    // Wide enough, but every mode is 2000 pixels wide or more: play at the desktop's size, which
    // the play screen scales to the display like any other.
    g.WID[0] = gfx.desktopWidth();
    g.HGT[0] = gfx.desktopHeight();
    g.DEP[0] = count > 0 ? static_cast<byte>(gfx.getGraphicsMode(0).depth) : 24;
    k = 1;
  }
  // NUM holds the last valid index, not the count.
  g.NUM = static_cast<byte>(k - 1);

  // Widest first; equal widths tallest first.
  std::array<int, 256> order{};
  // For example, 1280x720, 1920x1080 and 1280x1024 sort to 1920x1080, 1280x1024, 1280x720. The
  // permutation is then applied to all three tables, so width, height and depth stay together.
  for (int i = 0; i < k; ++i) order[i] = i;
  std::sort(order.begin(), order.begin() + k, [&](int a, int b) {
    return g.WID[a] != g.WID[b] ? g.WID[a] > g.WID[b] : g.HGT[a] > g.HGT[b];
  });
  const auto wid = g.WID;
  const auto hgt = g.HGT;
  const auto dep = g.DEP;
  for (int i = 0; i < k; ++i) {
    g.WID[i] = wid[order[i]];
    g.HGT[i] = hgt[order[i]];
    g.DEP[i] = dep[order[i]];
  }

  // A width or height already chosen is kept; only an unset one takes the widest mode. GD always
  // takes the depth of the widest mode.
  if (g.GW == 0) g.GW = g.WID[0];
  if (g.GH == 0) g.GH = g.HGT[0];
  g.GD = g.DEP[0];
}

void ScreenWidth(Game& g) {
  plat::Gui& gui = *g.sys.gui;
  Gadget* win = gui.createWindow("", 0, 0, 400, 150, nullptr, kWindowStyle);
  Label(gui, win, "Larkhaven requires a Screen Width of 1024 pixels min", 30, 15, 340, 65,
        LabelStyle::Centre, 20, false);
  Gadget* ok = gui.createButton("OK", 310, 84, 80, 40, win, ButtonKind::Ok);
  gui.activateWindow(win);
  // The notice waits until OK, closing or ending the app, and each of these calls Finish.
  for (;;) {
    const plat::Event e = WaitEvent(g);
    if (e.id == EventId::GadgetAction && e.source == ok) {
      gui.freeGadget(win);
      Finish(g);
    }
    if (e.id == EventId::WindowClose || e.id == EventId::AppTerminate) Finish(g);
  }
}

Screen ScreenSet(Game& g) {
  plat::Gui& gui = *g.sys.gui;
  const int H = std::min(576, g.sys.gfx->desktopHeight());
  Gadget* win = gui.createWindow("", 0, 0, 700, H, nullptr, kWindowStyle);
  Back(gui, win, kBlueGrey);
  Text(gui, Label(gui, win, "Larkhaven Full-Screen PLAY", 0, 20, 700, 44, LabelStyle::Centre, 20),
       kYellow);
  Text(gui, Label(gui, win, "HORZ x VERT Resolution", 40, 68, 300, 28, LabelStyle::Left, 18, false),
       kYellow);
  Gadget* list = gui.createListBox(40, 110, 300, H - 162, win);
  gui.setGadgetFont(list, gui.lookupGuiFont(18, false));
  Gadget* panel = gui.createPanel(436, 68, 280, 420, win);
  Text(gui, Label(gui, panel, "GRAPHICS Driver", 5, 0, 260, 28, LabelStyle::Left, 18), kYellow);
  Gadget* opengl = Button(gui, panel, " OpenGL", 0, 180, 280, 30, ButtonKind::Radio, 20);
  Gadget* ok = Button(gui, win, "OK", 590, H - 80, 80, 30, ButtonKind::Ok, 13);

  // OpenGL is the panel's only driver button, so DRIVR is 3 whichever way the window is left.
  g.DRIVR = 3;
  int preselect = 0;
  for (int i = 0; i <= g.NUM; ++i) {
    gui.addGadgetItem(list, std::to_string(g.WID[i]) + " x " + std::to_string(g.HGT[i]));
    // The list opens on the first mode that matches the current GW by GH. If none matches, it
    // opens on entry 0, the widest.
    if (g.WID[i] == g.GW && g.HGT[i] == g.GH && preselect == 0) preselect = i;
  }
  gui.activateWindow(win);
  gui.activateGadget(list);
  gui.selectGadgetItem(list, preselect);
  gui.setButtonState(opengl, true);

  for (;;) {
    const plat::Event e = WaitEvent(g);
    if (e.id == EventId::AppTerminate) TerminateRun(g);
    if (e.id == EventId::GadgetAction && e.source == opengl) g.DRIVR = 3;
    if (e.id == EventId::WindowClose || (e.id == EventId::GadgetAction && e.source == ok)) {
      // With nothing selected the size stays as it was.
      const int s = gui.selectedGadgetItem(list);
      if (s >= 0 && s <= g.NUM) {
        g.GW = g.WID[s];
        g.GH = g.HGT[s];
      }
      gui.freeGadget(win);
      return Screen::Title;
    }
  }
}
