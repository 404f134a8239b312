#include "platform/gtk/gtk_gui.h"

#include <dlfcn.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>
// clang-format off
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
// clang-format on
#undef Status  // Xlib's macros that clash with our names
#undef None

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/errors.h"
#include "platform/termination.h"

namespace plat {

// The web view library, loaded when the first web view is made: only the donation window uses it,
// and linking it at start-up would cost every start its dynamic linking.
struct WebKit {
  GType (*viewType)();
  GType (*settingsType)();
  void (*loadHtml)(WebKitWebView*, const gchar*, const gchar*);
  const gchar* (*uri)(WebKitWebView*);
  void (*ignore)(WebKitPolicyDecision*);
  WebKitNavigationAction* (*navigationAction)(WebKitNavigationPolicyDecision*);
  WebKitURIRequest* (*request)(WebKitNavigationAction*);
  const gchar* (*requestUri)(WebKitURIRequest*);

  // Null when the library or one of its functions cannot be had.
  static const WebKit* load(const std::string& soname) {
    static std::map<std::string, std::unique_ptr<WebKit>> loaded;
    auto found = loaded.find(soname);
    if (found != loaded.end()) return found->second.get();
    std::unique_ptr<WebKit> api;
    if (void* lib = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      api = std::make_unique<WebKit>();
      const auto sym = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        if (!fn) api.reset();
      };
      sym(api->viewType, "webkit_web_view_get_type");
      if (api) sym(api->settingsType, "webkit_settings_get_type");
      if (api) sym(api->loadHtml, "webkit_web_view_load_html");
      if (api) sym(api->uri, "webkit_web_view_get_uri");
      if (api) sym(api->ignore, "webkit_policy_decision_ignore");
      if (api)
        sym(api->navigationAction, "webkit_navigation_policy_decision_get_navigation_action");
      if (api) sym(api->request, "webkit_navigation_action_get_request");
      if (api) sym(api->requestUri, "webkit_uri_request_get_uri");
    }
    return (loaded[soname] = std::move(api)).get();
  }
};

struct GtkGui::Node final : Gadget {
  Impl* impl = nullptr;
  GadgetKind kind = GadgetKind::Panel;
  ButtonKind button = ButtonKind::Push;
  Node* parent = nullptr;
  Node* window = nullptr;
  GtkWidget* outer = nullptr;      // placed in the parent's container
  GtkWidget* target = nullptr;     // takes clicks, text and style
  GtkWidget* container = nullptr;  // holds the children: a GtkLayout or a GtkFixed
  GtkWidget* radios = nullptr;     // hidden first member of the container's radio group
  GtkWidget* statusbar = nullptr;
  int x = 0, y = 0, w = 0, h = 0;

  bool hasBack = false, hasFore = false;
  int back[3] = {0, 0, 0}, fore[3] = {0, 0, 0};
  const GuiFont* font = nullptr;
  GtkCssProvider* css = nullptr;

  cairo_surface_t* pixmap = nullptr;
  PixmapMode mode = PixmapMode::Centre;
  bool border = false;

  GtkListStore* store = nullptr;
  const WebKit* webkit = nullptr;  // web views: the library's functions; null shows a notice
  guint timer = 0;
  guint relayout = 0;  // windows: anchored gadgets are due to follow the window
  // Windows: Return and Escape held down when the window opened. Their presses are the key's
  // auto-repeat (a held Escape that left play would press QUIT) until the key is let go.
  bool heldReturn = false, heldEscape = false;

  bool anchored = false;
  Edge edges[4] = {Edge::Free, Edge::Free, Edge::Free, Edge::Free};
  int right = 0, bottom = 0;  // distances to the container's far edges when anchored

  ~Node() override {
    if (timer) g_source_remove(timer);
    if (relayout) g_source_remove(relayout);
    if (css) g_object_unref(css);
    if (pixmap) cairo_surface_destroy(pixmap);
    if (radios) g_object_unref(radios);
  }
};

struct GtkGui::Impl {
  std::vector<std::unique_ptr<Node>> nodes;
  std::string webViewLibrary = "libwebkit2gtk-4.1.so.0";
  std::deque<Event> queue;
  int quiet = 0;  // button states set from code send nothing
  guint termination = 0;
  GtkWidget* message = nullptr;  // the message window while it is up

  void post(EventId id, Node* source) { queue.push_back(Event{id, source}); }

