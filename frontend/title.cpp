// The title window, the hub of the front end, and the small windows it leads to: the quit dialog,
// the donation page and the help and controls texts.
#include <memory>

#include "assets/load_assets.h"
#include "frontend/frontend.h"
#include "frontend/widgets.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/termination.h"

// Its text goes unchanged to the donate window's HTML view through DonationPage.
extern "C" const char lk_donation_page[];  // frontend/donate.html, NUL-terminated

using plat::ButtonKind;
using plat::EventId;
using plat::Gadget;
namespace LabelStyle = plat::LabelStyle;
using namespace fe;

namespace {

// Gives the caption of the mode button: 2 and 3 have their own names, and every other value, 1
// included, reads "Setup", matching the window ModeWindow picks for it.
const char* ModeName(byte mode) {
  switch (mode) {
    case 2:
      return "Dispatcher";
    case 3:
      return "MailTrain";
    default:
      return "Setup";
  }
}

// The mode's stored choice set becomes the current one; the second-train engine is left to the
// new-game set-up.
void TakeModeSet(Game& g) {
  // A MODE outside 1..3 copies nothing, so the current set stays as it was.
  switch (g.MODE) {
    case 1:
      g.STA = g.STAC, g.DIR = g.DIRS, g.LLL = g.LLLC, g.NPas = g.NPasC, g.NFrt = g.NFrtC;
      g.NCar = g.NCarC, g.XTRN = g.XTRNC;
      break;
    case 2:
      g.STA = g.STAD, g.DIR = g.DIRD, g.LLL = g.LLLD, g.NPas = g.NPasD, g.NFrt = g.NFrtD;
      g.NCar = g.NCarD, g.XTRN = g.XTRND;
      break;
    case 3:
      // Mail-train mode has no set of passenger or freight counts of its own: NPas takes the car
      // count NCarM and NFrt is cleared to 0.
      g.STA = g.STAM, g.DIR = g.DIRM, g.LLL = g.LLLM, g.NPas = g.NCarM, g.NFrt = 0;
      g.NCar = g.NCarM, g.XTRN = g.XTRNM;
      break;
  }
}

// Kept in step with ModeName, so the mode button opens the window its caption names.
Screen ModeWindow(byte mode) {
  switch (mode) {
    case 2:
      return Screen::Dispatcher;
    case 3:
      return Screen::MailTrain;
    default:
      // A mode outside 1..3 comes only from a damaged file; its button reads "Setup".
      return Screen::Setup;
  }
}

// The help and controls windows: a tall picture in a scroll panel and a Close button.
Screen TextWindow(Game& g, const char* title, const char* picture, int panelH, bool grey) {
  plat::Gui& gui = *g.sys.gui;
  auto pix = LoadWindowPicture(*g.sys.embedded, picture);
  // The width is fixed and the height follows the desktop, 20 pixels short of it; on a 1080-high
  // desktop the window is 1060 high.
  const int W = 842, H = g.sys.gfx->desktopHeight() - 20;
  Gadget* win = gui.createWindow(title, 0, 0, W, H, nullptr, kWindowStyle);
  if (grey) Back(gui, win, {200, 200, 200});
  Gadget* scroll =
      gui.createScrollPanel(0, 0, gui.clientWidth(win), gui.clientHeight(win) - 50, win);
  Gadget* panel =
      gui.createPanel(0, 0, 816, panelH, gui.scrollPanelClient(scroll), plat::PanelStyle::Border);
  gui.setPanelPixmap(panel, pix.get(), plat::PixmapMode::Tile);
  // Comes after the inner panel is made, so the fit takes its full height into account.
  gui.fitScrollPanelClient(scroll);
  Gadget* close = Button(gui, win, "Close", W - 130, H - 75, 80, 40, ButtonKind::Ok, 16);
  gui.activateWindow(win);
  for (;;) {
    const plat::Event e = WaitEvent(g);
    // Close, the close box and a terminate request all free the window and go back to the title;
    // unlike the title window, a terminate request here does not call TerminateRun.
    if ((e.id == EventId::GadgetAction && e.source == close) || e.id == EventId::WindowClose ||
        e.id == EventId::AppTerminate) {
      gui.freeGadget(win);
      return Screen::Title;
    }
  }
}

}  // namespace

void TerminateRun(Game& g) {
  // The save is passed as a lambda, so plat::MakeLastSave decides when SaveForTermination runs;
  // what it returns goes to Finish.
  Finish(g, plat::MakeLastSave([&g] { return SaveForTermination(g); }));
}

