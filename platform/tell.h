#pragma once
// Telling the player of a failure.
#include <string>

namespace plat {

class Gui;

// "Larkhaven: <text>" on standard error and, with a GUI, the text in a message window, for the
// player who started the game from a desktop menu and never sees standard error. Returns once the
// window is closed.
void TellPlayer(Gui* gui, const std::string& text);
// The message window alone, for a text already said on standard error; nothing without a GUI.
void ShowPlayer(Gui* gui, const std::string& text);

}  // namespace plat