  Node* live(Gadget* g) const {
    auto* n = static_cast<Node*>(g);
    if (!n || std::none_of(nodes.begin(), nodes.end(), [n](const auto& p) { return p.get() == n; }))
      runtimeError("GUI: unknown gadget");
    return n;
  }

  Node* make(GadgetKind k, Gadget* parent, int x, int y, int w, int h) {
    auto n = std::make_unique<Node>();
    n->impl = this;
    n->kind = k;
    n->x = x;
    n->y = y;
    n->w = w;
    n->h = h;
    if (parent) {
      n->parent = live(parent);
      n->window = n->parent->window;
    }
    nodes.push_back(std::move(n));
    return nodes.back().get();
  }

  // Puts the widget into the parent's container at the node's position.
  static void place(Node* n) {
    GtkWidget* c = n->parent->container;
    if (GTK_IS_LAYOUT(c))
      gtk_layout_put(GTK_LAYOUT(c), n->outer, n->x, n->y);
    else
      gtk_fixed_put(GTK_FIXED(c), n->outer, n->x, n->y);
  }
  static void move(Node* n, int x, int y) {
    GtkWidget* c = n->parent->container;
    if (GTK_IS_LAYOUT(c))
      gtk_layout_move(GTK_LAYOUT(c), n->outer, x, y);
    else
      gtk_fixed_move(GTK_FIXED(c), n->outer, x, y);
  }

