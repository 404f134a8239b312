// The map picture's rails lie on the game's own track tables: across every track, sampled
// along its length, the two brightest lines sit at the gauge offsets, and the ground a few
// units off the track is not rail-coloured.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/catalogue.h"
#include "platform/files.h"
#include "platform/image.h"
#include "sim/game.h"
#include "sim/sim.h"
#include "tests/support/embedded_art.h"

namespace {

struct Map {
  plat::Decoded pic = DecodedArt("Grafix/Backgrds/BkTk60.jpg");
  std::unique_ptr<Game> g = MakeGame();
  Map() {
    InitTables(*g);
    MapsTrack(*g);
  }
  double lum(double x, double y) const {
    const int x0 = static_cast<int>(std::floor(x - 0.5)),
              y0 = static_cast<int>(std::floor(y - 0.5));
    const double fx = x - 0.5 - x0, fy = y - 0.5 - y0;
    auto at = [&](int px, int py) {
      px = std::clamp(px, 0, pic.width - 1);
      py = std::clamp(py, 0, pic.height - 1);
      const std::uint8_t* p = &pic.rgba[(static_cast<std::size_t>(py) * pic.width + px) * 4];
      return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
  }
};

}  // namespace

TEST(MapRails, LieOnTheTrackTables) {
  static Map m;
  ASSERT_EQ(m.pic.width, kMapWidth);
  const Game& g = *m.g;
  int samples = 0, tracksSeen = 0;
  for (int j = 1; j <= 7; ++j) {
    int trackSamples = 0;
    for (int x = 8; x < kMapWidth - 8; x += 16) {
      const float y = g.gRail[x][j];
      if (y == 0 || g.gRail[x - 6][j] == 0 || g.gRail[x + 6][j] == 0) continue;  // run ends
      if (y < 8 || y > 344) continue;
      // Skip switches and crossings: another track within 16 units.
      bool crowded = false;
      for (int k = 1; k <= 7 && !crowded; ++k)
        for (int dx = -8; dx <= 8 && !crowded; dx += 4)
          if (k != j && g.gRail[x + dx][k] != 0 && std::abs(g.gRail[x + dx][k] - y) < 16)
            crowded = true;
      if (crowded) continue;
      // Skip the turntable pits, where the bridge picture covers the rails.
      if (std::hypot(x - 2345.0, y - 120) < 56 || std::hypot(x - 28392.0, y - 104) < 56) continue;
      const double dx = 2.0, dy = g.gRail[x + 1][j] - g.gRail[x - 1][j];
      const double len = std::hypot(dx, dy), nx = -dy / len, ny = dx / len;
      auto across = [&](double o) { return m.lum(x + 0.5 + nx * o, y + ny * o); };
      for (int side : {-1, 1}) {
        double best = -1, bestO = 0;
        for (double o = 0.8; o <= 4.0; o += 0.05) {
          const double v = across(side * o);
          if (v > best) best = v, bestO = o;
        }
        EXPECT_NEAR(bestO, 2.35, 0.8) << "track " << j << " x " << x << " side " << side;
        EXPECT_GT(best, 165) << "track " << j << " x " << x << " side " << side;
      }
      // Between the rails and beside the ballast there is no rail.
      EXPECT_LT(across(0), 150) << "track " << j << " x " << x;
      for (double o : {-8.0, 8.0})
        EXPECT_LT(across(o) + 20, std::max(across(-2.35), across(2.35)))
            << "track " << j << " x " << x << " off " << o;
      ++trackSamples;
    }
    samples += trackSamples;
    tracksSeen += trackSamples > 0;
  }
  EXPECT_EQ(tracksSeen, 7);
  EXPECT_GT(samples, 1500);
}
