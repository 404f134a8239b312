#pragma once
// The play screen: opening play, the frame loop (one Frame is one simulation step and one
// picture), the help overlay and the end of the program. It stands above the simulation and the
// drawing and is the only place that calls both.
#include "sim/game.h"

// The screens the entry point opens in turn; each returns the one to open next.
enum class Screen {
  Title,
  Play,
  // The windows the title window leads to.
  Options,
  Setup,
  Dispatcher,
  MailTrain,
  ScreenSet,
  HelpTexter,
  ControlsTexter,
  Purchase,
  SaveWind,
  // No window: the end of the run that the title window makes of application terminate, for a
  // termination that came during play.
  Terminate,
};

// Thrown by Finish: the entry point unwinds to main and ends the process with this status.
struct ExitRequest {
  int status;
};

Screen FullScreen(Game& g);  // StartPlay, then LOOP
void StartPlay(Game& g);     // everything before the frame loop
Screen LOOP(Game& g);
bool Frame(Game& g);  // false once play is left
void HelpPause(Game& g);
// Ends the run with `status`: 0, or 1 when the save that was to come before the end failed.
[[noreturn]] void Finish(Game& g, int status = 0);