  static void restyle(Node* n) {
    char buf[512];
    std::string rules;
    if (n->hasBack) {
      std::snprintf(buf, sizeof buf, "background-image: none; background-color: rgb(%d,%d,%d);",
                    n->back[0], n->back[1], n->back[2]);
      rules += buf;
    }
    if (n->hasFore) {
      std::snprintf(buf, sizeof buf, "color: rgb(%d,%d,%d);", n->fore[0], n->fore[1], n->fore[2]);
      rules += buf;
    }
    if (n->font) {
      std::snprintf(buf, sizeof buf,
                    "font-family: \"Liberation Sans\", Arial, sans-serif; font-size: %gpx; "
                    "font-weight: %s;",
                    static_cast<double>(n->font->size), n->font->bold ? "bold" : "normal");
      rules += buf;
    }
    GtkStyleContext* ctx = gtk_widget_get_style_context(n->target);
    if (n->css) {
      gtk_style_context_remove_provider(ctx, GTK_STYLE_PROVIDER(n->css));
      g_object_unref(n->css);
    }
    n->css = gtk_css_provider_new();
    const std::string sheet = "* {" + rules + "}";
    gtk_css_provider_load_from_data(n->css, sheet.c_str(), -1, nullptr);
    gtk_style_context_add_provider(ctx, GTK_STYLE_PROVIDER(n->css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  }

  // Children of `root`, itself included, deepest last.
  std::vector<Node*> under(Node* root) const {
    std::vector<Node*> out;
    for (const auto& n : nodes)
      for (const Node* p = n.get(); p; p = p->parent)
        if (p == root) {
          out.push_back(n.get());
          break;
        }
    return out;
  }
};

namespace {

using Node = GtkGui::Node;

// The address of our pages, which are given as text. A data: address is not ours: the page it
// carries may fetch from anywhere.
bool LocalUri(const char* uri) {
  return std::strncmp(uri, "about:", 6) == 0;
}

void Drain() {
  gdk_display_flush(gdk_display_get_default());
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void OnClicked(GtkButton*, gpointer data) {
  auto* n = static_cast<Node*>(data);
  n->impl->post(EventId::GadgetAction, n);
}

void OnToggled(GtkToggleButton* b, gpointer data) {
  auto* n = static_cast<Node*>(data);
  if (n->impl->quiet) return;
  // A radio that is switched off by its neighbour says nothing.
  if (n->button == ButtonKind::Radio && !gtk_toggle_button_get_active(b)) return;
  n->impl->post(EventId::GadgetAction, n);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* n = static_cast<Node*>(data);
  n->impl->post(EventId::WindowClose, n);
  return TRUE;  // the window stays until the program frees it
}

// When another client has destroyed the widget's X window (xdotool windowclose does), GTK lets go
// of it as if the program had closed it: GDK then does not warn of the loss, GTK does not destroy
// the widget (its owner does), and no widget asks the server about the gone window (the web view
// does as the window unmaps, and that error would end the process). False when the window is only
// unmapped.
bool LetGoIfGone(GtkWidget* widget, Window xid) {
  GdkDisplay* d = gtk_widget_get_display(widget);
  XWindowAttributes a;
  gdk_x11_display_error_trap_push(d);
  XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(d), xid, &a);
  if (!gdk_x11_display_error_trap_pop(d)) return false;
  gdk_x11_display_error_trap_push(d);
  gtk_widget_hide(widget);
  gtk_widget_unrealize(widget);
  gdk_x11_display_error_trap_pop_ignored(d);
  return true;
}

// One of our windows is unmapped or destroyed. A window gone is taken as its close box, and the
// message window as its OK; the gadgets of a window stay readable until it is freed.
GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  const auto& e = *static_cast<const XEvent*>(xevent);
  if (e.type != UnmapNotify && e.type != DestroyNotify) return GDK_FILTER_CONTINUE;
  const Window xid = e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window;
  GdkWindow* w = gdk_x11_window_lookup_for_display(gdk_display_get_default(), xid);
  if (!w || gdk_window_is_destroyed(w)) return GDK_FILTER_CONTINUE;
  gpointer widget = nullptr;
  gdk_window_get_user_data(w, &widget);
  auto* impl = static_cast<GtkGui::Impl*>(data);
  if (widget && widget == impl->message) {
    if (LetGoIfGone(impl->message, xid))
      gtk_dialog_response(GTK_DIALOG(impl->message), GTK_RESPONSE_OK);
    return GDK_FILTER_CONTINUE;
  }
  for (const auto& n : impl->nodes)
    if (n->kind == GadgetKind::Window && n->outer == widget) {
      if (LetGoIfGone(n->outer, xid)) impl->post(EventId::WindowClose, n.get());
      break;
    }
  return GDK_FILTER_CONTINUE;
}

Node* ButtonOf(Node* window, ButtonKind k) {
  for (const auto& n : window->impl->nodes)
    if (n->window == window && n->kind == GadgetKind::Button && n->button == k &&
        gtk_widget_is_sensitive(n->target))
      return n.get();
  return nullptr;
}

bool IsReturn(guint key) {
  return key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter;
}

// Whether any of the keys is down on the X server now.
bool KeysDown(std::initializer_list<KeySym> syms) {
  GdkDisplay* d = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(d)) return false;
  Display* x = gdk_x11_display_get_xdisplay(d);
  char keys[32];
  XQueryKeymap(x, keys);
  for (KeySym s : syms) {
    const KeyCode c = XKeysymToKeycode(x, s);
    if (c && (keys[c / 8] & (1 << (c % 8)))) return true;
  }
  return false;
}

gboolean OnKeyRelease(GtkWidget*, GdkEventKey* e, gpointer data) {
  auto* w = static_cast<Node*>(data);
  if (IsReturn(e->keyval)) w->heldReturn = false;
  if (e->keyval == GDK_KEY_Escape) w->heldEscape = false;
  return FALSE;
}

// A key let go before the window had the focus sent its release elsewhere: look again when the
// focus comes. Let go after that, its release comes here.
gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
  auto* w = static_cast<Node*>(data);
  if (w->heldReturn) w->heldReturn = KeysDown({XK_Return, XK_KP_Enter, XK_ISO_Enter});
  if (w->heldEscape) w->heldEscape = KeysDown({XK_Escape});
  return FALSE;
}

gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer data) {
  auto* w = static_cast<Node*>(data);
  const guint key = e->keyval;
  if ((IsReturn(key) && w->heldReturn) || (key == GDK_KEY_Escape && w->heldEscape)) return TRUE;
  if ((e->state & GDK_CONTROL_MASK) && (key == GDK_KEY_q || key == GDK_KEY_Q)) {
    w->impl->post(EventId::AppTerminate, nullptr);
    return TRUE;
  }
  Node* b = nullptr;
  if (IsReturn(key))
    b = ButtonOf(w, ButtonKind::Ok);
  else if (key == GDK_KEY_Escape)
    b = ButtonOf(w, ButtonKind::Cancel);
  if (!b) return FALSE;
  w->impl->post(EventId::GadgetAction, b);
  return TRUE;
}

