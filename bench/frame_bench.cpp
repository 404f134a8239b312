// One whole frame of play (controls, simulation, top view, side view, data
// bar, flip) drawn offscreen with the real OpenGL renderer at 1280 x 800, on a full dispatcher
// layout: both trains, every car placed, 8 cars in the player's train.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/sdl/gl_graphics.h"
#include "play/play.h"
#include "sim/assets.h"
#include "sim/catalogue.h"
#include "sim/game.h"
#include "sim/sim.h"
#include "sim/startup.h"

namespace {

struct Play {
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

  Play() {
    RegisterEmbeddedAssets(embedded);
    gfx.setFramePacing(false);
    StartUp(g, {&gfx, &input, &mixer, &files, &clock, &rng, &embedded}, assets, loader);

    g.GW = 1280;
    g.GH = 800;
    g.MODE = 2;
    g.STA = 1;
    g.DIR = 1;
    g.NCar = 8;
    g.NPas = 4;
    g.NFrt = 4;
    g.XTRN = 1;
    g.INITL = 1;
    StartPlay(g);
    g.SHOHLP = 0;
    g.THROT[g.LL] = 4;
    g.BRAKE[g.LL] = 0;
    clock.setPerRead(0);
  }
};

void BM_Frame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  static Play* play = new Play;  // one GL context for the whole run
  for (auto _ : state) {
    play->clock.advance(15);  // with the frame's 1 ms sleep: 16 ms frames
    Frame(play->g);
    play->gfx.finish();
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
