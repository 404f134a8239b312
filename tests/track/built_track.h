#pragma once
// The track tables, built once per test program: every test here only reads them.
#include <memory>

#include "sim/game.h"
#include "sim/sim.h"

inline const Game& BuiltTrack() {
  static const std::unique_ptr<Game> g = [] {
    auto game = MakeGame();
    MapsTrack(*game);
    PlaceSignals(*game);
    return game;
  }();
  return *g;
}

// Map tolerances: y to within 0.05 map units, headings to within 0.01 degrees.
constexpr double kYTol = 0.05;
constexpr double kHeadTol = 0.01;