// Anchored gadgets keep their distances to the edges they are aligned to. They are moved once
// the window's allocation is done: size requests changed during it would be lost.
gboolean Relayout(gpointer data) {
  auto* w = static_cast<Node*>(data);
  w->relayout = 0;
  const int W = gtk_widget_get_allocated_width(w->container);
  const int H = gtk_widget_get_allocated_height(w->container);
  for (const auto& up : w->impl->nodes) {
    Node* n = up.get();
    if (!n->anchored || n->parent != w) continue;
    int x = n->x, y = n->y, cw = n->w, ch = n->h;
    const bool l = n->edges[0] == Edge::Aligned, r = n->edges[1] == Edge::Aligned;
    const bool t = n->edges[2] == Edge::Aligned, b = n->edges[3] == Edge::Aligned;
    if (r && l) cw = std::max(1, W - x - n->right);
    if (r && !l) x = W - n->right - cw;
    if (b && t) ch = std::max(1, H - y - n->bottom);
    if (b && !t) y = H - n->bottom - ch;
    // Only changes: each one brings another allocation, and with it another pass here.
    int ow, oh;
    gtk_widget_get_size_request(n->outer, &ow, &oh);
    if (ow != cw || oh != ch) gtk_widget_set_size_request(n->outer, cw, ch);
    int ox = 0, oy = 0;
    gtk_container_child_get(GTK_CONTAINER(w->container), n->outer, "x", &ox, "y", &oy, nullptr);
    if (ox != x || oy != y) GtkGui::Impl::move(n, x, y);
  }
  return G_SOURCE_REMOVE;
}

void OnLayoutAllocate(GtkWidget*, GdkRectangle*, gpointer data) {
  auto* w = static_cast<Node*>(data);
  if (!w->relayout) w->relayout = g_idle_add(Relayout, w);
}

gboolean OnPanelDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* n = static_cast<Node*>(data);
  const int w = gtk_widget_get_allocated_width(widget);
  const int h = gtk_widget_get_allocated_height(widget);
  if (n->pixmap) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    const int pw = cairo_image_surface_get_width(n->pixmap);
    const int ph = cairo_image_surface_get_height(n->pixmap);
    if (n->mode == PixmapMode::Centre) {
      cairo_set_source_surface(cr, n->pixmap, (w - pw) / 2, (h - ph) / 2);
    } else {
      cairo_set_source_surface(cr, n->pixmap, 0, 0);
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    }
    cairo_paint(cr);
    cairo_restore(cr);
  }
  if (n->border) {
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);
  }
  return FALSE;  // the children are drawn on top
}

gboolean OnTimer(gpointer data) {
  auto* n = static_cast<Node*>(data);
  n->impl->post(EventId::TimerTick, n);
  return G_SOURCE_CONTINUE;
}

gboolean OnTermination(gint fd, GIOCondition, gpointer data) {
  auto* impl = static_cast<GtkGui::Impl*>(data);
  char buf[64];
  while (read(fd, buf, sizeof buf) > 0) {
  }
  impl->post(EventId::AppTerminate, nullptr);
  // The session is ending: nobody may be there to close the message window.
  if (impl->message) gtk_dialog_response(GTK_DIALOG(impl->message), GTK_RESPONSE_DELETE_EVENT);
  return G_SOURCE_CONTINUE;
}

void OnLoadChanged(GtkWidget* view, WebKitLoadEvent ev, gpointer data) {
  auto* n = static_cast<Node*>(data);
  Node* w = n->window;
  if (!w->statusbar) return;
  const char* uri = n->webkit->uri(reinterpret_cast<WebKitWebView*>(view));
  gtk_statusbar_remove_all(GTK_STATUSBAR(w->statusbar), 1);
  if (ev != WEBKIT_LOAD_FINISHED && uri) gtk_statusbar_push(GTK_STATUSBAR(w->statusbar), 1, uri);
}

// Pages are the game's own and load nothing from outside: every navigation away from them, and
// every new window, is refused.
gboolean OnDecidePolicy(GtkWidget*, WebKitPolicyDecision* d, WebKitPolicyDecisionType type,
                        gpointer data) {
  const WebKit& api = *static_cast<Node*>(data)->webkit;
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  const gchar* uri = api.requestUri(
      api.request(api.navigationAction(reinterpret_cast<WebKitNavigationPolicyDecision*>(d))));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && LocalUri(uri)) return FALSE;
  api.ignore(d);
  return TRUE;
}

// The connection to the X server broke (the server ended, the session was cut off); the play
// screen's connection breaks alike, and this handler serves every connection of the process. No
// window can be shown or closed any more, and Xlib ends the process once this returns: the run ends
// here, with the last save made first.
int OnDisplayLost(Display*) {
  static const char text[] = "Larkhaven: the connection to the display was lost\n";
  [[maybe_unused]] const ssize_t n = write(2, text, sizeof text - 1);
  EndAtOnce();
}

}  // namespace

