#pragma once
// The GUI toolkit of the front-end windows: windows with absolutely placed gadgets, and one
// event queue that the window functions wait on. Backends: GTK 3 (platform/gtk/) and a scripted
// double for tests (platform/scripted_gui.h).
//
// Sizes are client sizes: a window of w x h has a w x h inner area for its gadgets. Font sizes
// are pixels.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Embedded;

// A window, panel, label, button, list box, scroll panel, web view or timer. Owned by the Gui;
// valid until its window is freed.
struct Gadget {
  virtual ~Gadget() = default;
};
// What a backend's gadget is; a scroll panel's client is a gadget of its own.
enum class GadgetKind {
  Window,
  Panel,
  Label,
  Button,
  ListBox,
  ScrollPanel,
  ScrollClient,
  HtmlView,
  Timer
};

// A decoded picture for panels: straight RGBA8, row-major.
struct Pixmap {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};
// Decodes a catalogue picture; null when the name is unknown or the data does not decode.
std::unique_ptr<Pixmap> loadPixmap(const Embedded& files, const std::string& name);

struct GuiFont {
  float size = 0;  // pixels
  bool bold = false;
};

namespace WindowStyle {
constexpr unsigned TitleBar = 1, Resizable = 2, Status = 8, Center = 512;
}
namespace PanelStyle {
constexpr unsigned Border = 1;
}
// Alignment (one of the first three) and an optional frame.
namespace LabelStyle {
constexpr unsigned Left = 0, Centre = 1, Right = 2, Frame = 4;
}
enum class ButtonKind { Push, Ok, Cancel, Checkbox, Radio };
enum class PixmapMode { Centre, Tile };
// How an edge of a gadget follows its window when the window is resized.
enum class Edge { Free, Aligned };

enum class EventId { GadgetAction, WindowClose, AppTerminate, TimerTick, Other };
struct Event {
  EventId id = EventId::Other;
  Gadget* source = nullptr;  // the button, window or timer; null for AppTerminate
};

class Gui {
 public:
  virtual ~Gui() = default;

  // Windows. A centred window ignores x and y. Windows stay hidden until activateWindow.
  virtual Gadget* createWindow(const std::string& title, int x, int y, int w, int h, Gadget* parent,
                               unsigned style) = 0;
  virtual void activateWindow(Gadget* window) = 0;  // show, raise and focus
  virtual int clientWidth(Gadget* window) = 0;
  virtual int clientHeight(Gadget* window) = 0;
  // Destroys a window with all its gadgets and timers, and drops its pending events.
  virtual void freeGadget(Gadget* window) = 0;

  // Colours (r, g, b 0..255): the background of windows and buttons, the text of labels and
  // buttons.
  virtual void setGadgetColor(Gadget* g, int r, int gr, int b) = 0;
  virtual void setGadgetTextColor(Gadget* g, int r, int gr, int b) = 0;
  // The sans-serif GUI font; owned by the Gui.
  const GuiFont* lookupGuiFont(float size, bool bold);
  virtual void setGadgetFont(Gadget* g, const GuiFont* font) = 0;

  // Panels: containers, and the radio group of the radio buttons they hold. The picture is
  // copied.
  virtual Gadget* createPanel(int x, int y, int w, int h, Gadget* parent, unsigned style = 0) = 0;
  virtual void setPanelPixmap(Gadget* panel, const Pixmap* p, PixmapMode mode) = 0;

  virtual Gadget* createLabel(const std::string& text, int x, int y, int w, int h, Gadget* parent,
                              unsigned style = LabelStyle::Left) = 0;
  virtual void setGadgetText(Gadget* g, const std::string& text) = 0;

  // A click sends a GadgetAction from the button. A checkbox flips itself; a radio turns itself
  // on and the others of its panel off. Return presses the OK button of the focused window,
  // Escape its Cancel button.
  virtual Gadget* createButton(const std::string& text, int x, int y, int w, int h, Gadget* parent,
                               ButtonKind kind) = 0;
  // Checkbox or radio state from code: sends no event. Turning every radio of a group off
  // leaves the group with none on.
  virtual void setButtonState(Gadget* button, bool on) = 0;
  virtual bool buttonState(Gadget* button) = 0;
  virtual void disableGadget(Gadget* g) = 0;  // greyed out, no events

  // A single-selection list; selecting sends nothing the windows handle.
  virtual Gadget* createListBox(int x, int y, int w, int h, Gadget* parent) = 0;
  virtual void addGadgetItem(Gadget* list, const std::string& text) = 0;
  virtual void selectGadgetItem(Gadget* list, int index) = 0;
  virtual int selectedGadgetItem(Gadget* list) = 0;  // -1 when none is selected
  virtual void activateGadget(Gadget* g) = 0;        // keyboard focus

  // A scroll panel; gadgets go into its client, which fitScrollPanelClient sizes to them.
  virtual Gadget* createScrollPanel(int x, int y, int w, int h, Gadget* parent) = 0;
  virtual Gadget* scrollPanelClient(Gadget* scrollPanel) = 0;
  virtual void fitScrollPanelClient(Gadget* scrollPanel) = 0;

  // An embedded web view. It loads nothing from the network: it shows the game's own pages, given
  // as HTML text, and local addresses such as about:blank.
  virtual Gadget* createHtmlView(int x, int y, int w, int h, Gadget* parent) = 0;
  virtual void htmlViewShow(Gadget* view, const std::string& html) = 0;
  virtual void setGadgetLayout(Gadget* g, Edge left, Edge right, Edge top, Edge bottom) = 0;

  // A repeating timer owned by a window: it ticks while the window exists.
  virtual Gadget* createTimer(float hz, Gadget* window) = 0;
  virtual void stopTimer(Gadget* timer) = 0;

  // Blocks until the next event. Once a termination signal has come (platform/termination.h),
  // an application terminate follows whatever is queued, and again at every later wait.
  virtual Event waitEvent() = 0;

  // A message window with the text and an OK button, in front of everything; returns once the
  // player has closed it. A termination signal closes it too.
  virtual void showMessage(const std::string& title, const std::string& text) = 0;

 private:
  std::list<GuiFont> fonts_;
};

}  // namespace plat
