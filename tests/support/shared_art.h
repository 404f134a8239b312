#pragma once
// Blank pictures of the catalogue's sizes take a while to make (the map alone is 43 MB) and
// drawing never changes them, so every scene of a program shares one set. Its mixer holds the
// channels.
#include "assets/assets.h"
#include "platform/image.h"
#include "platform/mixer.h"
#include "tests/support/blank_assets.h"

struct SharedArt {
  plat::Mixer mixer;
  plat::Embedded embedded;
  plat::ImageLoader loader{embedded};
  Assets assets;
  SharedArt() { MakeBlankAssets(assets, loader, mixer); }
  static SharedArt& Get() {
    static SharedArt art;
    return art;
  }
};
