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

// StartPlay, then LOOP; the end of the run when it was asked for before play could start.
Screen FullScreen(Game& g, void (*afterFrame)(const Game&) = nullptr);
// Everything before the frame loop; false, with play left at once, when the end of the run is
// asked for meanwhile (a termination request, the play window closed).
bool StartPlay(Game& g);
// The frames of play, each followed by `afterFrame` when given, with the game whole.
Screen LOOP(Game& g, void (*afterFrame)(const Game&) = nullptr);
bool Frame(Game& g);  // false once play is left
void HelpPause(Game& g);
// Ends the run with `status`: 0, or 1 when the save that was to come before the end failed.
[[noreturn]] void Finish(Game& g, int status = 0);
