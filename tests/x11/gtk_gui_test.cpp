// The GTK windows on a real X server. Clicks go through the widgets' own signals, keys through
// GDK key events delivered to the window, the close box through a delete request.
#include "platform/gtk/gtk_gui.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
// clang-format off
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
// clang-format on
#undef Status
#undef None

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/termination.h"
#include "tests/support/forget_termination.h"

using plat::ButtonKind;
using plat::EventId;
using plat::Gadget;

namespace {

plat::GtkGui& Gui() {
  static plat::GtkGui gui;
  return gui;
}

// Runs GTK until `done` holds or the time is up: time enough for a machine that is busy with
// other work, as it is only spent when something is wrong.
bool RunUntil(const std::function<bool()>& done, int ms = 30000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

void SendKey(GtkWidget* window, guint keyval, GdkModifierType mods = GdkModifierType(0),
             GdkEventType type = GDK_KEY_PRESS) {
  GdkEvent* e = gdk_event_new(type);
  e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  e->key.keyval = keyval;
  e->key.state = mods;
  e->key.time = GDK_CURRENT_TIME;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  gdk_event_set_device(e, gdk_seat_get_keyboard(seat));
  gtk_widget_event(window, e);
  gdk_event_free(e);
}

// The pixel at (x, y) of the widget as drawn, RGB.
std::array<int, 3> PixelOf(GtkWidget* w, int x, int y) {
  const int W = gtk_widget_get_allocated_width(w), H = gtk_widget_get_allocated_height(w);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  gtk_widget_draw(w, cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  cairo_surface_destroy(s);
  return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
}

struct TestWindow {
  plat::GtkGui& gui = Gui();
  Gadget* win;
  explicit TestWindow(int w = 400, int h = 300,
                      unsigned style = plat::WindowStyle::TitleBar | plat::WindowStyle::Center)
      : win(Gui().createWindow("test", 0, 0, w, h, nullptr, style)) {}
  // Under a window manager the window is mapped and given the focus some time after it was
  // shown; the tests start once it has the focus, as it has at once without one.
  void show() {
    gui.activateWindow(win);
    EXPECT_TRUE(RunUntil([&] { return gtk_window_is_active(GTK_WINDOW(gui.widget(win))); }))
        << "the window never had the focus";
    gui.drain();
  }
  ~TestWindow() {
    if (win) gui.freeGadget(win);
  }
};

// Lets every X event that is on its way to us be handled.
void Settle() {
  gdk_display_sync(gdk_display_get_default());
  Gui().drain();
}

plat::Event Next() {
  plat::Event e;
  e.id = EventId::Other;
  EXPECT_TRUE(RunUntil([] { return Gui().queuedEvents() > 0; }));
  if (Gui().queuedEvents() > 0) e = Gui().waitEvent();
  return e;
}

}  // namespace

TEST(GtkGui, RadioGroupsMayHaveNoneOnAndCodeSendsNothing) {
  TestWindow t;
  auto& gui = t.gui;
  Gadget* panel = gui.createPanel(10, 10, 300, 100, t.win);
  Gadget* r[3];
  for (int i = 0; i < 3; ++i)
    r[i] = gui.createButton("radio " + std::to_string(i), 10, 10 + 25 * i, 150, 20, panel,
                            ButtonKind::Radio);
  Gadget* other = gui.createButton("other group", 10, 200, 150, 20, t.win, ButtonKind::Radio);
  Gadget* check = gui.createButton("check", 200, 200, 150, 20, t.win, ButtonKind::Checkbox);
  t.show();
  for (Gadget* b : r) EXPECT_FALSE(gui.buttonState(b));
  EXPECT_FALSE(gui.buttonState(other));

  gui.setButtonState(r[1], true);
  gui.setButtonState(other, true);
  gui.setButtonState(check, true);
  EXPECT_TRUE(gui.buttonState(r[1]));
  EXPECT_TRUE(gui.buttonState(other));  // another panel, another group
  EXPECT_TRUE(gui.buttonState(check));
  gui.setButtonState(r[1], false);
  for (Gadget* b : r) EXPECT_FALSE(gui.buttonState(b));
  gui.drain();
  EXPECT_EQ(gui.queuedEvents(), 0u);

  // A click turns its radio on, the others off, and sends one action from it.
  gui.setButtonState(r[2], true);
  gtk_button_clicked(GTK_BUTTON(gui.widget(r[0])));
  const plat::Event e = Next();
  EXPECT_EQ(e.id, EventId::GadgetAction);
  EXPECT_EQ(e.source, r[0]);
  EXPECT_TRUE(gui.buttonState(r[0]));
  EXPECT_FALSE(gui.buttonState(r[2]));
  EXPECT_TRUE(gui.buttonState(other));
  gui.drain();
  EXPECT_EQ(gui.queuedEvents(), 0u);

  gtk_button_clicked(GTK_BUTTON(gui.widget(check)));
  const plat::Event c = Next();
  EXPECT_EQ(c.source, check);
  EXPECT_FALSE(gui.buttonState(check));
}

TEST(GtkGui, ReturnEscapeAndQuitKeys) {
  struct Case {
    guint key;
    GdkModifierType mods;
    bool withButtons;
    EventId id;
    int button;  // 0 OK, 1 Cancel, -1 none
  } cases[] = {
      {GDK_KEY_Return, GdkModifierType(0), true, EventId::GadgetAction, 0},
      {GDK_KEY_KP_Enter, GdkModifierType(0), true, EventId::GadgetAction, 0},
      {GDK_KEY_Escape, GdkModifierType(0), true, EventId::GadgetAction, 1},
      {GDK_KEY_q, GDK_CONTROL_MASK, true, EventId::AppTerminate, -1},
      {GDK_KEY_Return, GdkModifierType(0), false, EventId::Other, -1},
      {GDK_KEY_Escape, GdkModifierType(0), false, EventId::Other, -1},
  };
  for (const Case& c : cases) {
    TestWindow t;
    auto& gui = t.gui;
    Gadget* push = gui.createButton("push", 10, 10, 80, 30, t.win, ButtonKind::Push);
    Gadget* ok =
        c.withButtons ? gui.createButton("OK", 100, 10, 80, 30, t.win, ButtonKind::Ok) : nullptr;
    Gadget* cancel = c.withButtons
                         ? gui.createButton("Cancel", 200, 10, 80, 30, t.win, ButtonKind::Cancel)
                         : nullptr;
    t.show();
    gui.activateGadget(push);  // Return goes to OK even with another button focused
    SendKey(gui.widget(t.win), c.key, c.mods);
    gui.drain();
    if (c.id == EventId::Other) {
      EXPECT_EQ(gui.queuedEvents(), 0u) << c.key;
      continue;
    }
    ASSERT_EQ(gui.queuedEvents(), 1u) << c.key;
    const plat::Event e = gui.waitEvent();
    EXPECT_EQ(e.id, c.id) << c.key;
    EXPECT_EQ(e.source, c.button == 0 ? ok : c.button == 1 ? cancel : nullptr) << c.key;
  }
}

// Whether the key is down on the X server.
bool Down(KeySym sym) {
  Gui();  // the display is open
  Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  char keys[32];
  XQueryKeymap(x, keys);
  const KeyCode c = XKeysymToKeycode(x, sym);
  return keys[c / 8] & (1 << (c % 8));
}

// Holds a key down on the X server until it lets go. A key that xdotool pressed stays down after
// it leaves while another client is connected; were it the last, the server would start afresh.
class HeldKey {
 public:
  explicit HeldKey(std::string key) : key_(std::move(key)) {
    Gui();  // connected first
    xdotool("keydown");
  }
  ~HeldKey() { letGo(); }
  void letGo() {
    if (!key_.empty()) xdotool("keyup");
    key_.clear();
  }

 private:
  void xdotool(const char* what) {
    EXPECT_EQ(std::system(("xdotool " + std::string(what) + " " + key_).c_str()), 0) << what;
  }
  std::string key_;
};

// A key held down when the window opens is the auto-repeat of a press meant for what was there
// before (Escape leaving play): it presses nothing until it is let go. A key let go before the
// window has the focus sends its release elsewhere; the window finds it up when the focus comes.
TEST(GtkGui, KeysHeldWhenTheWindowOpensPressNothing) {
  for (bool focused : {true, false}) {
    for (const char* key : {"Escape", "Return"}) {
      const bool escape = std::string(key) == "Escape";
      const guint keyval = escape ? GDK_KEY_Escape : GDK_KEY_Return;
      const KeySym sym = escape ? XK_Escape : XK_Return;
      HeldKey held(key);
      ASSERT_TRUE(RunUntil([&] { return Down(sym); })) << key;
      TestWindow t;
      auto& gui = t.gui;
      Gadget* ok = gui.createButton("OK", 100, 10, 80, 30, t.win, ButtonKind::Ok);
      Gadget* cancel = gui.createButton("Cancel", 200, 10, 80, 30, t.win, ButtonKind::Cancel);
      t.show();
      GtkWidget* w = gui.widget(t.win);
      Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
      std::optional<TestWindow> elsewhere;
      if (!focused) {
        // Another window takes the keyboard, and the release goes there. (Focus on no window at
        // all a window manager would hand back at once.)
        elsewhere.emplace(200, 100);
        elsewhere->show();
        ASSERT_TRUE(RunUntil([&] { return !gtk_window_is_active(GTK_WINDOW(w)); })) << key;
      }
      SendKey(w, keyval);  // a repeat
      gui.drain();
      EXPECT_EQ(gui.queuedEvents(), 0u) << key;
      held.letGo();
      ASSERT_TRUE(RunUntil([&] { return !Down(sym); })) << key;
      gui.drain();
      EXPECT_EQ(gui.queuedEvents(), 0u) << key;
      if (focused) {
        SendKey(w, keyval, GdkModifierType(0), GDK_KEY_RELEASE);
      } else {
        XSetInputFocus(x, GDK_WINDOW_XID(gtk_widget_get_window(w)), RevertToParent, CurrentTime);
        XSync(x, False);
        ASSERT_TRUE(RunUntil([&] { return gtk_window_is_active(GTK_WINDOW(w)); })) << key;
      }
      SendKey(w, keyval);  // pressed anew
      gui.drain();
      ASSERT_EQ(gui.queuedEvents(), 1u) << key << (focused ? "" : ", let go without the focus");
      EXPECT_EQ(gui.waitEvent().source, escape ? cancel : ok) << key;
    }
  }
}

TEST(GtkGui, CloseBoxOnlyAsks) {
  TestWindow t;
  t.show();
  gtk_window_close(GTK_WINDOW(t.gui.widget(t.win)));
  const plat::Event e = Next();
  EXPECT_EQ(e.id, EventId::WindowClose);
  EXPECT_EQ(e.source, t.win);
  t.gui.drain();
  EXPECT_TRUE(gtk_widget_get_visible(t.gui.widget(t.win)));
}

int gLogged = -1;  // GLib's warnings and criticals while counting, else -1

// Sees every message: GTK logs some through structured logging, which no log handler sees.
GLogWriterOutput CountLog(GLogLevelFlags level, const GLogField* fields, gsize n, gpointer) {
  if (gLogged >= 0 && (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL))) {
    ++gLogged;
    gchar* text = g_log_writer_format_fields(level, fields, n, FALSE);
    ADD_FAILURE() << text;
    g_free(text);
  }
  return g_log_writer_default(level, fields, n, nullptr);
}

// Counts GLib's warnings and criticals from here on.
void CountLogs() {
  [[maybe_unused]] static const bool once =
      (g_log_set_writer_func(CountLog, nullptr, nullptr), true);
  gLogged = 0;
}

// What xdotool windowclose does to the widget's window.
void DestroyFromAnotherClient(GtkWidget* w) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, GDK_WINDOW_XID(gtk_widget_get_window(w)));
  XCloseDisplay(other);
}

