// Frames per second of the OpenGL drawing layer: N textured 64 x 64 sprites a frame at
// 1280 x 800, each with its own position and turn, batched. Runs offscreen unless told
// otherwise (SDL_VIDEODRIVER).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/image.h"
#include "platform/random.h"
#include "platform/sdl/gl_graphics.h"

namespace {

// Red rises with x and green with y (x * 4 reaches 252); only a disc of radius 30 about (32, 32)
// is opaque, so blending has transparent corners to skip; mipmapped unless NOMIP is set in the
// environment.
std::unique_ptr<plat::Image> sprite() {
  auto img = std::make_unique<plat::Image>();
  img->width = img->height = 64;
  img->flags = std::getenv("NOMIP") ? plat::ImageFlags::Filtered
                                    : (plat::ImageFlags::Filtered | plat::ImageFlags::Mipmapped);
  img->rgba.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = img->pixel(x, y);
      const int dx = x - 32, dy = y - 32;
      p[0] = static_cast<std::uint8_t>(x * 4);
      p[1] = static_cast<std::uint8_t>(y * 4);
      p[2] = 128;
      // At (62, 32), dx = 30 and 900 is not below 900, so that pixel is transparent.
      p[3] = dx * dx + dy * dy < 30 * 30 ? 255 : 0;
    }
  plat::midHandleImage(img.get());
  return img;
}

void run(benchmark::State& state, bool flip) {
  const int n = static_cast<int>(state.range(0));
  plat::GLGraphics gfx({.pacing = false});
  gfx.graphics(1280, 800, 24, 60);
  auto img = sprite();
  // A fixed seed gives every run the same positions and turns.
  plat::Random rng(7);
  std::vector<float> xs(n), ys(n), rs(n);
  for (int i = 0; i < n; ++i) {
    // Positions cover the whole 1280 x 800 screen, both ends included; turns run 0 to 359.
    xs[i] = static_cast<float>(rng.rand(0, 1279));
    ys[i] = static_cast<float>(rng.rand(0, 799));
    rs[i] = static_cast<float>(rng.rand(0, 359));
  }
  // Blend and alpha are set once and hold for every sprite of every frame.
  gfx.setBlend(plat::Blend::Alpha);
  gfx.setAlpha(0.925f);
  for (auto _ : state) {
    gfx.cls();
    for (int i = 0; i < n; ++i) {
      gfx.setRotation(rs[i]);
      gfx.drawImage(img.get(), xs[i], ys[i]);
    }
    // With flip the frame is presented with paced sync; without it, finish waits until the drawing
    // is done, so each iteration still times one full frame.
    if (flip)
      gfx.flip(plat::FlipSync::Paced);
    else
      gfx.finish();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Sprites(benchmark::State& state) {
  run(state, false);
}
void BM_SpritesWithFlip(benchmark::State& state) {
  run(state, true);
}

BENCHMARK(BM_Sprites)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpritesWithFlip)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the run with status 1 before anything is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
