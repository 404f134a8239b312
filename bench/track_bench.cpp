// Building the whole track map, as the first play of a run does.
#include <benchmark/benchmark.h>

#include "sim/game.h"
#include "sim/sim.h"

static void BM_MapsTrack(benchmark::State& state) {
  auto g = MakeGame();
  for (auto _ : state) {
    MapsTrack(*g);
    benchmark::DoNotOptimize(g->gRail[29500][1]);
  }
}
BENCHMARK(BM_MapsTrack)->Unit(benchmark::kMillisecond);

static void BM_PlaceSignals(benchmark::State& state) {
  auto g = MakeGame();
  MapsTrack(*g);
  for (auto _ : state) {
    PlaceSignals(*g);
    benchmark::DoNotOptimize(g->Xsg[24]);
  }
}
BENCHMARK(BM_PlaceSignals)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
