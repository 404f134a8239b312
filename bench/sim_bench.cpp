// One simulation step (Dynamics and Couplers) of a dispatcher game: every yard and station car,
// the three locomotives and the second train on the layout, standing as the game starts. The game
// first settles for two seconds; each iteration then advances the frame clock as the data bar does
// at 60 Hz, so the once-a-second work and the alternate-frame collision tests are included in their
// share.
#include <benchmark/benchmark.h>

#include "tests/physics/physics_support.h"
#include "tests/support/harness.h"

namespace {

void BM_SimulationStep(benchmark::State& state) {
  Harness h;
  Game& g = h.g;
  h.clock.setPerRead(1);
  MapsTrack(g);
  g.MODE = 2;
  g.STA = 1;
  g.NPas = 4;
  g.NFrt = 4;
  g.NCar = 8;
  g.XTRN = 1;
  Variables(g);
  g.RWNDCNT = 62;
  g.COUPLE = 4;
  g.SWTRN = 6;
  Trains(g);
  phys::Frames(g, 120);

  int onLayout = 0;
  for (int c = 1; c <= 73; ++c) onLayout += g.XX[c] > 5;
  for (auto _ : state) {
    phys::Frame(g);
    benchmark::ClobberMemory();
  }
  state.counters["cars"] = onLayout;
  state.counters["crash"] = g.CRASH;
}
BENCHMARK(BM_SimulationStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
