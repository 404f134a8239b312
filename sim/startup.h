#pragma once
// What every program that plays does before its first frame.
#include "assets/asset_decoding.h"
#include "assets/assets.h"
#include "platform/image.h"
#include "sim/game.h"

// Points the game at its services and asset store, loads the pictures, sounds and fonts from the
// registered files and fills the start-up tables. The services must include the mixer. Every
// picture has its pixels on the CPU when it returns. A play picture or sound that is missing or
// damaged ends it with plat::RuntimeError naming it; the front-end windows check their own
// pictures as they open.
void StartUp(Game& g, const Services& sys, Assets& assets, plat::ImageLoader& loader);
// The same with the decoding started beforehand: the pictures get their pixels at AwaitPictures,
// when play starts, and those not held whole on their way to the GPU (see plat::HoldingOf) never
// have them whole on the CPU.
void StartUp(Game& g, const Services& sys, Assets& assets, plat::ImageLoader& loader,
             AssetDecoding& decoding);
