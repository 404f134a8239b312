// Top-view sprites: cars seen from above, turntable bridge, roundhouse roof, portals, lamp and
// headlight glows and the smoke puff.
#include <cstring>

#include "painters.h"

namespace ag {
namespace {

// Across-the-car shading of a rounded surface (boiler, tank, roof): lighter toward +y, the sun's
// side.
void Across(cairo_t* cr, double y0, double y1, Rgb c) {
  FillGradient(cr, 0, y0, 0, y1,
               {{0, Scale(c, 0.55)},
                {0.35, Scale(c, 0.95)},
                {0.62, Mix(c, rgb8(255, 255, 255), 0.22)},
                {1, Scale(c, 0.7)}});
}

struct TopLivery {
  Rgb main, band;
};

TopLivery Livery(const char* name) {
  if (std::strstr(name, "Reds")) return {rgb8(170, 34, 30), rgb8(214, 170, 72)};
  if (std::strstr(name, "Gren")) return {rgb8(36, 112, 56), rgb8(214, 170, 72)};
  if (std::strstr(name, "Blue")) return {rgb8(40, 78, 150), rgb8(200, 200, 206)};
  return {rgb8(34, 34, 38), rgb8(226, 182, 70)};
}

void TopEngine(cairo_t* cr, const TopLivery& l, bool express) {
  // Coordinates: x along the engine (front +x), y across, origin at the picture centre.
  // Running boards / frame, cylinders, boiler, smokebox, cab.
  RoundRect(cr, -36, -9, 78, 18, 2);
  Src(cr, rgb8(44, 44, 48));
  cairo_fill(cr);
  // Cylinders stick out at the front.
  FillRect(cr, 26, -13, 38, 13, express ? rgb8(48, 48, 54) : Scale(l.main, 0.85));
  FillRect(cr, 27, -13, 29, 13, l.band);
  // Boiler, 13 wide.
  cairo_rectangle(cr, -18, -6.5, 44, 13);
  Across(cr, -6.5, 6.5, l.main);
  for (double x : {-10.0, 0.0, 10.0}) {
    cairo_rectangle(cr, x, -6.5, 1.5, 13);
    Across(cr, -6.5, 6.5, l.band);
  }
  // Smokebox and front.
  cairo_rectangle(cr, 26, -6.5, 14, 13);
  Across(cr, -6.5, 6.5, rgb8(62, 62, 66));
  // Domes: steam and sand.
  for (double x : {-6.0, 6.0}) {
    cairo_arc(cr, x, 0, 4, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(x + 1, 1, 0.5, x, 0, 4);
    const Rgb c = x < 0 ? l.band : l.main;
    cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, c.r * 1.6), std::min(1.0, c.g * 1.6),
                                     std::min(1.0, c.b * 1.6));
    cairo_pattern_add_color_stop_rgb(p, 1, c.r * 0.6, c.g * 0.6, c.b * 0.6);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // Chimney at +20, dark with a rim.
  Disc(cr, 20, 0, express ? 3.2 : 4.6, rgb8(70, 70, 76));
  cairo_arc(cr, 20, 0, express ? 2.0 : 3.2, 0, 2 * kPi);
  Src(cr, rgb8(0, 0, 0));  // the bore
  cairo_fill(cr);
  // Headlamp at +37.
  FillRect(cr, 34, -2.5, 39, 2.5, rgb8(70, 70, 76));
  FillRect(cr, 38.5, -2, 40, 2, rgb8(250, 240, 190));
  // Pilot / cowcatcher to the tip at +45.
  cairo_move_to(cr, 40, -9);
  cairo_line_to(cr, 45, 0);
  cairo_line_to(cr, 40, 9);
  cairo_close_path(cr);
  Src(cr, express ? l.band : rgb8(120, 120, 126));
  cairo_fill(cr);
  FillRect(cr, 39, -9, 41, 9, rgb8(150, 30, 26));
  // Cab: 24 wide, -41..-18, roof with a vent.
  RoundRect(cr, -41, -12, 23, 24, 2);
  Across(cr, -12, 12, Scale(l.main, 0.75));
  RoundRect(cr, -39.5, -10.5, 20, 21, 1.5);
  Across(cr, -10.5, 10.5, rgb8(58, 56, 56));
  FillRect(cr, -32, -3, -27, 3, rgb8(40, 40, 44));
  cairo_rectangle(cr, -41, -12, 23, 24);
  Src(cr, l.band);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

void TopTender(cairo_t* cr, const TopLivery& l) {
  // Body -37..+37, 24 wide; +x faces the engine: coal space 0..+34, water tank at -x.
  RoundRect(cr, -37, -12, 74, 24, 2);
  Across(cr, -12, 12, l.main);
  FillRect(cr, -37, -12, 37, -11, l.band);
  FillRect(cr, -37, 11, 37, 12, l.band);
  // Tank top.
  FillRect(cr, -34, -9.5, -1, 9.5, Scale(l.main, 0.85));
  // Water filler hatch.
  Disc(cr, -24, 0, 4.2, rgb8(54, 54, 58));
  Disc(cr, -24, 0, 3, rgb8(90, 90, 96));
  // Coal space with the load.
  FillRect(cr, 0, -10, 34, 10, rgb8(28, 28, 32));
  Rng r("tender coal");
  for (int k = 0; k < 90; ++k) {
    const double x = r.range(1, 33), y = r.range(-9, 9);
    cairo_arc(cr, x, y, r.range(0.6, 1.4), 0, 2 * kPi);
    const double v = r.range(0.1, 0.3);
    cairo_set_source_rgb(cr, v, v, v * 1.15);
    cairo_fill(cr);
  }
  FillRect(cr, -1, -10, 1, 10, Scale(l.main, 0.6));
}

struct CarLook {
  Rgb body, roof, eaves;
  bool gold;
};

void TopCoach(cairo_t* cr, const CarLook& c, bool mail) {
  // -51..+51, 25 wide; clerestory 10 wide; eaves in the set colour.
  RoundRect(cr, -51, -12.5, 102, 25, 3);
  Src(cr, c.eaves);
  cairo_fill(cr);
  cairo_rectangle(cr, -49, -9, 98, 18);
  Across(cr, -9, 9, c.roof);
  // Clerestory with its little windows.
  cairo_rectangle(cr, -42, -5, 84, 10);
  Across(cr, -5, 5, Scale(c.roof, 1.15));
  // Vent pairs stay off x +-12..32 (baggage cars get the game's own vents there).
  for (double x : {-40.0, -36.0, 34.0, 38.0}) FillRect(cr, x, -4, x + 2, 4, Scale(c.roof, 0.6));
  if (c.gold) {
    cairo_rectangle(cr, -49, -10.5, 98, 21);
    Src(cr, rgb8(222, 178, 70));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_rectangle(cr, -42, -5, 84, 10);
    cairo_stroke(cr);
  }
  if (mail) {
    // Mail-car roof stripe at the ends.
    FillRect(cr, -49, -10.5, -44, 10.5, rgb8(200, 170, 80));
    FillRect(cr, 44, -10.5, 49, 10.5, rgb8(200, 170, 80));
  }
  // End platforms.
  FillRect(cr, -51, -8, -49, 8, rgb8(40, 40, 44));
  FillRect(cr, 49, -8, 51, 8, rgb8(40, 40, 44));
}

}  // namespace

Raster PaintTopCar(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  cairo_translate(cr, 64, 64);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const char* n = e.name;
  if (std::strstr(n, "Loco")) {
    TopEngine(cr, Livery(n), std::strstr(n, "Expr") != nullptr);
  } else if (std::strstr(n, "Tend")) {
    TopTender(cr, Livery(n));
  } else if (std::strstr(n, "PasRed")) {
    TopCoach(cr, {rgb8(150, 30, 34), rgb8(104, 100, 98), rgb8(150, 30, 34), false}, false);
  } else if (std::strstr(n, "PasYel")) {
    TopCoach(cr, {rgb8(196, 150, 40), rgb8(104, 100, 98), rgb8(196, 150, 40), false}, false);
  } else if (std::strstr(n, "PasGrn")) {
    TopCoach(cr, {rgb8(92, 112, 50), rgb8(104, 100, 98), rgb8(92, 112, 50), false}, false);
  } else if (std::strstr(n, "MailCar")) {
    TopCoach(cr, {rgb8(44, 74, 126), rgb8(84, 90, 104), rgb8(44, 74, 126), false}, true);
    SetFont(cr, true, 7);
    Src(cr, rgb8(220, 210, 170));
    Text(cr, "MAIL", -34, 2.5, Align::Centre);
    Text(cr, "MAIL", 34, 2.5, Align::Centre);
  } else if (std::strstr(n, "PasExp")) {
    TopCoach(cr, {rgb8(36, 34, 38), rgb8(44, 42, 46), rgb8(30, 30, 32), true}, false);
  } else if (std::strstr(n, "FrBox")) {
    RoundRect(cr, -45, -12.5, 90, 25, 1.5);
    Across(cr, -12.5, 12.5, rgb8(140, 62, 42));
    for (double x = -40; x < 44; x += 8) FillRect(cr, x, -12.5, x + 0.8, 12.5, rgb8(96, 42, 30));
    FillRect(cr, -43, -2.2, 43, 2.2, rgb8(120, 100, 80));  // running board
    for (double x = -42; x < 43; x += 3) FillRect(cr, x, -2.2, x + 0.6, 2.2, rgb8(80, 64, 50));
  } else if (std::strstr(n, "Tank")) {
    FillRect(cr, -44, -11, 44, 11, rgb8(50, 50, 54));  // walkway frame
    for (double x = -44; x < 44; x += 4) FillRect(cr, x, -11, x + 1, -9, rgb8(90, 90, 96));
    for (double x = -44; x < 44; x += 4) FillRect(cr, x, 9, x + 1, 11, rgb8(90, 90, 96));
    RoundRect(cr, -42, -8.5, 84, 17, 7);
    Across(cr, -8.5, 8.5, rgb8(42, 42, 46));
    Disc(cr, 0, 0, 5.5, rgb8(60, 60, 66));
    Disc(cr, 0.6, 0.6, 3.4, rgb8(96, 96, 104));
  } else {  // gondola
    RoundRect(cr, -45, -12.5, 90, 25, 1);
    Src(cr, rgb8(84, 70, 58));
    cairo_fill(cr);
    FillRect(cr, -43, -10.5, 43, 10.5, rgb8(30, 30, 34));
    Rng r(n);
    for (int k = 0; k < 260; ++k) {
      const double x = r.range(-42, 42), y = r.range(-10, 10);
      const double hump = 1 - (x * x) / (44.0 * 44.0);
      cairo_arc(cr, x, y, r.range(0.6, 1.6), 0, 2 * kPi);
      const double v = r.range(0.1, 0.22) + 0.12 * hump;
      cairo_set_source_rgb(cr, v, v, v * 1.15);
      cairo_fill(cr);
    }
    for (double x = -45; x <= 43; x += 11) FillRect(cr, x, -12.5, x + 2, -10.5, rgb8(60, 50, 42));
    for (double x = -45; x <= 43; x += 11) FillRect(cr, x, 10.5, x + 2, 12.5, rgb8(60, 50, 42));
  }
  return CutAlpha(c.raster(), 40);
}

Raster PaintTurnTable(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  cairo_translate(cr, 128, 128);
  // Pit: rotation-invariant rings only.
  cairo_arc(cr, 0, 0, 124, 0, 2 * kPi);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 124);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.30, 0.29, 0.27);
  cairo_pattern_add_color_stop_rgb(p, 0.85, 0.24, 0.23, 0.21);
  cairo_pattern_add_color_stop_rgb(p, 0.93, 0.46, 0.44, 0.40);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.56, 0.54, 0.50);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (double r : {40.0, 70.0, 95.0}) {
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.18, 0.17, 0.16, 0.5);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  // Runway rail ring.
  cairo_arc(cr, 0, 0, 118, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.62, 0.62, 0.66);
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 118, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.32);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Bridge along x: deck +-122 long, 28 wide, girder sides.
  FillBox(cr, -122, -14, 244, 28, rgb8(86, 72, 58));
  for (double x = -120; x < 120; x += 6) FillRect(cr, x, -13, x + 3.2, 13, rgb8(66, 52, 40));
  for (double y : {-14.0, 10.0}) {
    cairo_rectangle(cr, -122, y, 244, 4);
    FillGradient(cr, 0, y, 0, y + 4, {{0, rgb8(120, 120, 126)}, {1, rgb8(50, 50, 54)}});
  }
  // Rails at +-5.9 px (the map's gauge of 4.7 units at scale 0.4).
  for (double y : {-5.9, 5.9}) {
    FillRect(cr, -122, y - 1.2, 122, y + 1.2, rgb8(70, 70, 76));
    FillRect(cr, -122, y - 0.6, 122, y + 0.2, rgb8(170, 170, 178));
  }
  // Pivot and the end carriages with their wheels on the ring.
  Disc(cr, 0, 0, 9, rgb8(60, 60, 64));
  Disc(cr, 0, 0, 5, rgb8(120, 120, 126));
  for (double x : {-118.0, 118.0}) FillRect(cr, x - 4, -16, x + 4, 16, rgb8(56, 56, 60));
  // Operator's hut on one girder.
  FillRect(cr, 40, 14, 58, 22, rgb8(110, 70, 50));
  Raster r = c.raster();
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      const double d = std::hypot(x + 0.5 - 128, y + 0.5 - 128);
      if (d > 126) r.at(x, y)[3] = 0;
    }
  return r;
}