GtkGui::GtkGui() : p_(std::make_unique<Impl>()) {
  if (!gtk_init_check(nullptr, nullptr)) runtimeError("Unable to open the display");
  // After GDK has put its own in place, which ends the process without a save.
  XSetIOErrorHandler(OnDisplayLost);
  CatchTermination();
  gdk_window_add_filter(nullptr, OnXEvent, p_.get());
  if (TerminationFd() >= 0)
    p_->termination = g_unix_fd_add(TerminationFd(), G_IO_IN, OnTermination, p_.get());
}

GtkGui::~GtkGui() {
  if (p_->termination) g_source_remove(p_->termination);
  gdk_window_remove_filter(nullptr, OnXEvent, p_.get());
  std::vector<Node*> windows;
  for (const auto& n : p_->nodes)
    if (n->kind == GadgetKind::Window) windows.push_back(n.get());
  for (Node* w : windows) freeGadget(w);
}

GtkWidget* GtkGui::widget(Gadget* g) const {
  return p_->live(g)->target;
}
std::size_t GtkGui::queuedEvents() const {
  return p_->queue.size();
}
void GtkGui::drain() {
  Drain();
}

Gadget* GtkGui::createWindow(const std::string& title, int x, int y, int w, int h, Gadget*,
                             unsigned style) {
  Node* n = p_->make(GadgetKind::Window, nullptr, x, y, w, h);
  n->window = n;
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  n->outer = n->target = win;
  gtk_window_set_title(GTK_WINDOW(win), title.c_str());
  const bool resizable = style & WindowStyle::Resizable;
  gtk_window_set_resizable(GTK_WINDOW(win), resizable);

  GtkWidget* layout = gtk_layout_new(nullptr, nullptr);
  n->container = layout;
  if (resizable) {
    gtk_window_set_default_size(GTK_WINDOW(win), w, h);
  } else {
    gtk_widget_set_size_request(layout, w, h);
  }
  if (style & WindowStyle::Status) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), layout, TRUE, TRUE, 0);
    n->statusbar = gtk_statusbar_new();
    gtk_box_pack_start(GTK_BOX(box), n->statusbar, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(win), box);
  } else {
    gtk_container_add(GTK_CONTAINER(win), layout);
  }
  if (style & WindowStyle::Center)
    gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER);
  else
    gtk_window_move(GTK_WINDOW(win), x, y);

  g_signal_connect(win, "delete-event", G_CALLBACK(OnDelete), n);
  g_signal_connect(win, "key-press-event", G_CALLBACK(OnKey), n);
  g_signal_connect(win, "key-release-event", G_CALLBACK(OnKeyRelease), n);
  g_signal_connect(win, "focus-in-event", G_CALLBACK(OnFocusIn), n);
  g_signal_connect_after(layout, "size-allocate", G_CALLBACK(OnLayoutAllocate), n);
  return n;
}

void GtkGui::activateWindow(Gadget* window) {
  Node* n = p_->live(window);
  n->heldReturn = KeysDown({XK_Return, XK_KP_Enter, XK_ISO_Enter});
  n->heldEscape = KeysDown({XK_Escape});
  gtk_widget_show_all(n->outer);
  gtk_window_present(GTK_WINDOW(n->outer));
}

int GtkGui::clientWidth(Gadget* window) {
  Node* n = p_->live(window);
  const int a =
      gtk_widget_get_realized(n->container) ? gtk_widget_get_allocated_width(n->container) : 0;
  return a > 1 ? a : n->w;
}

int GtkGui::clientHeight(Gadget* window) {
  Node* n = p_->live(window);
  const int a =
      gtk_widget_get_realized(n->container) ? gtk_widget_get_allocated_height(n->container) : 0;
  return a > 1 ? a : n->h;
}

void GtkGui::freeGadget(Gadget* g) {
  Node* root = p_->live(g);
  const std::vector<Node*> gone = p_->under(root);
  for (Node* n : gone) {
    if (n->timer) g_source_remove(n->timer);
    if (n->relayout) g_source_remove(n->relayout);
    n->timer = n->relayout = 0;
  }
  auto& q = p_->queue;
  q.erase(std::remove_if(q.begin(), q.end(),
                         [&](const Event& e) {
                           return std::find(gone.begin(), gone.end(), e.source) != gone.end();
                         }),
          q.end());
  if (root->outer) gtk_widget_destroy(root->outer);
  // Let GTK finish with the window (unmap, destroy) before anything else takes the display.
  Drain();
  auto& nodes = p_->nodes;
  nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                             [&](const auto& n) {
                               return std::find(gone.begin(), gone.end(), n.get()) != gone.end();
                             }),
              nodes.end());
}

