/*
 * Writes a failure to standard error and shows it in the GUI's message window.
 */
#include "platform/tell.h"

#include <cstdio>

#include "platform/gui.h"

namespace plat {

void TellPlayer(Gui* gui, const std::string& text) {
  std::fprintf(stderr, "Larkhaven: %s\n", text.c_str());
  ShowPlayer(gui, text);
}

void ShowPlayer(Gui* gui, const std::string& text) {
  if (gui) gui->showMessage("Larkhaven", text);
}

}  // namespace plat