Raster PaintRoof(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  const double cx = 216, cy = 129, R = 205;
  // Stall roofs: sectors of 18 degrees centred on 162, 180 and 198 degrees, ridge on the radial.
  Raster out(e.width, e.height);
  for (int y = 0; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double r = std::hypot(dx, dy);
      double a = std::atan2(dy, dx) * 180 / kPi;
      if (a < 0) a += 360;
      if (r > R || a < 150 || a > 210) continue;
      // Which stall, and the offset from its ridge.
      const double centre = a < 171 ? 162 : (a < 189 ? 180 : 198);
      const double off = (a - centre) * kPi / 180 * r;  // across the ridge, + toward larger angle
      const double half = 9 * kPi / 180 * r;
      // Shade by picture y only: the plane whose downhill side faces +y is lit.
      // Along the ridge the across direction at angle t is (-sin t, cos t); its y part decides.
      const double t = centre * kPi / 180;
      const double facingY = (off > 0 ? 1 : -1) * std::cos(t) * -1;
      double v = 0.62 + 0.16 * facingY;
      // Slate courses.
      const double course = std::fmod(r, 7.0);
      if (course < 0.9) v *= 0.82;
      const double edge = std::abs(off) > half - 1.5 ? 0.7 : 1.0;
      const double ridge = std::abs(off) < 1.2 ? 1.2 : 1.0;
      v *= edge * ridge;
      // Gutter at the outer edge.
      if (r > R - 4) v = 0.42;
      std::uint8_t* p = out.at(x, y);
      p[0] = static_cast<std::uint8_t>(std::min(255.0, 255 * v * 0.92));
      p[1] = static_cast<std::uint8_t>(std::min(255.0, 255 * v * 0.9));
      p[2] = static_cast<std::uint8_t>(std::min(255.0, 255 * v * 0.88));
      p[3] = 255;
    }
  c.put(out);
  // Smoke jacks over each stall at r = 150.
  for (double a : {162.0, 180.0, 198.0}) {
    const double t = a * kPi / 180;
    const double x = cx + 150 * std::cos(t), y = cy + 150 * std::sin(t);
    FillBox(cr, x - 5, y - 5, 10, 10, rgb8(60, 58, 56));
    FillBox(cr, x - 3, y - 3, 6, 6, rgb8(20, 20, 22));
  }
  return c.raster();
}