Screen TitleChoices(Game& g) {
  plat::Gui& gui = *g.sys.gui;
  // Reseeded from the millisecond clock each time the title window opens, so random choices differ
  // from run to run.
  g.sys.rng->seedRnd(g.sys.clock->milliSecs());
  // The pictures live until this function returns; leave frees the window, and with it the panels
  // that draw them, before that.
  auto titlePix = LoadWindowPicture(*g.sys.embedded, "Grafix/LK4Title.png");
  auto locoPix = LoadWindowPicture(*g.sys.embedded, "Grafix/LOCO440H.png");

  Gadget* win = gui.createWindow("Larkhaven", 0, 0, 1000, 576, nullptr, kWindowStyle);
  Back(gui, win, {0, 0, 0});
  Gadget* banner = gui.createPanel(0, 0, 1000, 120, win);
  gui.setPanelPixmap(banner, titlePix.get(), plat::PixmapMode::Centre);
  Gadget* loco = gui.createPanel(60, 170, 580, 240, win);
  gui.setPanelPixmap(loco, locoPix.get(), plat::PixmapMode::Centre);
  Text(gui, Label(gui, win, "Version  5.0", 0, 120, 1000, 36, LabelStyle::Centre, 28), kYellow);
  Gadget* info = gui.createPanel(650, 300, 350, 150, win);
  Text(gui, Label(gui, info, "FREE to PLAY", 30, 0, 320, 28, LabelStyle::Left, 22, false), kYellow);
  Text(gui, Label(gui, info, "Donation Welcome", 30, 50, 320, 28, LabelStyle::Left, 18, false),
       kYellow);

  // Every title button is 115 by 30 with its own back colour; the bottom row steps 138 pixels
  // across, from x 25 to 163, 301 and on.
  auto button = [&](const char* text, int x, int y, ButtonKind kind, float size, Rgb back) {
    Gadget* b = Button(gui, win, text, x, y, 115, 30, kind, size);
    Back(gui, b, back);
    return b;
  };
  const Rgb gold{160, 140, 0}, bright{220, 192, 0}, green{20, 180, 20};
  Gadget* screen = button("Screen", 25, 488, ButtonKind::Push, 18, gold);
  Gadget* options = button("Options", 163, 488, ButtonKind::Push, 18, gold);
  Gadget* modeNext = button("MODE", 301, 442, ButtonKind::Push, 18, bright);
  Text(gui, modeNext, {120, 0, 0});
  Gadget* mode = button(ModeName(g.MODE), 301, 488, ButtonKind::Push, 17, bright);
  Text(gui, mode, {100, 0, 0});
  Gadget* donate = button("Donate", 577, 488, ButtonKind::Push, 18, gold);
  Gadget* quit = button("QUIT", 715, 488, ButtonKind::Cancel, 18, {180, 60, 60});
  Text(gui, quit, {180, 0, 0});
  Gadget* play = button("PLAY", 853, 488, ButtonKind::Ok, 18, {60, 180, 60});
  Gadget* help = button("Help", 853, 182, ButtonKind::Push, 17, green);
  Gadget* controls = button("Controls", 853, 226, ButtonKind::Push, 17, green);
  // The bars fill the gap between the MODE button, whose bottom edge is at y 472, and the mode
  // button at y 488.
  Text(gui, gui.createLabel("|       |       |", 310, 468, 95, 16, win, LabelStyle::Centre), gold);

  g.sys.input->showMouse();
  gui.activateWindow(win);

  // Every way to another screen frees the window first, so no title gadgets outlive this function.
  auto leave = [&](Screen next) {
    gui.freeGadget(win);
    return next;
  };
  for (;;) {
    const plat::Event e = WaitEvent(g);
    // A terminate request goes straight to TerminateRun, without the quit dialog or the SAVEQT
    // check.
    if (e.id == EventId::AppTerminate) TerminateRun(g);
    if (e.id == EventId::WindowClose || (e.id == EventId::GadgetAction && e.source == quit)) {
      // With SAVEQT 1 the game is written without asking and the run ends with 0 after a good
      // write or 1 after a failed one; any other value opens the SaveWind dialog instead.
      if (g.SAVEQT == 1) {
        const bool saved = WritLKdatas(g);
        g.sys.clock->delay(100);
        gui.freeGadget(win);
        g.sys.gfx->endGraphics();
        Finish(g, saved ? 0 : 1);
      }
      g.sys.clock->delay(100);
      return leave(Screen::SaveWind);
    }
    if (e.id != EventId::GadgetAction) continue;
    if (e.source == modeNext) {
      // MODE steps 1, 2, 3 and wraps to 1, and a 0 becomes 1; a damaged 255 wraps to 0 in the
      // byte, passes the check, reads "Setup" and makes TakeModeSet copy nothing.
      g.MODE = static_cast<byte>(g.MODE + 1);
      if (g.MODE > 3) g.MODE = 1;
      g.INITL = 1;
      TakeModeSet(g);
      gui.setGadgetText(mode, ModeName(g.MODE));
    } else if (e.source == screen) {
      return leave(Screen::ScreenSet);
    } else if (e.source == options) {
      return leave(Screen::Options);
    } else if (e.source == mode) {
      // Opens the window of the mode the button shows now, after any MODE presses.
      return leave(ModeWindow(g.MODE));
    } else if (e.source == donate) {
      return leave(Screen::Purchase);
    } else if (e.source == help) {
      return leave(Screen::HelpTexter);
    } else if (e.source == controls) {
      return leave(Screen::ControlsTexter);
    } else if (e.source == play) {
      return leave(Screen::Play);
    }
  }
}