// Another client destroys the window (xdotool windowclose does): that is its close box, the
// window's gadgets stay to be read until it is freed, and nothing is destroyed twice. A web view
// is among them, as in the donation window.
TEST(GtkGui, AWindowDestroyedByAnotherClientIsClosedAsByItsCloseBox) {
  CountLogs();
  {
    TestWindow t(500, 400);
    auto& gui = t.gui;
    Gadget* list = gui.createListBox(10, 10, 200, 100, t.win);
    for (const char* item : {"a", "b"}) gui.addGadgetItem(list, item);
    gui.selectGadgetItem(list, 1);
    gui.htmlViewShow(gui.createHtmlView(10, 150, 300, 200, t.win), "<p>Free</p>");
    t.show();
    DestroyFromAnotherClient(gui.widget(t.win));
    const plat::Event e = Next();
    EXPECT_EQ(e.id, EventId::WindowClose);
    EXPECT_EQ(e.source, t.win);
    EXPECT_EQ(gui.selectedGadgetItem(list), 1);
  }
  Settle();
  EXPECT_EQ(gLogged, 0);
  gLogged = -1;
}

// A 3 Hz timer ticks every third of a second. A busy machine only makes a tick late, and by no
// more than twice the longest pause between turns of the loop: the tick waits for a turn, and the
// next is timed from that turn. So each tick comes no sooner than its time from the start, and no
// later after the one before than a third of a second and two such pauses.
TEST(GtkGui, TimerTicksAboutThreeTimesASecond) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  TestWindow t;
  t.show();
  const Clock::time_point start = Clock::now();
  Gadget* timer = t.gui.createTimer(3, t.win);
  std::vector<Clock::time_point> ticks;
  Clock::time_point turn = start;
  Clock::duration pause{};
  ASSERT_TRUE(RunUntil([&] {
    const Clock::time_point now = Clock::now();
    pause = std::max(pause, now - turn);
    turn = now;
    while (t.gui.queuedEvents() > 0) {
      const plat::Event e = t.gui.waitEvent();
      if (e.id == EventId::TimerTick && e.source == timer) ticks.push_back(now);
    }
    return ticks.size() == 6;
  }));
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration_cast<milliseconds>(d).count();
  };
  for (std::size_t k = 0; k < ticks.size(); ++k)
    EXPECT_GE(ticks[k] - start, int(k + 1) * milliseconds(330)) << "tick " << k;
  for (std::size_t k = 1; k < ticks.size(); ++k)
    EXPECT_LE(ticks[k] - ticks[k - 1], milliseconds(340) + 2 * pause)
        << "tick " << k << ", pauses of the loop up to " << ms(pause) << " ms";
  t.gui.stopTimer(timer);
  t.gui.drain();
  while (t.gui.queuedEvents() > 0) t.gui.waitEvent();
  g_usleep(400000);  // a tick would be due by now: a sleep lasts at least this long
  t.gui.drain();
  EXPECT_EQ(t.gui.queuedEvents(), 0u);
}

