#include "platform/tell.h"

#include <cstdio>

#include "platform/gui.h"

namespace plat {

void TellPlayer(Gui* gui, const std::string& text) {
  std::fprintf(stderr, "Larkhaven: %s\n", text.c_str());
  if (gui) gui->showMessage("Larkhaven", text);
}

}  // namespace plat
