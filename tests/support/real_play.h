#pragma once
// Play on the real OpenGL renderer with the embedded artwork (offscreen under
// SDL_VIDEODRIVER=offscreen), for whole-frame tests and benchmarks: start-up once, every new game
// started from the same state with a stepped clock, and moments of play held and gone back to.
#include <cstdint>
#include <memory>

#include "assets/assets.h"
#include "assets/catalogue.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/sdl/gl_graphics.h"
#include "play/play.h"
#include "sim/game.h"
#include "sim/sim.h"
#include "sim/startup.h"

struct RealPlay {
  plat::Embedded embedded;
  plat::GLGraphics gfx;
  plat::Input input;
  plat::Mixer mixer;
  plat::MemoryFiles files;
  plat::StepClock clock{1000, 1};  // each reading moves on, so start-up's timed loops end
  plat::Random rng;
  plat::ImageLoader loader{embedded};
  Assets assets;
  std::unique_ptr<Game> game = MakeGame();
  Game& g = *game;

  struct NewGame {
    int width = 1280, height = 800;
    int mode = 2, station = 1, zoom = 4;
    bool weather = false;
  };

  // Everything the next frame depends on.
  struct Moment {
    std::unique_ptr<Game> game;
    std::int32_t time = 0;
    plat::Random rng;
  };

  explicit RealPlay(const plat::GLOptions& options = {.pacing = false}) : gfx(options) {
    RegisterEmbeddedAssets(embedded);
    StartUp(g, {&gfx, &input, &mixer, &files, &clock, &rng, &embedded}, assets, loader);
  }

  // A new game of 8 cars a train with the second train, at noon with the day clock stopped: each
  // one the same, as started from the game the first play of the run left.
  void start(const NewGame& n) {
    if (played_) g = *played_;
    clock.set(100000);
    clock.setPerRead(1);
    g.GW = n.width;
    g.GH = n.height;
    g.MODE = static_cast<byte>(n.mode);
    g.STA = static_cast<byte>(n.station);
    g.ZOOM = static_cast<byte>(n.zoom);
    g.WEATHR = n.weather ? 1 : 0;
    g.DIR = 1;
    g.NCar = 8;
    g.NPas = 4;
    g.NFrt = 4;
    g.XTRN = 1;
    g.INITL = 1;
    g.CLOK = 0;
    g.DAYNIT = 0;
    StartPlay(g);
    if (!played_) played_ = std::make_unique<Game>(g);
    clock.setPerRead(0);
    g.SHOHLP = 0;
  }

  // One frame of play, 16 ms after the last with the frame's own 1 ms sleep.
  void frame() {
    clock.advance(15);
    Frame(g);
  }

  Moment hold() const { return {std::make_unique<Game>(g), clock.now(), rng}; }
  void goBack(const Moment& m) {
    g = *m.game;
    clock.set(m.time);
    rng = m.rng;
  }

 private:
  std::unique_ptr<Game> played_;
};
