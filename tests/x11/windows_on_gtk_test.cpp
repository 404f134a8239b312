// Every front-end window built on GTK: it opens without a GTK warning, shows its window at its
// size, and leaves by its close box.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "frontend/frontend.h"
#include "platform/gtk/gtk_gui.h"
#include "tests/support/harness.h"
#include "tests/support/window_pictures.h"

namespace {

// Counts every message that reaches CountWarning; the test requires zero once all cases have run.
int gWarnings = 0;

// Installed for warning, critical, fatal and recursive messages of the listed domains, so each
// such message both fails the current case and adds to the count; a null domain prints as empty.
void CountWarning(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
  ++gWarnings;
  ADD_FAILURE() << (domain ? domain : "") << ": " << message;
}

// Stays empty with zero size unless CloseFront finds a window, so a window that never maps fails
// the title and size checks.
struct Seen {
  std::string title;
  int w = 0, h = 0;
};

// Closes the window in front once it is up, noting its title and client size.
gboolean CloseFront(gpointer data) {
  // Polled every 200 ms: returning G_SOURCE_CONTINUE while no mapped normal toplevel exists
  // retries on the next tick, and the first one found is measured, closed and the source removed.
  auto* seen = static_cast<Seen*>(data);
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    GtkWindow* w = GTK_WINDOW(l->data);
    if (!gtk_widget_get_mapped(GTK_WIDGET(w)) ||
        gtk_window_get_window_type(w) != GTK_WINDOW_TOPLEVEL)
      continue;
    // Size is read from the window's child, so it is the client area without the frame.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w));
    seen->title = gtk_window_get_title(w) ? gtk_window_get_title(w) : "";
    seen->w = gtk_widget_get_allocated_width(child);
    seen->h = gtk_widget_get_allocated_height(child);
    gtk_window_close(w);
    g_list_free(all);
    return G_SOURCE_REMOVE;
  }
  g_list_free(all);
  return G_SOURCE_CONTINUE;
}

}  // namespace

TEST(WindowsOnGtk, EachOpensAndLeavesByItsCloseBox) {
  for (const char* domain : {"Gtk", "Gdk", "GLib", "GLib-GObject", "Pango"})
    g_log_set_handler(domain,
                      GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL |
                                     G_LOG_FLAG_RECURSION),
                      CountWarning, nullptr);
  plat::GtkGui gui;
  // ends marks a window whose close raises ExitRequest instead of returning.
  struct Case {
    Screen (*window)(Game&);
    const char* title;
    int w, h;
    bool ends;
  } cases[] = {
      {TitleChoices, "Larkhaven", 1000, 576, false},
      {Options, "LK4 Options", 1000, 576, false},
      {::Setup, "LK4 Setup", 1000, 576, false},
      {Dispatcher, "LK4 Dispatcher", 1000, 576, false},
      {MailTrain, "LK4 MailTrain", 1000, 576, false},
      {ScreenSet, "", 700, 576, false},
      {HelpTexter, "Help Text", 842, 1060, false},
      {ControlsTexter, "Controls Text", 842, 1060, false},
      {SaveWind, "", 400, 200, true},
  };
  for (const Case& c : cases) {
    Harness h;
    h.gfx.deskW = 1920;
    h.gfx.deskH = 1080;
    h.g.sys.gui = &gui;
    RegisterWindowPictures(h.embedded);
    SetPathes(h.g);
    InitLKprefs(h.g);
    Resolution(h.g);

    Seen seen;
    // Queued before the window opens, since c.window does not return while its window is up and
    // this timer is what closes it.
    g_timeout_add(200, CloseFront, &seen);
    bool ended = false;
    try {
      c.window(h.g);
    } catch (const ExitRequest& e) {
      ended = true;
      EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(ended, c.ends) << c.title;
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.w, c.w) << c.title;
    EXPECT_EQ(seen.h, c.h) << c.title;
    // Nothing of the window is left on the screen.
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next)
      EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(l->data))) << c.title;
    g_list_free(all);
  }
  EXPECT_EQ(gWarnings, 0);
}