// Nothing of a freed window reaches the next one: its queued events go with it and its timer
// stops. Events of other sources stay.
TEST(GtkGui, FreeingAWindowDropsItsEventsAndTimers) {
  plat::GtkGui& gui = Gui();
  TestWindow keep;
  Gadget* kept = gui.createButton("kept", 10, 10, 80, 30, keep.win, ButtonKind::Push);
  keep.show();
  Gadget* win = gui.createWindow("gone", 0, 0, 300, 200, nullptr, plat::WindowStyle::Center);
  Gadget* b = gui.createButton("b", 10, 10, 80, 30, win, ButtonKind::Push);
  gui.createTimer(50, win);
  gui.activateWindow(win);
  ASSERT_TRUE(RunUntil([&] { return gui.queuedEvents() >= 3; }));
  gtk_button_clicked(GTK_BUTTON(gui.widget(b)));
  gtk_window_close(GTK_WINDOW(gui.widget(win)));
  gtk_button_clicked(GTK_BUTTON(gui.widget(kept)));
  raise(SIGTERM);
  gui.drain();
  gui.freeGadget(win);
  g_usleep(100000);  // its timer would be due by now: a sleep lasts at least this long
  gui.drain();
  std::vector<plat::Event> left;
  while (gui.queuedEvents() > 0) left.push_back(gui.waitEvent());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].source, kept);
  EXPECT_EQ(left[1].id, EventId::AppTerminate);  // SIGTERM
  plat::ForgetTermination();
}

