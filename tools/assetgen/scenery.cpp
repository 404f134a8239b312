// Side-view scenery: track bed, tunnel portal, fuelling station and its door, the turntable pit
// wall and the roundhouse.
#include "painters.h"

namespace ag {
namespace {

std::uint8_t U8(double v) {
  return static_cast<std::uint8_t>(std::max(0.0, std::min(255.0, v)));
}

// Stones and brick courses in a light neutral grey (the game tints them), as a raster.
void Bricks(Raster& r, int x0, int y0, int x1, int y1, double brick, double mortar, int bw, int bh,
            Noise& n) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int row = (y - y0) / bh;
      const int off = (row % 2) * bw / 2;
      const bool joint = (y - y0) % bh == bh - 1 || (x - x0 + off) % bw == bw - 1;
      const int id = ((x - x0 + off) / bw) * 131 + row * 71;
      double v =
          joint ? mortar
                : brick * (0.9 + 0.12 * n.lattice(id, 7)) + (n.at(x * 0.3, y * 0.3) - 0.5) * 14;
      std::uint8_t* p = r.at(x, y);
      p[0] = U8(v);
      p[1] = U8(v * 0.98);
      p[2] = U8(v * 0.96);
      p[3] = 255;
    }
}

}  // namespace

Raster PaintTrackBed(const AssetEntry& e) {
  Raster r(e.width, e.height);
  Noise n(5, 64, 0), grass(9, 32, 0);
  Rng rng(e.name);
  for (int y = 0; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x) {
      std::uint8_t* p = r.at(x, y);
      const double fx = x / 8.0, fy = y / 8.0;
      double R, G, B;
      const double shoulder = 40 + 6 * (n.fbm(fx * 0.25, 3, 3) - 0.5);
      if (y < shoulder) {
        // Ballast: grey-brown gravel.
        const double g = n.fbm(fx * 2, fy * 2, 3);
        const double v = 118 + 70 * (g - 0.5) + 10 * (n.lattice(x, y) - 0.5);
        R = v * 1.02, G = v * 0.97, B = v * 0.9;
      } else {
        // Embankment: earth below grass, darker with depth.
        const double depth = (y - shoulder) / 215.0;
        const double gr = grass.fbm(x / 4.0, y / 4.0, 4);
        const double grassiness = Smooth(0.35, 0.6, gr + 0.25 - depth * 0.4);
        const double ev = 0.8 + 0.3 * n.fbm(fx, fy, 3);
        const Rgb earth = Scale(rgb8(120, 96, 70), ev);
        const Rgb gcol = Scale(rgb8(86, 122, 58), 0.75 + 0.5 * grass.at(x / 2.0, y / 2.0));
        const Rgb c = Mix(earth, gcol, grassiness);
        const double shade = 1 - 0.25 * depth;
        R = c.r * 255 * shade, G = c.g * 255 * shade, B = c.b * 255 * shade;
      }
      p[0] = U8(R), p[1] = U8(G), p[2] = U8(B), p[3] = 255;
    }
  // Sleeper ends: 24 per tile, 8 px wide, rows 4-12.
  for (int k = 0; k < 24; ++k) {
    const int x0 = static_cast<int>(std::lround(k * 512.0 / 24));
    for (int y = 4; y < 12; ++y)
      for (int x = x0; x < x0 + 8; ++x) {
        std::uint8_t* p = r.at(x % 512, y);
        const double v =
            70 + 14 * (n.lattice(x * 3, y) - 0.5) - (y == 11 ? 20 : 0) + (y == 4 ? 18 : 0);
        p[0] = U8(v * 1.15), p[1] = U8(v * 0.9), p[2] = U8(v * 0.7);
      }
  }
  // Rail: bright head rows 0-1, then the darker web to row 4.
  for (int x = 0; x < 512; ++x) {
    const int vals[5] = {228, 196, 120, 84, 70};
    for (int y = 0; y < 5; ++y) {
      std::uint8_t* p = r.at(x, y);
      p[0] = U8(vals[y] * 0.98), p[1] = U8(vals[y]), p[2] = U8(vals[y] * 1.04);
    }
  }
  (void)rng;
  return r;
}