Raster PaintPortals(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  for (int cell = 0; cell < 2; ++cell) {
    cairo_save(cr);
    cairo_translate(cr, cell * 32 + 16, 16);
    if (cell == 1) cairo_scale(cr, -1, 1);
    // Wing walls flaring away from the tunnel (toward -x).
    cairo_move_to(cr, -3, -14);
    cairo_line_to(cr, -13, -15);
    cairo_line_to(cr, -13, -12);
    cairo_line_to(cr, -3, -10);
    cairo_close_path(cr);
    cairo_move_to(cr, -3, 14);
    cairo_line_to(cr, -13, 15);
    cairo_line_to(cr, -13, 12);
    cairo_line_to(cr, -3, 10);
    cairo_close_path(cr);
    Src(cr, rgb8(138, 130, 118));
    cairo_fill(cr);
    // Headwall band across the track.
    cairo_rectangle(cr, -3, -14, 6, 28);
    FillGradient(cr, -3, 0, 3, 0,
                 {{0, rgb8(120, 112, 100)}, {0.5, rgb8(170, 162, 148)}, {1, rgb8(132, 124, 110)}});
    for (double y = -12; y < 14; y += 4) {
      cairo_move_to(cr, -3, y);
      cairo_line_to(cr, 3, y);
    }
    cairo_set_source_rgba(cr, 0.3, 0.28, 0.25, 0.6);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    // Dark arch face on the outward side.
    FillBox(cr, -5, -7, 2, 14, rgb8(20, 18, 16));
    cairo_restore(cr);
  }
  return c.raster();
}

