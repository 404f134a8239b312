#pragma once
// The side view's camera, below every other step of the side-view pass.
#include "sim/game.h"

// The side-view zoom, screen rotation and focus (side units, rail top of the focus track at y 0).
void SideTransform(Game& g);
// Scenery position of map x mx, in side units.
double SideP(const Game& g, double mx);
