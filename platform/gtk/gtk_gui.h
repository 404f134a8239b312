#pragma once
// The front-end windows on GTK 3, with the web view from WebKitGTK, loaded when the first web view
// is made; where it cannot be loaded, the web view is a notice that says so. Windows hold their
// gadgets at absolute positions; every gadget reports through one event queue that waitEvent
// drains, iterating the GLib main loop until something arrives.
//
// GTK and the full-screen play screen never run together: freeGadget of a window destroys it
// and lets GTK finish with it before returning, so the play screen can take the display.
#include <memory>

#include "platform/gui.h"

typedef struct _GtkWidget GtkWidget;

namespace plat {

class GtkGui final : public Gui {
 public:
  // Connects to the display; throws RuntimeError when there is none. Catches the termination
  // signals (platform/termination.h) and turns them into application terminate events.
  GtkGui();
  ~GtkGui() override;
  GtkGui(const GtkGui&) = delete;
  GtkGui& operator=(const GtkGui&) = delete;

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

  // For tests: the widget that receives clicks (the button, the window, the tree view of a
  // list); events queued but not yet taken; GTK work pending handled without blocking.
  GtkWidget* widget(Gadget* g) const;
  std::size_t queuedEvents() const;
  void drain();
  // For tests: the web view library that web views load (by default WebKitGTK 4.1's).
  void setWebViewLibrary(const std::string& soname);

  struct Node;
  struct Impl;

 private:
  std::unique_ptr<Impl> p_;
};

}  // namespace plat
