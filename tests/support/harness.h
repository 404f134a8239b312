#pragma once
// A fresh game wired to the headless platform doubles: recording graphics, scripted input, a
// silent mixer, in-memory files, a stepped clock and a seeded generator.
#include <memory>

#include "assets/assets.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "sim/game.h"
#include "sim/sim.h"

struct Harness {
  plat::RecordingGraphics gfx;
  plat::Input input;
  plat::Mixer mixer;
  plat::MemoryFiles files;
  plat::StepClock clock{1000, 0};
  plat::Random rng{12345};
  plat::Embedded embedded;
  plat::ImageLoader loader{embedded};
  Assets assets;
  std::unique_ptr<Game> game = MakeGame();
  Game& g = *game;

  Harness() {
    g.sys = {&gfx, &input, &mixer, &files, &clock, &rng, &embedded};
    g.A = &assets;
    InitTables(g);
  }
};