Screen SaveWind(Game& g) {
  plat::Gui& gui = *g.sys.gui;
  Gadget* win = gui.createWindow("", 0, 0, 400, 200, nullptr, kWindowStyle);
  Label(gui, win, "Larkhaven 5", 30, 20, 340, 30, LabelStyle::Centre, 20);
  Text(gui, Label(gui, win, "SAVE Game before Quitting?", 30, 70, 340, 30, LabelStyle::Centre, 20),
       {180, 20, 20});
  Gadget* no = Button(gui, win, "NO", 150, 138, 100, 30, ButtonKind::Push, 14);
  Gadget* yes = Button(gui, win, "YES", 280, 138, 100, 30, ButtonKind::Ok, 14);
  gui.activateWindow(win);
  auto end = [&](bool saved) {
    gui.freeGadget(win);
    g.sys.gfx->endGraphics();
    Finish(g, saved ? 0 : 1);
  };
  for (;;) {
    const plat::Event e = WaitEvent(g);
    // Closing the dialog ends the run with the exit value of a good save, although nothing is
    // written.
    if (e.id == EventId::WindowClose || e.id == EventId::AppTerminate) end(true);
    if (e.id != EventId::GadgetAction) continue;
    if (e.source == yes) {
      const bool saved = WritLKdatas(g);
      g.sys.clock->delay(200);
      end(saved);
    }
    if (e.source == no) {
      // The game saved before goes back into the file with the current settings.
      ReadLKdata(g);
      g.sys.clock->delay(200);
      // Only this write decides the exit value; the result of ReadLKdata is not checked, so the
      // write follows even if the read fails.
      const bool saved = WritLKprefs(g);
      g.sys.clock->delay(200);
      end(saved);
    }
  }
}

Screen Purchase(Game& g) {
  plat::Gui& gui = *g.sys.gui;
  plat::Graphics& gfx = *g.sys.gfx;
  using namespace plat::WindowStyle;
  // The window is 1024 wide with its left edge at half the desktop width less 512, which centres
  // it, and it sits 20 pixels down, 40 pixels shorter than the desktop.
  Gadget* win =
      gui.createWindow("Quillfen -- Larkhaven Donate", gfx.desktopWidth() / 2 - 512, 20, 1024,
                       gfx.desktopHeight() - 40, nullptr, TitleBar | Resizable | Status);
  Gadget* view = gui.createHtmlView(0, 0, gui.clientWidth(win), gui.clientHeight(win), win);
  // With all four edges aligned, the view follows the window when it is resized.
  gui.setGadgetLayout(view, plat::Edge::Aligned, plat::Edge::Aligned, plat::Edge::Aligned,
                      plat::Edge::Aligned);
  gui.htmlViewShow(view, DonationPage());
  gui.activateWindow(win);
  // Leaving here ends the run, so it saves first as the title window's way out does.
  for (;;) {
    const plat::Event e = WaitEvent(g);
    // Close and terminate are the only events acted on; every other event is waited past.
    if (e.id == EventId::WindowClose || e.id == EventId::AppTerminate) TerminateRun(g);
  }
}

const char* DonationPage() {
  return lk_donation_page;
}

Screen HelpTexter(Game& g) {
  // Help uses a 5390-pixel scroll height and keeps the default back colour.
  return TextWindow(g, "Help Text", "Grafix/HelpText5.png", 5390, false);
}

Screen ControlsTexter(Game& g) {
  // Controls uses a shorter 1050-pixel scroll height on a grey back.
  return TextWindow(g, "Controls Text", "Grafix/ControlsText.png", 1050, true);
}
