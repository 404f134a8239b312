// A whole frame of play against the renderer's floor, offscreen with the real OpenGL renderer, at
// 1280 x 800, 1920 x 1080 and 2560 x 1440.
//
// BM_Fill/W/H, the floor: clear and one full-screen textured, alpha-blended quad (a bilinear
// W x H picture at scale 1, drawing alpha 0.925), waited for with finish.
// BM_Frame/W/H: one whole frame of play (controls, simulation, top view, side view, data bar and
// flip, which scales the frame into the window: 1024 x 768 with the offscreen driver) of the scene
// below; each size starts the same new game.
// The counter fill_ratio of BM_Frame is the frame's time over the floor's, the floor being drawn
// once after each frame (outside the frame's timing) so that both see the machine alike: the
// figure to compare between machines and runs. Times are wall-clock; the CPU column is the
// process's, all threads of the software renderer included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/image.h"
#include "platform/sdl/gl_graphics.h"
#include "tests/support/real_play.h"

namespace {

// The frames of the scene: a dispatcher game on a full layout (both trains, every car placed, 8
// cars in the player's train, weather on) whose engine pulls out of the WestPort roundhouse under
// way, smoking.
// The same kCycle frames are drawn over and over, so a faster machine draws no other scene (a
// little further on the engine runs off the end of its road and crashes).
constexpr int kWarmUp = 60, kCycle = 240;

struct Play : RealPlay {
  int w = 0, h = 0;
  Moment cycleStart;
  int frameInCycle = 0;

  // Opens play at width x height on the same new game each time, and drives to the cycle.
  void open(int width, int height) {
    if (width == w && height == h) return;
    w = width;
    h = height;
    start({width, height, 2, 1, 4, true});
    g.THROT[g.LL] = 4;
    g.BRAKE[g.LL] = 0;
    for (int i = 0; i < kWarmUp; ++i) frame();
    cycleStart = hold();
    frameInCycle = 0;
  }

  // The next frame of the cycle.
  void next() {
    if (++frameInCycle == kCycle) {
      frameInCycle = 0;
      goBack(cycleStart);
    }
    frame();
  }
};

Play& TheGame() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  static Play* play = new Play;  // one GL context for the whole run
  return *play;
}

// The floor: a W x H picture with every texel different and partly transparent, so the quad
// really samples and blends, drawn over the cleared screen.
struct Floor {
  std::unique_ptr<plat::Image> picture = std::make_unique<plat::Image>();

  Floor(plat::GLGraphics& gfx, int w, int h) {
    plat::Image& img = *picture;
    img.width = w;
    img.height = h;
    img.flags = plat::ImageFlags::Filtered;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = img.pixel(x, y);
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(y);
        p[2] = static_cast<std::uint8_t>(x + y);
        p[3] = static_cast<std::uint8_t>(128 + (x ^ y) % 128);
      }
    draw(gfx);  // uploaded outside the timing
  }

  void draw(plat::GLGraphics& gfx) const {
    gfx.setViewport(0, 0, picture->width, picture->height);
    gfx.setOrigin(0, 0);
    gfx.setScale(1, 1);
    gfx.setRotation(0);
    gfx.setZoom(1);
    gfx.setScreenRotation(0);
    gfx.setScreenFocus(0, 0);
    gfx.setColor(255, 255, 255);
    gfx.setBlend(plat::Blend::Alpha);
    gfx.setAlpha(0.925f);
    gfx.cls();
    gfx.drawImage(picture.get(), 0, 0);
    gfx.finish();
  }
};

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_Fill(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Play& play = TheGame();
  play.open(w, h);
  const Floor floor(play.gfx, w, h);
  for (auto _ : state) floor.draw(play.gfx);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// After each frame the floor is drawn once more, outside the timing, so that the ratio compares
// the two on the same machine at the same moment.
void BM_Frame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Play& play = TheGame();
  play.open(w, h);
  const Floor floor(play.gfx, w, h);
  double frames = 0, floors = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    play.next();
    play.gfx.finish();
    const auto t1 = Clock::now();
    state.PauseTiming();
    floor.draw(play.gfx);
    const auto t2 = Clock::now();
    state.ResumeTiming();
    frames += Ms(t1 - t0);
    floors += Ms(t2 - t1);
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (floors > 0) state.counters["fill_ratio"] = frames / floors;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime()->MeasureProcessCPUTime();
}
BENCHMARK(BM_Fill)->Args({1280, 800})->Apply(Sizes);
BENCHMARK(BM_Frame)->Args({1280, 800})->Apply(Sizes);
BENCHMARK(BM_Fill)->Args({1920, 1080})->Apply(Sizes);
BENCHMARK(BM_Frame)->Args({1920, 1080})->Apply(Sizes);
BENCHMARK(BM_Fill)->Args({2560, 1440})->Apply(Sizes);
BENCHMARK(BM_Frame)->Args({2560, 1440})->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
