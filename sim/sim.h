#pragma once
// The routines of the railway simulation. Each takes the state explicitly; the rest keep the
// names the game rules give them.
#include <string>

#include "sim/game.h"

// Start-up: the tables the entry point fills (car sizes, chuff envelope, bell, sand, NCar,
// roundhouse spans).
void InitTables(Game& g);

// Track map and signals.
void MapsTrack(Game& g);
void PlaceSignals(Game& g);

// New game.
void Variables(Game& g);
void Launcher(Game& g);
// Every car stands braked on the rails with no force left on it; every engine stands with its
// throttle closed and its brake on, and its tender weighs its water and coal. A saved game begins
// so; a new game puts only the cars on the layout so (layoutOnly), and the others keep what the
// last game left them.
void PutAtRest(Game& g, bool layoutOnly = false);

// Robot driver, second train, phantom express.
void RoboTrain(Game& g, int k);
void ExtraTrain(Game& g);
void Express(Game& g);

// Car dynamics, switches and turntables, couplers and trains.
void Dynamics(Game& g);
void Switches(Game& g, int c);
void TurnTable(Game& g, int c);
void Couplers(Game& g);
void Trains(Game& g);

// Rewind history and crash rewind.
void RecordHistory(Game& g, int i);
void Recover(Game& g);

// Smoke emission and the locomotive model.
void Smokey(Game& g, int k);
void Locomotive(Game& g, int k);

// New weather: the snow and rain zones of a new game, and the cells built from them when play
// starts.
void Weather(Game& g);
void WeatherCells(Game& g);
// The snow and rain of the cell under each engine (none with the weather off): the data bar takes
// it every second frame, and a new game takes it once its engines stand in place.
void WeatherAtEngines(Game& g);

// The procedural sprites: blank images made at start-up, drawn and grabbed on the first play,
// followed by the map warm-up.
void CreateSpriteImages(Game& g, const plat::ImageLoader& loader);
void DrawSprites(Game& g);

// Controls, mouse coupling, views.
void Controls(Game& g);
// Leaving play: clears what must not survive the return, silences the play sounds and hands the
// screen back to the front end.
void Escape(Game& g);
// Leaving play turns a finished dispatcher or mail game (modes 4 and 5) into a request for a new
// free-play game; true when it did. `s` is the game, or a copy of what it saves.
template <class S>
bool LeaveFinishedGame(S& s) {
  if (s.MODE != 4 && s.MODE != 5) return false;
  s.MODE = 1;
  s.INITL = 1;
  return true;
}
void MouseCouple(Game& g);
void GainAdjust(Game& g);
void Offsets(Game& g);
