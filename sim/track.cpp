// The track map: seven tracks walked west to east under their layout rows, then moved east.
#include "platform/maths.h"
#include "sim/sim.h"
#include "sim/track_gen.h"

namespace {

// The layout is built from x 1 and then moved this far east, leaving the map's west end bare.
constexpr int kShift = 1024;

}  // namespace

void MapsTrack(Game& g) {
  g.gRollWdth = Trunc(1024 * 30);
  // Each tunnel end is marked at the first x that meets its row's condition, so the marks start
  // empty; this also makes a second build give the same tables.
  for (int t = 0; t <= 7; ++t) g.TunL[t] = g.TunR[t] = g.TunT[t] = g.TunB[t] = 0;

  TrackGen gen(g);
  for (int j = 1; j <= 7; ++j) {
    const std::span<const LayoutSegment> rows = LayoutRows(j);
    gen.j = j;
    for (int x = 1; x < kMapWidth; ++x) {
      gen.x = x;
      gen.P = x / 1024.0;
      const LayoutSegment* row = rows.data();
      while (!(gen.P < row->to)) ++row;
      row->act(gen);
      gen.Step();
    }
  }

  for (int j = 1; j <= 7; ++j)
    for (int x = kMapWidth - 1; x >= 1; --x) {
      const bool moved = x > kShift;
      g.gRail[x][j] = moved ? g.gRail[x - kShift][j] : 0;
      g.gRang[x][j] = moved ? g.gRang[x - kShift][j] : 0;
      g.gRgrd[x][j] = moved ? g.gRgrd[x - kShift][j] : 0;
    }
  // The ends of tunnels 5 to 7 are marked at their final map x already.
  for (int t = 0; t <= 4; ++t) {
    g.TunL[t] += kShift;
    g.TunR[t] += kShift;
  }
}
