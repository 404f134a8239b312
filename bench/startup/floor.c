/* The floor of start-up: what any GTK + SDL program pays to open one window on this display.
 * It starts GTK and SDL's video as the game does and shows one window named "Floor". */
#include <SDL.h>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(w), "Floor");
  gtk_widget_set_size_request(w, 1000, 576);
  g_signal_connect(w, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(w);
  gtk_main();
  SDL_Quit();
  return 0;
}
