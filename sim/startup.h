#pragma once
// What every program that plays does before its first frame.
#include "platform/image.h"
#include "sim/assets.h"
#include "sim/game.h"

// Points the game at its services and asset store, loads the pictures, sounds and fonts from the
// registered files and fills the start-up tables. The services must include the mixer.
void StartUp(Game& g, const Services& sys, Assets& assets, plat::ImageLoader& loader);
