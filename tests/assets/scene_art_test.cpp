// What a player sees of the scenery pictures where the game enlarges or crops them: the station
// name boards on the map at the smallest zoom step, the coaling tower under the side band's top,
// the headlight at its lamp and the smoke puff blown up to about five times its size. All read
// from the embedded files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assets/catalogue.h"
#include "platform/files.h"
#include "platform/image.h"
#include "sim/game.h"
#include "sim/layout_points.h"
#include "sim/sim.h"
#include "tests/support/embedded_art.h"

namespace {

const std::uint8_t* Px(const plat::Decoded& d, int x, int y) {
  return &d.rgba[(static_cast<std::size_t>(y) * d.width + x) * 4];
}
int Alpha(const plat::Decoded& d, int x, int y) {
  return Px(d, x, y)[3];
}
double Lum(const std::uint8_t* p) {
  return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

}  // namespace

TEST(Looks, StationNameBoardsCarryLargeLightLettersOnADarkGround) {
  // At zoom step 1 on a 1080-line screen a map unit is 1.22 pixels, and at night the map is drawn
  // at 38/255 of its colour: letters 10 units (12 pixels) tall or more, in the lightest paint on
  // the darkest, still read there.
  const plat::Decoded map = DecodedArt("Grafix/Backgrds/BkTk60.jpg");
  ASSERT_EQ(map.width, kMapWidth);
  for (const StationHouse& s : kStationHouses) {
    int letters = 0, dark = 0, top = s.h, bottom = -1;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const double l = Lum(Px(map, s.x + x, s.y + y));
        dark += l < 50;
        if (l > 215) {
          ++letters;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    EXPECT_GE(bottom - top + 1, 10) << "letters of the board at x " << s.x;
    EXPECT_GT(letters, s.w * s.h / 8) << "light paint on the board at x " << s.x;
    EXPECT_GT(dark, s.w * s.h * 2 / 5) << "dark ground of the board at x " << s.x;
  }
}

TEST(Alignment, CoalingTowerStandsWhollyInsideTheSideBand) {
  // The station is drawn with its handle row 400 on the rail; the side band shows least above the
  // rail on the widest screens, the same at every zoom step.
  const plat::Decoded d = DecodedArt("Grafix/Fueling.png");
  ASSERT_EQ(d.height, 512);
  int firstRow = d.height;
  for (int y = 0; y < d.height && firstRow == d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      if (Alpha(d, x, y) != 0) {
        firstRow = y;
        break;
      }
  std::unique_ptr<Game> game = MakeGame();
  Game& g = *game;
  for (const auto& [w, h] : {std::pair{1920, 1080}, {1280, 720}, {1280, 800}})
    for (int zoom = 1; zoom <= 4; ++zoom) {
      g.GW = w;
      g.GH = h;
      g.GHH = h / 2;
      g.ZOOM = static_cast<byte>(zoom);
      GainAdjust(g);
      const int bandTop = static_cast<int>(g.GG * g.GHH * 0.9375 + g.GHH * 0.125);
      const double above = (0.95 * g.GH - bandTop) / g.GB;  // side units above the rail
      EXPECT_GE(firstRow - 400, -above) << w << "x" << h << " zoom step " << zoom;
    }
}

TEST(Looks, HeadlightBeamLeavesTheLampGlassWithNoGlowAcrossIt) {
  // The handle, on the top edge's middle, is placed on the lamp: the beam is bright a few pixels
  // below it and stays within its cone; a glow spreading sideways from the lamp stands as a bar
  // across the beam.
  const plat::Decoded d = DecodedArt("Grafix/HeadLight.png");
  ASSERT_EQ(d.width, 512);
  int reach = 0;
  while (reach < 64 && Alpha(d, 256, reach) < 160) ++reach;
  EXPECT_LE(reach, 12) << "the beam is at 160 only " << reach << " px from the lamp";
  const double wide = std::tan(30 * 3.14159265358979 / 180);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 512; ++x)
      if (std::abs(x + 0.5 - 256) > 10 + (y + 0.5) * wide) {
        ASSERT_LE(Alpha(d, x, y), 8) << "glow beside the beam at " << x << "," << y;
      }
}

TEST(Looks, SmokePuffFadesEvenlyFromItsCentreToNothing) {
  // Drawn unfiltered at up to about five times its size and hundreds deep: any kink in the fall
  // of its alpha, or a lumpy outline, shows as rings stacked round the smoke.
  const plat::Decoded d = DecodedArt("Grafix/Smoke2aa.png");
  ASSERT_EQ(d.width, 32);
  auto r = [](int x, int y) { return std::hypot(x + 0.5 - 16, y + 0.5 - 16); };
  EXPECT_GE(Alpha(d, 15, 15), 250);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (r(x, y) >= 16) {
        ASSERT_EQ(Alpha(d, x, y), 0) << "outside the round puff at " << x << "," << y;
      }
      // Never lighter toward the centre.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int qx = x + dx, qy = y + dy;
          if (qx < 0 || qy < 0 || qx > 31 || qy > 31 || r(qx, qy) > r(x, y) - 0.5) continue;
          ASSERT_GE(Alpha(d, qx, qy), Alpha(d, x, y)) << x << "," << y << " toward the centre";
        }
      // The same at the same distance from the centre, whichever way.
      for (int v = 0; v < 32; ++v)
        for (int u = 0; u < 32; ++u)
          if (std::abs(r(u, v) - r(x, y)) < 0.25) {
            ASSERT_LE(std::abs(Alpha(d, u, v) - Alpha(d, x, y)), 8)
                << x << "," << y << " and " << u << "," << v;
          }
      // No kink: the second difference along rows and columns stays small.
      if (x > 0 && x < 31) {
        ASSERT_LE(std::abs(Alpha(d, x - 1, y) - 2 * Alpha(d, x, y) + Alpha(d, x + 1, y)), 10)
            << "row " << y << " at " << x;
      }
      if (y > 0 && y < 31) {
        ASSERT_LE(std::abs(Alpha(d, x, y - 1) - 2 * Alpha(d, x, y) + Alpha(d, x, y + 1)), 10)
            << "column " << x << " at " << y;
      }
    }
}