Raster PaintPortalSide(const AssetEntry& e) {
  Raster r(e.width, e.height);
  Noise n(21);
  // Hillside line falling from (36, 0) to about (411, 300).
  auto slope = [&](double x) {
    const double t = (x - 36) / (411 - 36);
    return 300 * std::pow(t, 0.85) + 14 * (n.fbm(x / 40.0, 2, 3) - 0.5);
  };
  for (int y = 0; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x) {
      std::uint8_t* p = r.at(x, y);
      if (y >= 320) {
        // Earth below the rail.
        const double v = 0.7 + 0.3 * n.fbm(x / 16.0, y / 16.0, 3);
        p[0] = U8(110 * v), p[1] = U8(88 * v), p[2] = U8(64 * v), p[3] = 255;
        continue;
      }
      if (x < 36) {
        // Headwall edge-on: dressed stone, parapet at the top.
        const bool joint = y % 16 == 15 || (x % 18 == 17 && (y / 16) % 2 == 0);
        double v = joint ? 110
                         : 170 + 20 * (n.lattice(x / 18 + (y / 16) * 7, 3) - 0.5) +
                               10 * (n.at(x * 0.4, y * 0.4) - 0.5);
        if (y < 14) v = 190 + 8 * (n.lattice(x / 12, 11) - 0.5);
        if (y == 14 || y == 15) v = 110;
        p[0] = U8(v), p[1] = U8(v * 0.96), p[2] = U8(v * 0.9), p[3] = 255;
        continue;
      }
      // The wing wall steps down from the headwall.
      const double wingTop = x < 60 ? 60 : (x < 84 ? 130 : (x < 108 ? 200 : 1e9));
      if (y >= wingTop && y < 320) {
        const bool joint = y % 12 == 11 || ((x + (y / 12) * 7) % 22 == 21);
        const double v =
            joint ? 104 : 158 + 16 * (n.lattice((x + (y / 12) * 7) / 22, y / 12) - 0.5);
        p[0] = U8(v), p[1] = U8(v * 0.96), p[2] = U8(v * 0.9), p[3] = 255;
        continue;
      }
      const double top = slope(x);
      if (y < top) continue;  // sky: transparent
      // Hillside: grass over rock, with scrub.
      const double depth = y - top;
      const double g = n.fbm(x / 24.0, y / 24.0, 4);
      const double rock = Smooth(0.55, 0.7, n.fbm(x / 50.0 + 9, y / 50.0, 3));
      Rgb c = Mix(rgb8(92, 126, 62), rgb8(140, 132, 118), rock);
      c = Scale(c, 0.75 + 0.45 * g);
      if (depth < 3) c = Scale(c, 1.15);
      p[0] = U8(c.r * 255), p[1] = U8(c.g * 255), p[2] = U8(c.b * 255), p[3] = 255;
    }
  return r;
}