// Forgets a termination raised by a test, with the events it left.
void ForgetTermination() {
  plat::ForgetTermination();
  Gui().drain();
  while (Gui().queuedEvents() > 0) Gui().waitEvent();
}

// A termination signal stays: after the events already queued, every wait gives application
// terminate at once, so that a window which answers it by opening another (help goes back to the
// title) is answered again there.
TEST(GtkGui, ATerminationSignalEndsEveryLaterWait) {
  TestWindow t;
  Gadget* b = t.gui.createButton("b", 10, 10, 80, 30, t.win, ButtonKind::Push);
  t.show();
  gtk_button_clicked(GTK_BUTTON(t.gui.widget(b)));
  for (int sig : {SIGTERM, SIGINT}) {
    raise(sig);
    // A wait that waited on GTK for an event would be given this click.
    const guint clicks = g_idle_add(
        [](gpointer w) -> gboolean {
          gtk_button_clicked(GTK_BUTTON(w));
          return G_SOURCE_CONTINUE;
        },
        t.gui.widget(b));
    if (sig == SIGTERM) {
      EXPECT_EQ(t.gui.waitEvent().source, b);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.gui.waitEvent().id, EventId::AppTerminate) << sig;
    g_source_remove(clicks);
    ForgetTermination();
  }
}

