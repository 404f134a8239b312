#pragma once
// An engine as a new game leaves it.
#include "sim/game.h"

// Engine k in steam: pressures at 100, water, coal and sand full, and its tender's tanks full.
inline void FullEngine(Game& g, int k) {
  g.POWER[k] = 1;
  g.PS[k] = 100;
  g.PB[k] = 100;
  g.WATER[k] = g.COALS[k] = g.SANDS[k] = 100;
  g.MW[k + 4] = 16000;
  g.MC[k + 4] = 4000;
}
