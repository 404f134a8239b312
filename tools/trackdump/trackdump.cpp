// Writes the generated track tables as text: one line per map x and track with a rail
// ("x track y heading grade"), then one line per tunnel ("tunnel t TunL TunR TunT TunB").
// The file named by the argument, or standard output.
#include <cstdio>

#include "sim/game.h"
#include "sim/sim.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [file]\n", argv[0]);
    return 2;
  }
  std::FILE* out = stdout;
  if (argc == 2) {
    out = std::fopen(argv[1], "w");
    if (!out) {
      std::perror(argv[1]);
      return 1;
    }
  }
  auto g = MakeGame();
  MapsTrack(*g);
  for (int x = 0; x < kMapWidth; ++x)
    for (int j = 1; j < kTracks; ++j)
      if (g->gRail[x][j] != 0)
        std::fprintf(out, "%d %d %.4f %.4f %d\n", x, j, g->gRail[x][j], g->gRang[x][j],
                     g->gRgrd[x][j]);
  for (int t = 0; t <= 7; ++t)
    std::fprintf(out, "tunnel %d %d %d %d %d\n", t, g->TunL[t], g->TunR[t], g->TunT[t], g->TunB[t]);
  const bool failed = std::ferror(out) != 0;
  if (out != stdout && std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return failed ? 1 : 0;
}