// The message window once the X server shows it and GTK has done all it had to do, else null.
// (What GTK still had to do, news from the server of the pointer entering the window or a frame
// to draw, can make GDK ask the server about the window after another client has destroyed it,
// before the news of that; the error ends the process.)
GtkWidget* MessageWindowUp() {
  GtkWidget* up = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    if (!GTK_IS_MESSAGE_DIALOG(w) || !gtk_widget_get_realized(w)) continue;
    GdkWindow* g = gtk_widget_get_window(w);
    XWindowAttributes a;
    if (XGetWindowAttributes(GDK_WINDOW_XDISPLAY(g), GDK_WINDOW_XID(g), &a) &&
        a.map_state == IsViewable)
      up = w;
  }
  g_list_free(all);
  gdk_display_sync(gdk_display_get_default());
  return g_main_context_pending(nullptr) ? nullptr : up;
}

// Acts on the message window from inside its modal loop, once it is up.
void WhenMessageIsUp(std::function<void(GtkWidget*)> act) {
  using Act = std::function<void(GtkWidget*)>;
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 10,
      [](gpointer act) -> gboolean {
        GtkWidget* w = MessageWindowUp();
        if (!w) return G_SOURCE_CONTINUE;
        (*static_cast<Act*>(act))(w);
        return G_SOURCE_REMOVE;
      },
      new Act(std::move(act)), [](gpointer act) { delete static_cast<Act*>(act); });
}

// The message window: shown in front with its text until OK closes it, or until a termination
// signal does, since at the end of a session nobody may be there to close it.
TEST(GtkGui, MessageWindowClosesOnOkOrOnATerminationSignal) {
  plat::GtkGui& gui = Gui();  // opened before the alarm is set
  for (const bool byOk : {true, false}) {
    bool shown = false;
    alarm(60);  // a window that never closes fails the test instead of holding it
    WhenMessageIsUp([&](GtkWidget* w) {
      gchar* text = nullptr;
      g_object_get(w, "text", &text, nullptr);
      shown = std::string(gtk_window_get_title(GTK_WINDOW(w))) == "Larkhaven" && text &&
              std::string(text) == "The game could not be saved.";
      g_free(text);
      if (byOk)
        gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_OK);
      else
        raise(SIGTERM);
    });
    gui.showMessage("Larkhaven", "The game could not be saved.");
    alarm(0);
    EXPECT_TRUE(shown) << byOk;
    ForgetTermination();
  }
}

// Another client destroys the message window: that is its OK, showMessage returns, and nothing
// is destroyed twice.
TEST(GtkGui, AMessageWindowDestroyedByAnotherClientIsClosedAsByItsOk) {
  CountLogs();
  plat::GtkGui& gui = Gui();  // opened before the alarm is set
  int response = GTK_RESPONSE_NONE;
  alarm(60);
  WhenMessageIsUp([&](GtkWidget* w) {
    g_signal_connect(w, "response", G_CALLBACK(+[](GtkDialog*, int id, gpointer response) {
                       *static_cast<int*>(response) = id;
                     }),
                     &response);
    DestroyFromAnotherClient(w);
  });
  gui.showMessage("Larkhaven", "The game could not be saved.");
  alarm(0);
  EXPECT_EQ(response, GTK_RESPONSE_OK);
  Settle();
  EXPECT_EQ(gui.queuedEvents(), 0u);
  EXPECT_EQ(gLogged, 0);
  gLogged = -1;
}

