#pragma once
// A headless GUI for tests. It keeps every gadget with its state, and plays a script of user
// actions (clicks, Return, Escape, the close box, application terminate, timer ticks, list
// selections) against whatever window is in front when the window function next waits for an
// event. Gadgets are found by their text, so a script can be written before the window exists.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui.h"

namespace plat {

class ScriptedGui final : public Gui {
 public:
  using Kind = GadgetKind;
  struct Node final : Gadget {
    Kind kind = Kind::Panel;
    ButtonKind button = ButtonKind::Push;
    std::string text;  // the title of a window
    int x = 0, y = 0, w = 0, h = 0;
    unsigned style = 0;
    Node* parent = nullptr;
    Node* window = nullptr;  // the window it belongs to; itself for a window
    bool on = false;         // checkbox and radio state
    bool enabled = true;
    bool shown = false;  // windows: activated
    bool freed = false;
    bool hasBack = false, hasFore = false;
    int back[3] = {0, 0, 0}, fore[3] = {0, 0, 0};
    const GuiFont* font = nullptr;
    bool hasPixmap = false;
    int pixW = 0, pixH = 0;
    PixmapMode pixMode = PixmapMode::Centre;
    std::vector<std::string> items;
    int selected = -1;
    float hz = 0;
    bool running = false;
    std::string html;  // web views: the page shown
    Edge layout[4] = {Edge::Free, Edge::Free, Edge::Free, Edge::Free};
    bool fitted = false;
    int fitW = 0, fitH = 0;
  };

  // Thrown by waitEvent when the script has no step left.
  struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the GUI script ran out of steps") {}
  };

  // Script steps, played in order.
  ScriptedGui& click(const std::string& text, int nth = 0);  // a disabled gadget takes no click
  ScriptedGui& pressReturn();
  ScriptedGui& pressEscape();
  ScriptedGui& closeBox();
  ScriptedGui& appTerminate();
  ScriptedGui& tick();                 // the front window's running timer
  ScriptedGui& selectItem(int index);  // in the front window's list box; arrives as Other
  ScriptedGui& then(std::function<void(ScriptedGui&)> fn);  // runs between events
  std::size_t stepsLeft() const { return script_.size() - next_; }

  // Inspection. `find` looks in the front window, or in the last window made when none is
  // open; the nth gadget (in creation order) with the text.
  Node* find(const std::string& text, int nth = 0) const;
  Node* front() const;  // the last activated window still open
  Node* lastWindow() const { return lastWindow_; }
  std::vector<Node*> childrenOf(const Node* parent) const;
  std::vector<Node*> openWindows() const;
  std::vector<std::string> windowTitles;  // every window made, in order
  struct Message {
    std::string title, text;
  };
  std::vector<Message> messages;  // every message window shown, in order; each is closed at once
  const Node* focus = nullptr;    // the gadget given the keyboard focus
  int desktopW = 1920, desktopH = 1080;  // for nothing but tests' convenience

  // Gui.
  Gadget* createWindow(const std::string& title, int x, int y, int w, int h, Gadget* parent,
                       unsigned style) override;
  void activateWindow(Gadget* window) override;
  int clientWidth(Gadget* window) override;
  int clientHeight(Gadget* window) override;
  void freeGadget(Gadget* window) override;
  void setGadgetColor(Gadget* g, int r, int gr, int b) override;
  void setGadgetTextColor(Gadget* g, int r, int gr, int b) override;
  void setGadgetFont(Gadget* g, const GuiFont* font) override;
  Gadget* createPanel(int x, int y, int w, int h, Gadget* parent, unsigned style = 0) override;
  void setPanelPixmap(Gadget* panel, const Pixmap* p, PixmapMode mode) override;
  Gadget* createLabel(const std::string& text, int x, int y, int w, int h, Gadget* parent,
                      unsigned style = LabelStyle::Left) override;
  void setGadgetText(Gadget* g, const std::string& text) override;
  Gadget* createButton(const std::string& text, int x, int y, int w, int h, Gadget* parent,
                       ButtonKind kind) override;
  void setButtonState(Gadget* button, bool on) override;
  bool buttonState(Gadget* button) override;
  void disableGadget(Gadget* g) override;
  Gadget* createListBox(int x, int y, int w, int h, Gadget* parent) override;
  void addGadgetItem(Gadget* list, const std::string& text) override;
  void selectGadgetItem(Gadget* list, int index) override;
  int selectedGadgetItem(Gadget* list) override;
  void activateGadget(Gadget* g) override;
  Gadget* createScrollPanel(int x, int y, int w, int h, Gadget* parent) override;
  Gadget* scrollPanelClient(Gadget* scrollPanel) override;
  void fitScrollPanelClient(Gadget* scrollPanel) override;
  Gadget* createHtmlView(int x, int y, int w, int h, Gadget* parent) override;
  void htmlViewShow(Gadget* view, const std::string& html) override;
  void setGadgetLayout(Gadget* g, Edge left, Edge right, Edge top, Edge bottom) override;
  Gadget* createTimer(float hz, Gadget* window) override;
  void stopTimer(Gadget* timer) override;
  Event waitEvent() override;
  void showMessage(const std::string& title, const std::string& text) override;

 private:
  struct Step {
    enum Type { Click, Return, Escape, Close, Terminate, Tick, Select, Call } type;
    std::string text;
    int n = 0;
    std::function<void(ScriptedGui&)> fn;
  };
  Node* make(Kind k, Gadget* parent, int x, int y, int w, int h);
  Node* live(Gadget* g) const;  // checks the gadget exists and is not freed
  Node* buttonOfKind(const Node* window, ButtonKind k) const;
  bool play(const Step& s, Event& out);

  std::vector<std::unique_ptr<Node>> nodes_;
  std::vector<Step> script_;
  std::size_t next_ = 0;
  std::vector<Node*> activated_;
  Node* lastWindow_ = nullptr;
};

}  // namespace plat