Raster PaintLamp(const AssetEntry& e) {
  Raster r(e.width, e.height);
  for (int y = 0; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x) {
      const double d = std::hypot(x + 0.5 - 64, y + 0.5 - 64);
      double a = std::exp(-d * d / (2 * 22.0 * 22.0));
      if (d < 4) a = 1;
      if (d >= 60 || x == 0 || y == 0 || x == e.width - 1 || y == e.height - 1) a = 0;
      // Fade smoothly to zero before r 60.
      a *= 1 - Smooth(50, 60, d);
      std::uint8_t* p = r.at(x, y);
      p[0] = 255, p[1] = 236, p[2] = 190;
      p[3] = static_cast<std::uint8_t>(std::lround(255 * a));
    }
  return r;
}

Raster PaintHeadLight(const AssetEntry& e) {
  Raster r(e.width, e.height);
  const double spread = std::tan(14 * kPi / 180);
  for (int y = 0; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x) {
      const double across = x + 0.5 - 256, along = y + 0.5;
      const double d = std::hypot(across, along);
      // The beam leaves a glass about 10 px across at the handle and widens at 14 degrees; a
      // round glow about the handle would stand out sideways as a bar across the beam.
      const double u = across / (5 + along * spread);
      const double cone = std::pow(std::max(0.0, 1 - d / 512), 1.3) * std::exp(-u * u);
      // Brightest near the lamp; it rises from nothing within 16 px of the handle, which lies on
      // the top edge, so no straight edge shows through the glass.
      double a = Smooth(2, 16, along) * std::min(1.0, cone * (1 + 0.6 * std::exp(-d / 80)));
      if (x < 2 || y < 2 || x >= e.width - 2 || y >= e.height - 2) a = 0;
      std::uint8_t* p = r.at(x, y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(std::lround(255 * a));
    }
  return r;
}

Raster PaintSmoke(const AssetEntry& e) {
  // Drawn unfiltered at up to about 5 times its size and stacked hundreds deep, so every texel
  // shows as a block: the alpha depends on the distance from the centre alone and falls from
  // full to nothing with no kink, so the stacked puffs blend instead of outlining each other.
  Raster r(e.width, e.height);
  const double R = 15.5;
  for (int y = 0; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x) {
      const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
      const double t = std::min(1.0, std::hypot(dx, dy) / R);
      const double a = 255 * (1 - t * t) * (1 - t * t);
      // Lit from the upper left, by less than one level a texel.
      const double v = 200 - 12 * (dx + dy) / (2 * R);
      std::uint8_t* p = r.at(x, y);
      p[0] = p[1] = static_cast<std::uint8_t>(std::lround(v));
      p[2] = static_cast<std::uint8_t>(std::lround(v + 3));
      p[3] = static_cast<std::uint8_t>(std::lround(a));
    }
  return r;
}

}  // namespace ag
