// New weather for a game: the snow and rain stretches along the line, the cells that fade them in
// and out, and the weather of the cell under each engine.
#include <algorithm>

#include "platform/clock.h"
#include "platform/maths.h"
#include "platform/random.h"
#include "sim/sim.h"

void Weather(Game& g) {
  plat::Random& rng = *g.sys.rng;
  rng.seedRnd(g.sys.clock->milliSecs());
  const int rl = rng.rand(24, 32);
  const int rs = rng.rand(0, 120 - rl);
  const int ri = rng.rand(32, 76);
  const int sl = rng.rand(24, 32);
  const int si = rng.rand(36, 88);
  // Snow falls on the other half of the line from the rain.
  const int ss = rs + rl / 2 < 60 ? rng.rand(rs + rl, 120 - sl) : rng.rand(0, rs - sl);
  for (int z = 0; z < 120; ++z) {
    g.YSMX[z] = static_cast<byte>(ss < z && z < ss + sl ? si : 0);
    g.YRMX[z] = static_cast<byte>(rs < z && z < rs + rl ? ri : 0);
  }
}

namespace {

// The first and last zone of the stretch in `zones`. Zone 120 and beyond hold nothing, so the
// scan also runs over zone 119 and finds the end of a stretch that reaches the last zone.
void FindStretch(const Table<byte, 128>& zones, byte& first, byte& last) {
  first = 0;
  for (int k = 0; k <= 119; ++k) {
    if (zones[k] == 0 && zones[k + 1] > 0 && first == 0) first = static_cast<byte>(k + 1);
    if (zones[k] > 0 && zones[k + 1] == 0) last = static_cast<byte>(k);
  }
}

// Cells take the zone's intensity, ramping up over the four zones after the first and down over
// the four before the last; the first and last zone's cells stay clear.
void FillCells(const Table<byte, 128>& zones, byte first, byte last, Table<byte, 4096>& cells) {
  for (int i = 0; i < 3840; ++i) {
    const int S = zones[i / 32];
    if (32 * first < i && i < 32 * last) {
      int v = S;
      if (i < 32 * (first + 5))
        v = Trunc(std::max(0.0f, std::min<float>(S, S * (i - 32 * (first + 1)) / 128.0f)));
      if (i > 32 * (last - 5))
        v = Trunc(std::max(0.0f, std::min<float>(S, S * (32 * last - i) / 128.0f)));
      cells[i] = static_cast<byte>(v);
    } else {
      cells[i] = 0;
    }
  }
}

}  // namespace

void WeatherCells(Game& g) {
  FindStretch(g.YSMX, g.XSNL, g.XSNR);
  FindStretch(g.YRMX, g.XRAL, g.XRAR);
  FillCells(g.YSMX, g.XSNL, g.XSNR, g.YSNOW);
  FillCells(g.YRMX, g.XRAL, g.XRAR, g.YRAIN);
}

void WeatherAtEngines(Game& g) {
  for (int k = 1; k <= 4; ++k) {
    if (g.WEATHR) {
      const int cell = std::clamp(Trunc(g.XX[k]) / 8, 0, 4095);
      g.YSNO[k] = g.YSNOW[cell];
      g.YRAN[k] = g.YRAIN[cell];
    } else {
      g.YSNO[k] = 0;
      g.YRAN[k] = 0;
    }
  }
}