Raster PaintFueling(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  Rng rng(e.name);
  const Rgb timber = rgb8(120, 88, 60), dark = rgb8(60, 44, 32);
  // Legs and bracing.
  for (double x : {40.0, 150.0, 380.0, 470.0}) {
    cairo_rectangle(cr, x, 236, 20, 184);
    FillGradient(cr, x, 0, x + 20, 0,
                 {{0, Scale(timber, 0.7)}, {0.4, timber}, {1, Scale(timber, 0.6)}});
  }
  for (double x0 : {60.0, 400.0}) {
    cairo_move_to(cr, x0, 250);
    cairo_line_to(cr, x0 + (x0 < 200 ? 90 : -20 + 70), 400);
    cairo_move_to(cr, x0 + (x0 < 200 ? 90 : 50), 250);
    cairo_line_to(cr, x0, 400);
  }
  cairo_set_line_width(cr, 6);
  Src(cr, Scale(timber, 0.65));
  cairo_stroke(cr);
  FillRect(cr, 36, 395, 494, 420, rgb8(130, 124, 116));  // footing
  // Bunker: vertical boards, px 40-490, py 84-240. The side band shows about 350 units above
  // the rail on a wide screen at every zoom step (py 50 here), so the roof stays below py 66.
  cairo_rectangle(cr, 40, 84, 450, 156);
  FillGradient(cr, 0, 84, 0, 240, {{0, Scale(timber, 1.1)}, {1, Scale(timber, 0.8)}});
  for (double x = 44; x < 490; x += 10) {
    FillRect(cr, x, 86, x + 1.2, 238, dark);
    FillRect(cr, x + 3 + rng.range(0, 3), 94 + rng.range(0, 100), x + 4 + rng.range(0, 3),
             104 + rng.range(0, 100), Scale(timber, 0.9));
  }
  for (double y : {84.0, 160.0, 232.0}) FillRect(cr, 36, y, 494, y + 8, dark);
  for (double x : {40.0, 260.0, 482.0}) FillRect(cr, x, 84, x + 8, 240, dark);
  cairo_move_to(cr, 48, 228);
  cairo_line_to(cr, 256, 168);
  cairo_line_to(cr, 476, 228);
  cairo_set_line_width(cr, 5);
  Src(cr, dark);
  cairo_stroke(cr);
  // Roof above the bunker.
  cairo_move_to(cr, 24, 86);
  cairo_line_to(cr, 60, 66);
  cairo_line_to(cr, 470, 66);
  cairo_line_to(cr, 506, 86);
  cairo_close_path(cr);
  FillGradient(cr, 0, 66, 0, 86, {{0, rgb8(110, 108, 112)}, {1, rgb8(70, 68, 72)}});
  for (double x = 64; x < 470; x += 14) FillRect(cr, x, 67, x + 1, 85, rgb8(56, 54, 58));
  // Lettering board.
  FillRect(cr, 300, 100, 470, 130, rgb8(40, 36, 34));
  SetFont(cr, true, 20);
  Src(cr, rgb8(230, 220, 190));
  Text(cr, "COAL & WATER", 385, 122, Align::Centre);
  // Chute from the bunker bottom to its mouth at px 266-295, py 246-290.
  cairo_move_to(cr, 250, 238);
  cairo_line_to(cr, 312, 238);
  cairo_line_to(cr, 300, 290);
  cairo_line_to(cr, 262, 290);
  cairo_close_path(cr);
  FillGradient(cr, 250, 0, 312, 0,
               {{0, rgb8(60, 60, 64)}, {0.4, rgb8(120, 120, 126)}, {1, rgb8(50, 50, 54)}});
  FillRect(cr, 266, 246, 295, 290, rgb8(18, 18, 20));
  // A frozen stream of coal lumps in the mouth.
  for (int k = 0; k < 60; ++k) {
    const double x = rng.range(270, 291), y = rng.range(248, 290);
    cairo_arc(cr, x, y, rng.range(1, 2.6), 0, 2 * kPi);
    const double v = rng.range(0.12, 0.3);
    cairo_set_source_rgb(cr, v, v, v * 1.15);
    cairo_fill(cr);
  }
  // Water column at px 160: pipe from the ground, swinging arm, spout ending at py 290.
  FillRect(cr, 100, 220, 112, 420, rgb8(50, 54, 60));
  FillRect(cr, 96, 214, 116, 224, rgb8(70, 74, 80));
  cairo_move_to(cr, 106, 226);
  cairo_curve_to(cr, 120, 206, 150, 206, 160, 230);
  cairo_set_line_width(cr, 9);
  Src(cr, rgb8(56, 60, 66));
  cairo_stroke(cr);
  FillRect(cr, 155, 228, 165, 290, rgb8(56, 60, 66));
  FillRect(cr, 152, 284, 168, 290, rgb8(40, 42, 46));
  return CutAlpha(c.raster(), 10);
}

Raster PaintFuelDoor(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, 32, 128);
  FillGradient(cr, 0, 0, 32, 0,
               {{0, rgb8(120, 120, 126)},
                {0.15, rgb8(82, 84, 90)},
                {0.85, rgb8(76, 78, 84)},
                {1, rgb8(118, 118, 124)}});
  for (double y : {4.0, 64.0, 124.0}) FillRect(cr, 0, y - 2, 32, y + 2, rgb8(104, 106, 112));
  for (double y = 10; y < 124; y += 12)
    for (double x : {4.0, 28.0}) {
      Disc(cr, x, y, 1.2, rgb8(150, 150, 156));
    }
  // Lifting lug.
  cairo_arc(cr, 16, 6, 3.5, 0, 2 * kPi);
  Src(cr, rgb8(40, 40, 44));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  return Opaque(c.raster());
}