void GtkGui::setGadgetColor(Gadget* g, int r, int gr, int b) {
  Node* n = p_->live(g);
  n->hasBack = true;
  n->back[0] = std::clamp(r, 0, 255);
  n->back[1] = std::clamp(gr, 0, 255);
  n->back[2] = std::clamp(b, 0, 255);
  Impl::restyle(n);
}

void GtkGui::setGadgetTextColor(Gadget* g, int r, int gr, int b) {
  Node* n = p_->live(g);
  n->hasFore = true;
  n->fore[0] = std::clamp(r, 0, 255);
  n->fore[1] = std::clamp(gr, 0, 255);
  n->fore[2] = std::clamp(b, 0, 255);
  Impl::restyle(n);
}

void GtkGui::setGadgetFont(Gadget* g, const GuiFont* font) {
  Node* n = p_->live(g);
  n->font = font;
  Impl::restyle(n);
}

Gadget* GtkGui::createPanel(int x, int y, int w, int h, Gadget* parent, unsigned style) {
  Node* n = p_->make(GadgetKind::Panel, parent, x, y, w, h);
  n->outer = n->target = n->container = gtk_fixed_new();
  n->border = style & PanelStyle::Border;
  gtk_widget_set_size_request(n->outer, w, h);
  g_signal_connect(n->outer, "draw", G_CALLBACK(OnPanelDraw), n);
  Impl::place(n);
  return n;
}

void GtkGui::setPanelPixmap(Gadget* panel, const Pixmap* p, PixmapMode mode) {
  Node* n = p_->live(panel);
  if (n->pixmap) cairo_surface_destroy(n->pixmap);
  n->pixmap = nullptr;
  n->mode = mode;
  if (p && p->width > 0 && p->height > 0) {
    n->pixmap = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p->width, p->height);
    cairo_surface_flush(n->pixmap);
    unsigned char* dst = cairo_image_surface_get_data(n->pixmap);
    const int stride = cairo_image_surface_get_stride(n->pixmap);
    for (int y = 0; y < p->height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::size_t>(y) * stride);
      const std::uint8_t* src = &p->rgba[static_cast<std::size_t>(y) * p->width * 4];
      for (int x = 0; x < p->width; ++x, src += 4) {
        const std::uint32_t a = src[3];
        const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        row[x] = a << 24 | pre(src[0]) << 16 | pre(src[1]) << 8 | pre(src[2]);
      }
    }
    cairo_surface_mark_dirty(n->pixmap);
  }
  gtk_widget_queue_draw(n->outer);
}

Gadget* GtkGui::createLabel(const std::string& text, int x, int y, int w, int h, Gadget* parent,
                            unsigned style) {
  Node* n = p_->make(GadgetKind::Label, parent, x, y, w, h);
  GtkWidget* label = gtk_label_new(text.c_str());
  n->target = label;
  // Long texts wrap inside the label's width, as the notice window needs.
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  const unsigned align = style & 3;
  gtk_label_set_xalign(GTK_LABEL(label), align == LabelStyle::Centre  ? 0.5f
                                         : align == LabelStyle::Right ? 1.0f
                                                                      : 0.0f);
  gtk_label_set_justify(GTK_LABEL(label), align == LabelStyle::Centre  ? GTK_JUSTIFY_CENTER
                                          : align == LabelStyle::Right ? GTK_JUSTIFY_RIGHT
                                                                       : GTK_JUSTIFY_LEFT);
  if (style & LabelStyle::Frame) {
    gtk_label_set_yalign(GTK_LABEL(label), 0.5f);
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(frame), label);
    n->outer = frame;
  } else {
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    n->outer = label;
  }
  gtk_widget_set_size_request(n->outer, w, h);
  Impl::place(n);
  return n;
}

void GtkGui::setGadgetText(Gadget* g, const std::string& text) {
  Node* n = p_->live(g);
  switch (n->kind) {
    case GadgetKind::Label:
      gtk_label_set_text(GTK_LABEL(n->target), text.c_str());
      break;
    case GadgetKind::Button:
      gtk_button_set_label(GTK_BUTTON(n->target), text.c_str());
      break;
    case GadgetKind::Window:
      gtk_window_set_title(GTK_WINDOW(n->target), text.c_str());
      break;
    default:
      break;
  }
}

