#pragma once
// The front end: preference file, title and option windows, display modes.
#include "platform/gui.h"
#include "play/play.h"
#include "sim/game.h"
#include "sim/sim.h"

// Preference and saved-game file "LK4prefsD" in the per-user preference folder. The readers tell
// whether they took the settings, the saved game; the writers whether the file now holds what
// they wrote (a failure has been reported to the player).
void SetPathes(Game& g);
void InitLKprefs(Game& g);
bool ReadLKprefs(Game& g);
bool ReadLKdata(Game& g);
bool WritLKprefs(Game& g);
bool WritLKdatas(Game& g);

constexpr const char* kPrefsFile = "LK4prefsD";
constexpr int kPrefsSettingsEnd = 79;  // bytes 0..78 hold the settings
constexpr int kPrefsFileSize = 3150;

// The front-end windows. Each builds its window, runs its own event loop and, once the player
// leaves it, frees the window and returns the screen to open next; quitting ends the program
// through Finish.
Screen TitleChoices(Game& g);
Screen SaveWind(Game& g);
Screen Purchase(Game& g);
Screen HelpTexter(Game& g);
Screen ControlsTexter(Game& g);
Screen Options(Game& g);
Screen Setup(Game& g);
Screen Dispatcher(Game& g);
Screen MailTrain(Game& g);
Screen ScreenSet(Game& g);

// Display modes: the usable full-screen modes and the size to play at; the notice that ends a
// program whose display is too narrow.
void Resolution(Game& g);
[[noreturn]] void ScreenWidth(Game& g);

// Opens one screen: a window above, or play.
Screen RunScreen(Game& g, Screen s);

// What application terminate does in the title window, and a termination request in every window
// and in play: the last save (SaveForTermination, unless it was made), then the end of the run
// with its status.
[[noreturn]] void TerminateRun(Game& g);
// The game is saved when save-on-quit is set; the status to end with, 1 when that save failed.
int SaveForTermination(Game& g);
// Keeps what SaveForTermination would write now, and the status it would end with, for the guard
// to write should the main thread not come back to a termination request (platform/termination.h).
// Called where the game is whole: at every wait for the player and after every save; in play after
// every frame, as the run's end from play would save: after leaving play.
void KeepSaveForTermination(const Game& g);
void KeepSaveForTerminationInPlay(const Game& g);
// Every window waits for the player's next event here, keeping the last save first.
plat::Event WaitEvent(Game& g);

// The donation page shown by the donation window: HTML of our own, embedded in the program and
// shown without any network.
const char* DonationPage();