Raster PaintBrickWall(const AssetEntry& e) {
  Raster r(e.width, e.height);
  Noise n(33);
  for (auto& v : r.px) v = 0;
  Bricks(r, 0, 175, e.width, e.height, 222, 150, 32, 8, n);
  // Stone coping, rows 170-174.
  for (int y = 170; y < 175; ++y)
    for (int x = 0; x < e.width; ++x) {
      std::uint8_t* p = r.at(x, y);
      const double v = (x % 64 == 63) ? 120 : 236 - (y - 170) * 8 + 10 * (n.at(x * 0.2, y) - 0.5);
      p[0] = U8(v), p[1] = U8(v), p[2] = U8(v * 0.97), p[3] = 255;
    }
  // Rows 0-169 stay exactly black (transparent when masked); mortar never black.
  return r;
}

Raster PaintRoundhouseSide(const AssetEntry& e) {
  Raster r(e.width, e.height);
  Noise n(44);
  // Upper wall band and roof, py 0-110.
  Bricks(r, 0, 34, e.width, 110, 226, 150, 36, 9, n);
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < e.width; ++x) {
      // Slate roof edge with courses.
      std::uint8_t* p = r.at(x, y);
      double v = 176 + 12 * (n.at(x * 0.1, y * 0.5) - 0.5) - ((y % 6 == 5) ? 30 : 0);
      if (y < 4) v = 200;
      if (y > 29) v = 120;
      p[0] = U8(v), p[1] = U8(v), p[2] = U8(v * 1.02), p[3] = 255;
    }
  // Arched openings in the wall band along the stall line: the lower edge of the band.
  for (int x = 0; x < e.width; ++x)
    for (int y = 96; y < 110; ++y) {
      const double cx = std::fmod(x, 140.0) - 70;
      if (std::abs(cx) < 52 && y > 96 + 14 * (1 - (cx / 52) * (cx / 52))) r.at(x, y)[3] = 0;
    }
  // Windows in the wall band, one over each bay.
  for (int bay = 0; bay * 140 + 70 < e.width; ++bay) {
    const int cx = bay * 140 + 70;
    for (int y = 46; y < 84; ++y)
      for (int x = cx - 16; x <= cx + 16; ++x) {
        if (x < 0 || x >= e.width) continue;
        const double top =
            46 + 10 * (1 - std::sqrt(std::max(0.0, 1 - ((x - cx) / 16.0) * ((x - cx) / 16.0))));
        if (y < top) continue;
        std::uint8_t* p = r.at(x, y);
        const bool bar = (x - cx) % 8 == 0 || (y - 46) % 10 == 0;
        const double v = bar ? 170 : 96;
        p[0] = U8(v), p[1] = U8(v), p[2] = U8(v * 1.04), p[3] = 255;
      }
  }
  // Entrance pillar px 0-50 and back wall px 1410-1489, full height.
  Bricks(r, 0, 110, 50, 329, 226, 150, 25, 9, n);
  Bricks(r, 1410, 110, e.width, 329, 218, 146, 36, 9, n);
  // Stone quoins on the pillar.
  for (int y = 110; y < 329; ++y)
    for (int x = 38; x < 50; ++x) {
      std::uint8_t* p = r.at(x, y);
      const double v = ((y / 18) % 2) ? 236 : 206;
      p[0] = U8(v), p[1] = U8(v), p[2] = U8(v), p[3] = 255;
    }
  // Floor edge py 329-349.
  for (int y = 329; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x) {
      std::uint8_t* p = r.at(x, y);
      const double v = (y < 333 ? 200 : 160) + 16 * (n.at(x * 0.3, y * 0.3) - 0.5);
      p[0] = U8(v), p[1] = U8(v * 0.98), p[2] = U8(v * 0.95), p[3] = 255;
    }
  return r;
}

}  // namespace ag