Gadget* GtkGui::createButton(const std::string& text, int x, int y, int w, int h, Gadget* parent,
                             ButtonKind kind) {
  Node* n = p_->make(GadgetKind::Button, parent, x, y, w, h);
  n->button = kind;
  GtkWidget* b = nullptr;
  switch (kind) {
    case ButtonKind::Checkbox:
      b = gtk_check_button_new_with_label(text.c_str());
      g_signal_connect(b, "toggled", G_CALLBACK(OnToggled), n);
      break;
    case ButtonKind::Radio: {
      // A hidden first member lets the group have no visible radio on.
      Node* c = n->parent;
      if (!c->radios) c->radios = GTK_WIDGET(g_object_ref_sink(gtk_radio_button_new(nullptr)));
      b = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(c->radios), text.c_str());
      g_signal_connect(b, "toggled", G_CALLBACK(OnToggled), n);
      break;
    }
    default:
      b = gtk_button_new_with_label(text.c_str());
      g_signal_connect(b, "clicked", G_CALLBACK(OnClicked), n);
      break;
  }
  n->outer = n->target = b;
  gtk_widget_set_size_request(b, w, h);
  Impl::place(n);
  return n;
}

void GtkGui::setButtonState(Gadget* button, bool on) {
  Node* n = p_->live(button);
  if (n->kind != GadgetKind::Button) return;
  ++p_->quiet;
  if (n->button == ButtonKind::Checkbox) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(n->target), on);
  } else if (n->button == ButtonKind::Radio) {
    if (on)
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(n->target), TRUE);
    else if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(n->target)))
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(n->parent->radios), TRUE);
  }
  --p_->quiet;
}

bool GtkGui::buttonState(Gadget* button) {
  Node* n = p_->live(button);
  return GTK_IS_TOGGLE_BUTTON(n->target) &&
         gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(n->target));
}

void GtkGui::disableGadget(Gadget* g) {
  gtk_widget_set_sensitive(p_->live(g)->target, FALSE);
}

Gadget* GtkGui::createListBox(int x, int y, int w, int h, Gadget* parent) {
  Node* n = p_->make(GadgetKind::ListBox, parent, x, y, w, h);
  n->store = gtk_list_store_new(1, G_TYPE_STRING);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(n->store));
  g_object_unref(n->store);  // the view holds it
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
  GtkCellRenderer* cell = gtk_cell_renderer_text_new();
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", cell, "text", 0,
                                              nullptr);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)),
                              GTK_SELECTION_SINGLE);
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_IN);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scroll), view);
  n->outer = scroll;
  n->target = view;
  gtk_widget_set_size_request(scroll, w, h);
  Impl::place(n);
  return n;
}

void GtkGui::addGadgetItem(Gadget* list, const std::string& text) {
  Node* n = p_->live(list);
  GtkTreeIter it;
  gtk_list_store_append(n->store, &it);
  gtk_list_store_set(n->store, &it, 0, text.c_str(), -1);
}

void GtkGui::selectGadgetItem(Gadget* list, int index) {
  Node* n = p_->live(list);
  GtkTreeView* view = GTK_TREE_VIEW(n->target);
  GtkTreeSelection* sel = gtk_tree_view_get_selection(view);
  const int count = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(n->store), nullptr);
  if (index < 0 || index >= count) {
    gtk_tree_selection_unselect_all(sel);
    return;
  }
  GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
  gtk_tree_view_set_cursor(view, path, nullptr, FALSE);
  gtk_tree_selection_select_path(sel, path);
  gtk_tree_view_scroll_to_cell(view, path, nullptr, FALSE, 0, 0);
  gtk_tree_path_free(path);
}

int GtkGui::selectedGadgetItem(Gadget* list) {
  Node* n = p_->live(list);
  GtkTreeModel* model = nullptr;
  GtkTreeIter it;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(n->target)),
                                       &model, &it))
    return -1;
  GtkTreePath* path = gtk_tree_model_get_path(model, &it);
  const int index = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return index;
}

void GtkGui::activateGadget(Gadget* g) {
  gtk_widget_grab_focus(p_->live(g)->target);
}

