#pragma once
// A harness game with the play channels allocated and small stand-in sounds cued on them the way
// start-up leaves them, so the engines' sound commands can be read back from the mixer.
#include <memory>

#include "tests/support/engine.h"
#include "tests/support/harness.h"

struct LocoRig : Harness {
  plat::Sound chug, bell, whistle;

  LocoRig() {
    chug.loop = true;
    whistle.loop = true;
    for (plat::Sound* s : {&chug, &bell, &whistle}) s->samples.assign(4410, 1000);
    assets.ChugSnd = &chug;
    assets.BellSnd = &bell;
    assets.WhisSnd = &whistle;
    for (int i = 1; i <= 12; ++i) assets.Chan[i] = mixer.allocChannel();
    for (int i = 1; i <= 4; ++i) mixer.cueSound(&chug, assets.Chan[i]);
    mixer.cueSound(&bell, assets.Chan[6]);
    mixer.cueSound(&whistle, assets.Chan[7]);
    mixer.setChannelVolume(assets.Chan[7], 0.975f);
  }

  plat::ChannelInfo chan(int i) { return mixer.info(assets.Chan[i]); }

  // An engine standing on the main line, ready to run, at the start of a new game.
  void engine(int k, float x) {
    g.XX[k] = x;
    g.TK[k] = 1;
    g.EW[k] = 1;
    g.TRAIN[k] = static_cast<byte>(k);
    FullEngine(g, k);
  }
};
