// One simulation step (Dynamics and Couplers) of a dispatcher game: every yard and station car,
// the three locomotives and the second train on the layout, standing as the game starts. The game
// first settles for two seconds; each iteration then advances the frame clock as the data bar does
// at 60 Hz, so the once-a-second work and the alternate-frame collision tests are included in their
// share.
#include <benchmark/benchmark.h>

#include "tests/support/harness.h"

namespace {

void Step(Game& g) {
  g.dT = 1.0f / 60;
  Dynamics(g);
  Couplers(g);
  g.EVEN = g.EVEN == 0;
  g.COUNT += 1;
  g.T += g.dT;
  g.COUNT1 = g.COUNT1 >= 59 ? 0 : g.COUNT1 + 1;
  if (g.SWTRN != 0 && --g.SWTRN == 0) Trains(g);
  if (g.COUPLE != 0) --g.COUPLE;
}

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
  for (int f = 0; f < 120; ++f) Step(g);

  int onLayout = 0;
  for (int c = 1; c <= 73; ++c) onLayout += g.XX[c] > 5;
  for (auto _ : state) {
    Step(g);
    benchmark::ClobberMemory();
  }
  state.counters["cars"] = onLayout;
  state.counters["crash"] = g.CRASH;
}
BENCHMARK(BM_SimulationStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