Gadget* GtkGui::createScrollPanel(int x, int y, int w, int h, Gadget* parent) {
  Node* n = p_->make(GadgetKind::ScrollPanel, parent, x, y, w, h);
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  n->outer = n->target = scroll;
  gtk_widget_set_size_request(scroll, w, h);
  Impl::place(n);

  Node* client = p_->make(GadgetKind::ScrollClient, n, 0, 0, w, h);
  client->outer = client->target = client->container = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(scroll), client->outer);  // inside a viewport
  return n;
}

Gadget* GtkGui::scrollPanelClient(Gadget* scrollPanel) {
  Node* sp = p_->live(scrollPanel);
  for (const auto& n : p_->nodes)
    if (n->parent == sp && n->kind == GadgetKind::ScrollClient) return n.get();
  runtimeError("GUI: scrollPanelClient of a gadget that is not a scroll panel");
}

void GtkGui::fitScrollPanelClient(Gadget* scrollPanel) {
  auto* client = static_cast<Node*>(scrollPanelClient(scrollPanel));
  int w = 0, h = 0;
  for (const auto& n : p_->nodes)
    if (n->parent == client) {
      w = std::max(w, n->x + n->w);
      h = std::max(h, n->y + n->h);
    }
  gtk_widget_set_size_request(client->outer, w, h);
}

Gadget* GtkGui::createHtmlView(int x, int y, int w, int h, Gadget* parent) {
  Node* n = p_->make(GadgetKind::HtmlView, parent, x, y, w, h);
  n->webkit = WebKit::load(p_->webViewLibrary);
  if (n->webkit) {
    // JavaScript off, and nothing kept on disk: no cookies, no cache, no history.
    GObject* settings = static_cast<GObject*>(
        g_object_new(n->webkit->settingsType(), "enable-javascript", FALSE, nullptr));
    GtkWidget* view = GTK_WIDGET(
        g_object_new(n->webkit->viewType(), "settings", settings, "is-ephemeral", TRUE, nullptr));
    g_object_unref(settings);
    n->outer = n->target = view;
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), n);
    g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), n);
  } else {
    const std::string notice = "This page cannot be shown: the web view library (" +
                               p_->webViewLibrary + ") could not be loaded.";
    GtkWidget* label = gtk_label_new(notice.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    n->outer = n->target = label;
  }
  gtk_widget_set_size_request(n->outer, w, h);
  Impl::place(n);
  return n;
}

void GtkGui::htmlViewShow(Gadget* view, const std::string& html) {
  Node* n = p_->live(view);
  if (n->webkit)
    n->webkit->loadHtml(reinterpret_cast<WebKitWebView*>(n->target), html.c_str(), nullptr);
}

void GtkGui::setWebViewLibrary(const std::string& soname) {
  p_->webViewLibrary = soname;
}

void GtkGui::setGadgetLayout(Gadget* g, Edge left, Edge right, Edge top, Edge bottom) {
  Node* n = p_->live(g);
  n->anchored = true;
  n->edges[0] = left;
  n->edges[1] = right;
  n->edges[2] = top;
  n->edges[3] = bottom;
  n->right = n->parent->w - n->x - n->w;
  n->bottom = n->parent->h - n->y - n->h;
}

Gadget* GtkGui::createTimer(float hz, Gadget* window) {
  Node* n = p_->make(GadgetKind::Timer, window, 0, 0, 0, 0);
  const guint ms = static_cast<guint>(std::max(1.0, std::round(1000.0 / hz)));
  n->timer = g_timeout_add(ms, OnTimer, n);
  return n;
}

void GtkGui::stopTimer(Gadget* timer) {
  Node* n = p_->live(timer);
  if (n->timer) g_source_remove(n->timer);
  n->timer = 0;
}

Event GtkGui::waitEvent() {
  while (p_->queue.empty()) {
    if (TerminationRequested()) return Event{EventId::AppTerminate, nullptr};
    g_main_context_iteration(nullptr, TRUE);
  }
  Event e = p_->queue.front();
  p_->queue.pop_front();
  return e;
}

void GtkGui::showMessage(const std::string& title, const std::string& text) {
  if (TerminationRequested()) return;
  GtkWindow* over = nullptr;  // the window it speaks for, when one is open
  for (const auto& n : p_->nodes)
    if (n->kind == GadgetKind::Window) over = GTK_WINDOW(n->outer);
  GtkWidget* d = gtk_message_dialog_new(over, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK,
                                        "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(d), title.c_str());
  gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(d), TRUE);
  p_->message = d;
  gtk_dialog_run(GTK_DIALOG(d));
  p_->message = nullptr;
  gtk_widget_destroy(d);
  Drain();
}

}  // namespace plat
