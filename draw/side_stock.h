#pragma once
// The rolling stock of the side view.
#include "sim/game.h"

// One car's pictures with its coupling bars and night lights, then its tail lamps.
void SideCar(Game& g, int k, int grey);