TEST(GtkGui, ListBoxSelection) {
  TestWindow t;
  auto& gui = t.gui;
  Gadget* list = gui.createListBox(10, 10, 200, 150, t.win);
  EXPECT_EQ(gui.selectedGadgetItem(list), -1);
  for (const char* s : {"1920 x 1080", "1280 x 800", "1024 x 768"}) gui.addGadgetItem(list, s);
  t.show();
  gui.activateGadget(list);
  EXPECT_TRUE(gtk_widget_has_focus(gui.widget(list)));
  gui.selectGadgetItem(list, 2);
  EXPECT_EQ(gui.selectedGadgetItem(list), 2);
  gui.selectGadgetItem(list, 0);
  EXPECT_EQ(gui.selectedGadgetItem(list), 0);
  gui.selectGadgetItem(list, -1);
  EXPECT_EQ(gui.selectedGadgetItem(list), -1);
  gui.drain();
  EXPECT_EQ(gui.queuedEvents(), 0u);
}

TEST(GtkGui, ColoursAndPictures) {
  TestWindow t(300, 200);
  auto& gui = t.gui;
  gui.setGadgetColor(t.win, 120, 160, 200);
  // A 20 x 10 red picture centred in a 100 x 50 panel; a 4 x 4 one tiled.
  plat::Pixmap red{20, 10, {}};
  for (int i = 0; i < 200; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
  Gadget* centred = gui.createPanel(100, 100, 100, 50, t.win);
  gui.setPanelPixmap(centred, &red, plat::PixmapMode::Centre);
  plat::Pixmap chequer{4, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const std::uint8_t v = (x < 2) == (y < 2) ? 255 : 0;
      chequer.rgba.insert(chequer.rgba.end(), {v, v, v, 255});
    }
  Gadget* tiled = gui.createPanel(0, 0, 50, 50, t.win);
  gui.setPanelPixmap(tiled, &chequer, plat::PixmapMode::Tile);
  t.show();
  GtkWidget* w = gui.widget(t.win);
  EXPECT_EQ(gui.clientWidth(t.win), 300);
  EXPECT_EQ(gui.clientHeight(t.win), 200);
  // Window coordinates of the client area start at the layout's origin.
  int ox = 0, oy = 0;
  gtk_widget_translate_coordinates(gui.widget(tiled), w, 0, 0, &ox, &oy);
  EXPECT_EQ(PixelOf(w, ox + 250, oy + 20), (std::array<int, 3>{120, 160, 200}));
  EXPECT_EQ(PixelOf(w, ox + 150, oy + 125), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(PixelOf(w, ox + 135, oy + 125), (std::array<int, 3>{120, 160, 200}));
  EXPECT_EQ(PixelOf(w, ox + 0, oy + 0), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(PixelOf(w, ox + 2, oy + 0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(PixelOf(w, ox + 45, oy + 45), (std::array<int, 3>{255, 255, 255}));
}

TEST(GtkGui, ScrollPanelFitsItsClient) {
  TestWindow t(400, 300);
  auto& gui = t.gui;
  Gadget* sp = gui.createScrollPanel(0, 0, 400, 250, t.win);
  Gadget* panel =
      gui.createPanel(0, 0, 380, 2000, gui.scrollPanelClient(sp), plat::PanelStyle::Border);
  gui.fitScrollPanelClient(sp);
  t.show();
  GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(gui.widget(sp)));
  EXPECT_EQ(gtk_adjustment_get_upper(v), 2000);
  EXPECT_EQ(gtk_widget_get_allocated_height(gui.widget(panel)), 2000);
}

// A property of a web view, read through GObject: the test links no web view library either.
std::string ViewText(Gadget* view, const char* property) {
  gchar* s = nullptr;
  g_object_get(G_OBJECT(Gui().widget(view)), property, &s, nullptr);
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

// What a link followed or an address dropped on the view would do: the web view library's own
// navigation, from the copy the GUI loaded.
void GoTo(Gadget* view, const char* address) {
  void* lib = dlopen("libwebkit2gtk-4.1.so.0", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr) << "the web view library is not loaded";
  using LoadUri = void (*)(GtkWidget*, const char*);
  const auto load = reinterpret_cast<LoadUri>(dlsym(lib, "webkit_web_view_load_uri"));
  ASSERT_NE(load, nullptr);
  load(Gui().widget(view), address);
  dlclose(lib);
}

TEST(GtkGui, AWebViewShowsAPageGivenAsTextAndGoesNowhereOutside) {
  TestWindow t(500, 400);
  auto& gui = t.gui;
  Gadget* view = gui.createHtmlView(0, 0, 500, 400, t.win);
  gui.htmlViewShow(view, "<html><head><title>Ours</title></head><body>Free</body></html>");
  t.show();
  const auto loading = [&] {
    gboolean b = TRUE;
    g_object_get(G_OBJECT(gui.widget(view)), "is-loading", &b, nullptr);
    return b != FALSE;
  };
  ASSERT_TRUE(RunUntil([&] { return ViewText(view, "title") == "Ours" && !loading(); }));
  EXPECT_EQ(ViewText(view, "uri"), "about:blank");
  // Any page but ours is refused and ours stays: one from the network, and one carried in its
  // own address, which is not ours and fetches what it names from anywhere.
  for (const char* away : {"http://127.0.0.1:9/",
                           "data:text/html,<title>Theirs</title><img src='http://127.0.0.1:9/'>"}) {
    GoTo(view, away);
    // Loading until the request is decided, and after a refusal ours is as it was.
    ASSERT_TRUE(loading()) << away;
    ASSERT_TRUE(RunUntil([&] { return !loading(); })) << away;
    EXPECT_EQ(ViewText(view, "uri"), "about:blank") << away;
    EXPECT_EQ(ViewText(view, "title"), "Ours") << away;
  }
}

TEST(GtkGui, WithoutTheWebViewLibraryAWebViewIsANoticeThatSaysSo) {
  struct Missing {
    Missing() { Gui().setWebViewLibrary("libwebkit-missing.so.0"); }
    ~Missing() { Gui().setWebViewLibrary("libwebkit2gtk-4.1.so.0"); }
  } missing;
  TestWindow t(500, 400);
  auto& gui = t.gui;
  Gadget* view = gui.createHtmlView(0, 0, 500, 400, t.win);
  gui.htmlViewShow(view, "<p>Free</p>");
  t.show();
  ASSERT_TRUE(GTK_IS_LABEL(gui.widget(view)));
  const std::string text = gtk_label_get_text(GTK_LABEL(gui.widget(view)));
  EXPECT_NE(text.find("cannot be shown"), std::string::npos) << text;
  EXPECT_NE(text.find("libwebkit-missing.so.0"), std::string::npos) << text;
  EXPECT_EQ(gtk_widget_get_allocated_width(gui.widget(view)), 500);
}

TEST(GtkGui, AnchoredWebViewFollowsTheWindow) {
  using namespace plat::WindowStyle;
  TestWindow t(500, 400, TitleBar | Resizable | Status);
  auto& gui = t.gui;
  Gadget* view = gui.createHtmlView(0, 0, gui.clientWidth(t.win), gui.clientHeight(t.win), t.win);
  gui.setGadgetLayout(view, plat::Edge::Aligned, plat::Edge::Aligned, plat::Edge::Aligned,
                      plat::Edge::Aligned);
  gui.htmlViewShow(view, "<p>Free</p>");
  t.show();
  gtk_window_resize(GTK_WINDOW(gui.widget(t.win)), 700, 600);
  EXPECT_TRUE(RunUntil([&] { return gtk_widget_get_allocated_width(gui.widget(view)) == 700; }));
  const int h = gtk_widget_get_allocated_height(gui.widget(view));
  EXPECT_EQ(h, gui.clientHeight(t.win));
  EXPECT_GT(h, 500);  // the status bar takes the rest
  gtk_window_resize(GTK_WINDOW(gui.widget(t.win)), 350, 300);
  EXPECT_TRUE(RunUntil([&] { return gtk_widget_get_allocated_width(gui.widget(view)) == 350; }));
  // Once it follows, it rests: no endless round of allocations. A frame allocates what was asked
  // after the frame before, so two more frames would show one.
  int allocations = 0, frames = 0;
  const auto count = +[](gpointer n) { ++*static_cast<int*>(n); };
  g_signal_connect_swapped(gui.widget(view), "size-allocate", G_CALLBACK(count), &allocations);
  GtkWidget* w = gui.widget(t.win);
  const guint ticks = gtk_widget_add_tick_callback(
      w,
      [](GtkWidget*, GdkFrameClock*, gpointer n) -> gboolean {
        ++*static_cast<int*>(n);
        return G_SOURCE_CONTINUE;
      },
      &frames, nullptr);
  EXPECT_TRUE(RunUntil([&] { return frames > 2; }));
  gtk_widget_remove_tick_callback(w, ticks);
  EXPECT_EQ(allocations, 0);
}
