/*
 * Stands in for a GUI toolkit in tests. Gadgets are Node records that stay in nodes_ for good and
 * are only marked freed, so live() can reject null, foreign or freed handles by name. A test
 * queues steps with the chainable builders; waitEvent then plays them in order, each becoming the
 * event a user would cause in the front window, the most recently activated one that is not freed.
 * Steps that yield no event are skipped, and running out of steps throws ScriptEnded.
 */
#include "platform/scripted_gui.h"

#include <algorithm>

namespace plat {

namespace {

// Every misuse and every step that cannot be played ends here, as a logic_error.
[[noreturn]] void Fail(const std::string& what) {
  throw std::logic_error("ScriptedGui: " + what);
}

}  // namespace

ScriptedGui& ScriptedGui::click(const std::string& text, int nth) {
  // Only queued; when played, nth picks among buttons with the same text, counting from zero.
  script_.push_back({Step::Click, text, nth, {}});
  return *this;
}
ScriptedGui& ScriptedGui::pressReturn() {
  script_.push_back({Step::Return, {}, 0, {}});
  return *this;
}
ScriptedGui& ScriptedGui::pressEscape() {
  script_.push_back({Step::Escape, {}, 0, {}});
  return *this;
}
ScriptedGui& ScriptedGui::closeBox() {
  script_.push_back({Step::Close, {}, 0, {}});
  return *this;
}
ScriptedGui& ScriptedGui::appTerminate() {
  script_.push_back({Step::Terminate, {}, 0, {}});
  return *this;
}
ScriptedGui& ScriptedGui::tick() {
  script_.push_back({Step::Tick, {}, 0, {}});
  return *this;
}
ScriptedGui& ScriptedGui::selectItem(int index) {
  script_.push_back({Step::Select, {}, index, {}});
  return *this;
}
// The function runs when waitEvent reaches it, so it can build or free gadgets between events; it
// yields no event itself.
ScriptedGui& ScriptedGui::then(std::function<void(ScriptedGui&)> fn) {
  script_.push_back({Step::Call, {}, 0, std::move(fn)});
  return *this;
}

// Walks the activation history from its newest end, so freeing the front window falls back to the
// window activated before it.
ScriptedGui::Node* ScriptedGui::front() const {
  for (auto it = activated_.rbegin(); it != activated_.rend(); ++it)
    if (!(*it)->freed) return *it;
  return nullptr;
}

std::vector<ScriptedGui::Node*> ScriptedGui::openWindows() const {
  std::vector<Node*> out;
  for (const auto& n : nodes_)
    if (n->kind == Kind::Window && !n->freed) out.push_back(n.get());
  return out;
}

std::vector<ScriptedGui::Node*> ScriptedGui::childrenOf(const Node* parent) const {
  std::vector<Node*> out;
  for (const auto& n : nodes_)
    if (n->parent == parent) out.push_back(n.get());
  return out;
}

// Falls back to the last created window when none is activated. Matches are counted in creation
// order over every gadget of that window with the text, freed ones included; nth 0 is the first.
ScriptedGui::Node* ScriptedGui::find(const std::string& text, int nth) const {
  const Node* w = front();
  if (!w) w = lastWindow_;
  if (!w) return nullptr;
  for (const auto& n : nodes_)
    if (n->window == w && n.get() != w && n->text == text && nth-- == 0) return n.get();
  return nullptr;
}

// A child takes its parent's window through live(), so a freed or foreign parent fails here.
ScriptedGui::Node* ScriptedGui::make(Kind k, Gadget* parent, int x, int y, int w, int h) {
  auto n = std::make_unique<Node>();
  n->kind = k;
  n->x = x;
  n->y = y;
  n->w = w;
  n->h = h;
  if (parent) {
    n->parent = live(parent);
    n->window = n->parent->window;
  }
  nodes_.push_back(std::move(n));
  return nodes_.back().get();
}

// Handles are Node pointers cast back; the search confirms the pointer belongs to this instance
// before any field is read.
ScriptedGui::Node* ScriptedGui::live(Gadget* g) const {
  if (!g) Fail("null gadget");
  auto* n = static_cast<Node*>(g);
  if (std::none_of(nodes_.begin(), nodes_.end(), [n](const auto& p) { return p.get() == n; }))
    Fail("unknown gadget");
  if (n->freed) Fail("gadget used after its window was freed: '" + n->text + "'");
  return n;
}

ScriptedGui::Node* ScriptedGui::buttonOfKind(const Node* window, ButtonKind k) const {
  for (const auto& n : nodes_)
    if (n->window == window && n->kind == Kind::Button && n->button == k && !n->freed)
      return n.get();
  return nullptr;
}

Gadget* ScriptedGui::createWindow(const std::string& title, int x, int y, int w, int h,
                                  Gadget* parent, unsigned style) {
  // Whatever make() took from a parent is overwritten: each window is its own window and has no
  // parent, so a parent is only checked by live().
  Node* n = make(Kind::Window, parent, x, y, w, h);
  n->text = title;
  n->style = style;
  n->window = n;
  n->parent = nullptr;
  lastWindow_ = n;
  windowTitles.push_back(title);
  return n;
}

void ScriptedGui::activateWindow(Gadget* window) {
  Node* n = live(window);
  if (n->kind != Kind::Window) Fail("activateWindow on a gadget that is not a window");
  n->shown = true;
  activated_.push_back(n);
}

int ScriptedGui::clientWidth(Gadget* window) {
  return live(window)->w;
}
int ScriptedGui::clientHeight(Gadget* window) {
  return live(window)->h;
}

void ScriptedGui::freeGadget(Gadget* g) {
  // Marks the gadget and every node whose parent chain reaches it, stopping timers too. A window
  // created under it is not reached, as createWindow clears its parent.
  Node* root = live(g);
  for (const auto& n : nodes_)
    for (const Node* p = n.get(); p; p = p->parent)
      if (p == root) {
        n->freed = true;
        n->running = false;
        break;
      }
  if (focus && focus->freed) focus = nullptr;
}

void ScriptedGui::setGadgetColor(Gadget* g, int r, int gr, int b) {
  Node* n = live(g);
  n->hasBack = true;
  n->back[0] = r;
  n->back[1] = gr;
  n->back[2] = b;
}

void ScriptedGui::setGadgetTextColor(Gadget* g, int r, int gr, int b) {
  Node* n = live(g);
  n->hasFore = true;
  n->fore[0] = r;
  n->fore[1] = gr;
  n->fore[2] = b;
}

void ScriptedGui::setGadgetFont(Gadget* g, const GuiFont* font) {
  live(g)->font = font;
}

Gadget* ScriptedGui::createPanel(int x, int y, int w, int h, Gadget* parent, unsigned style) {
  Node* n = make(Kind::Panel, parent, x, y, w, h);
  n->style = style;
  return n;
}

void ScriptedGui::setPanelPixmap(Gadget* panel, const Pixmap* p, PixmapMode mode) {
  Node* n = live(panel);
  n->hasPixmap = p != nullptr;
  n->pixW = p ? p->width : 0;
  n->pixH = p ? p->height : 0;
  n->pixMode = mode;
}

Gadget* ScriptedGui::createLabel(const std::string& text, int x, int y, int w, int h,
                                 Gadget* parent, unsigned style) {
  Node* n = make(Kind::Label, parent, x, y, w, h);
  n->text = text;
  n->style = style;
  return n;
}

void ScriptedGui::setGadgetText(Gadget* g, const std::string& text) {
  live(g)->text = text;
}

Gadget* ScriptedGui::createButton(const std::string& text, int x, int y, int w, int h,
                                  Gadget* parent, ButtonKind kind) {
  Node* n = make(Kind::Button, parent, x, y, w, h);
  n->text = text;
  n->button = kind;
  return n;
}

void ScriptedGui::setButtonState(Gadget* button, bool on) {
  Node* n = live(button);
  if (n->kind != Kind::Button) Fail("setButtonState on a gadget that is not a button");
  // Turning a radio button on turns off every radio button with the same parent, freed ones
  // included; turning one off leaves the rest alone.
  if (on && n->button == ButtonKind::Radio)
    for (const auto& s : nodes_)
      if (s->parent == n->parent && s->kind == Kind::Button && s->button == ButtonKind::Radio)
        s->on = false;
  n->on = on;
}

bool ScriptedGui::buttonState(Gadget* button) {
  return live(button)->on;
}
void ScriptedGui::disableGadget(Gadget* g) {
  live(g)->enabled = false;
}

Gadget* ScriptedGui::createListBox(int x, int y, int w, int h, Gadget* parent) {
  return make(Kind::ListBox, parent, x, y, w, h);
}

void ScriptedGui::addGadgetItem(Gadget* list, const std::string& text) {
  live(list)->items.push_back(text);
}

void ScriptedGui::selectGadgetItem(Gadget* list, int index) {
  Node* n = live(list);
  // An index outside the items clears the selection: with 3 items, index 3 or -1 gives -1.
  n->selected = index >= 0 && index < static_cast<int>(n->items.size()) ? index : -1;
}

int ScriptedGui::selectedGadgetItem(Gadget* list) {
  return live(list)->selected;
}
void ScriptedGui::activateGadget(Gadget* g) {
  focus = live(g);
}

Gadget* ScriptedGui::createScrollPanel(int x, int y, int w, int h, Gadget* parent) {
  Node* sp = make(Kind::ScrollPanel, parent, x, y, w, h);
  // Each scroll panel gets one client child covering it at (0, 0), which scrollPanelClient finds
  // again by kind.
  make(Kind::ScrollClient, sp, 0, 0, w, h);
  return sp;
}

Gadget* ScriptedGui::scrollPanelClient(Gadget* scrollPanel) {
  Node* sp = live(scrollPanel);
  for (const auto& n : nodes_)
    if (n->parent == sp && n->kind == Kind::ScrollClient) return n.get();
  Fail("scrollPanelClient on a gadget that is not a scroll panel");
}

void ScriptedGui::fitScrollPanelClient(Gadget* scrollPanel) {
  Node* sp = live(scrollPanel);
  auto* client = static_cast<Node*>(scrollPanelClient(sp));
  // The fit is the furthest right and bottom edge of the client's direct children, freed ones
  // included: children at x 10 width 50 and x 80 width 30 give fitW 110. No children leave both at
  // 0.
  sp->fitted = true;
  sp->fitW = sp->fitH = 0;
  for (const Node* c : childrenOf(client)) {
    sp->fitW = std::max(sp->fitW, c->x + c->w);
    sp->fitH = std::max(sp->fitH, c->y + c->h);
  }
}

Gadget* ScriptedGui::createHtmlView(int x, int y, int w, int h, Gadget* parent) {
  return make(Kind::HtmlView, parent, x, y, w, h);
}

void ScriptedGui::htmlViewShow(Gadget* view, const std::string& html) {
  live(view)->html = html;
}

void ScriptedGui::setGadgetLayout(Gadget* g, Edge left, Edge right, Edge top, Edge bottom) {
  Node* n = live(g);
  n->layout[0] = left;
  n->layout[1] = right;
  n->layout[2] = top;
  n->layout[3] = bottom;
}

Gadget* ScriptedGui::createTimer(float hz, Gadget* window) {
  Node* n = make(Kind::Timer, window, 0, 0, 0, 0);
  n->hz = hz;
  n->running = true;
  return n;
}

void ScriptedGui::stopTimer(Gadget* timer) {
  live(timer)->running = false;
}

// Returns true with the step's event in out, or false when the step yields none and waitEvent
// moves on; the front window is taken before the step runs.
bool ScriptedGui::play(const Step& s, Event& out) {
  Node* w = front();
  auto needWindow = [&] {
    if (!w) Fail("no window is open for the next step");
  };
  switch (s.type) {
    case Step::Call:
      s.fn(*this);
      return false;
    case Step::Terminate:
      out = {EventId::AppTerminate, nullptr};
      return true;
    case Step::Close:
      needWindow();
      out = {EventId::WindowClose, w};
      return true;
    case Step::Click: {
      needWindow();
      Node* b = nullptr;
      int nth = s.n;
      // Unlike find(), counts only live buttons, so freed or non-button gadgets with the text do
      // not shift nth.
      for (const auto& n : nodes_)
        if (n->window == w && !n->freed && n->kind == Kind::Button && n->text == s.text &&
            nth-- == 0) {
          b = n.get();
          break;
        }
      if (!b) Fail("no button '" + s.text + "' in window '" + w->text + "'");
      // A disabled button swallows the click with no state change. Otherwise the checkbox toggle
      // or radio selection is applied before the event, as a handler reading buttonState would
      // expect.
      if (!b->enabled) return false;
      if (b->button == ButtonKind::Checkbox) b->on = !b->on;
      if (b->button == ButtonKind::Radio) setButtonState(b, true);
      out = {EventId::GadgetAction, b};
      return true;
    }
    case Step::Return:
    case Step::Escape: {
      needWindow();
      // Return acts on the window's first Ok button and Escape on its first Cancel; with none, or
      // a disabled one, the key is skipped.
      Node* b = buttonOfKind(w, s.type == Step::Return ? ButtonKind::Ok : ButtonKind::Cancel);
      if (!b || !b->enabled) return false;
      out = {EventId::GadgetAction, b};
      return true;
    }
    case Step::Tick: {
      needWindow();
      // Fires the first running timer of the front window in creation order; a freed timer is
      // never running, since freeing stops it.
      for (const auto& n : nodes_)
        if (n->kind == Kind::Timer && n->window == w && n->running) {
          out = {EventId::TimerTick, n.get()};
          return true;
        }
      Fail("no running timer in window '" + w->text + "'");
    }
    case Step::Select: {
      needWindow();
      // Selects in the first live list box; an out-of-range index clears the selection yet still
      // yields the event.
      for (const auto& n : nodes_)
        if (n->kind == Kind::ListBox && n->window == w && !n->freed) {
          selectGadgetItem(n.get(), s.n);
          out = {EventId::Other, n.get()};
          return true;
        }
      Fail("no list box in window '" + w->text + "'");
    }
  }
  return false;
}

void ScriptedGui::showMessage(const std::string& title, const std::string& text) {
  messages.push_back({title, text});
}

Event ScriptedGui::waitEvent() {
  while (next_ < script_.size()) {
    Event e;
    // The step is copied because a Call step may queue more steps and reallocate script_; next_
    // moves on first, so a step that throws is not replayed.
    const Step s = script_[next_++];
    if (play(s, e)) return e;
  }
  throw ScriptEnded();
}

}  // namespace plat
