// The desktop icon: the red American engine in profile on a round badge of sky with a gold rim.
// Painted as shapes at every size rather than scaled down, and kept to a few bold parts so that it
// still reads as a steam engine at 48 pixels.
#include <utility>

#include "painters.h"

namespace ag {
namespace {

void FillPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, Rgb c) {
  for (const auto& [x, y] : points) cairo_line_to(cr, x, y);
  cairo_close_path(cr);
  Src(cr, c);
  cairo_fill(cr);
}

}  // namespace

const int kIconSizes[4] = {48, 64, 128, 256};

std::string IconPath(int size) {
  const std::string n = std::to_string(size);
  return "desktop/icons/hicolor/" + n + "x" + n + "/apps/larkhaven.png";
}

Raster PaintIcon(int size) {
  Canvas c(size, size);
  cairo_t* cr = c.cr();
  cairo_scale(cr, size / 256.0, size / 256.0);
  const Rgb red = rgb8(178, 34, 30), darkRed = rgb8(110, 20, 18), gold = rgb8(226, 182, 70),
            iron = rgb8(40, 40, 46), steel = rgb8(176, 176, 184), brass = rgb8(238, 196, 84);

  // Badge: the side view's sky inside a gold rim with a dark outer edge, so that it stands out on
  // light and dark desktops alike.
  cairo_arc(cr, 128, 128, 122, 0, 2 * kPi);
  FillGradient(cr, 0, 6, 0, 250, {{0, rgb8(104, 146, 204)}, {1, rgb8(200, 216, 232)}});
  cairo_arc(cr, 128, 128, 119, 0, 2 * kPi);
  cairo_set_line_width(cr, 10);
  Src(cr, gold);
  cairo_stroke(cr);
  cairo_arc(cr, 128, 128, 124.5, 0, 2 * kPi);
  cairo_set_line_width(cr, 3);
  Src(cr, rgb8(90, 64, 14));
  cairo_stroke(cr);

  // Everything inside the rim.
  cairo_save(cr);
  cairo_arc(cr, 128, 128, 114, 0, 2 * kPi);
  cairo_clip(cr);

  // Smoke trailing back from the chimney.
  const double puffs[4][3] = {{166, 50, 15}, {138, 40, 18}, {104, 40, 20}, {68, 48, 19}};
  for (int k = 0; k < 4; ++k)
    Disc(cr, puffs[k][0], puffs[k][1], puffs[k][2], rgb8(96, 98, 108), 0.9 - 0.18 * k);

  // Ground and rail.
  FillRect(cr, 0, 196, 256, 256, rgb8(52, 70, 44));
  FillRect(cr, 0, 192, 256, 199, steel);

  // Frame and running board.
  FillRect(cr, 50, 146, 214, 160, iron);
  FillRect(cr, 50, 143, 210, 148, gold);
  // Cab with a lit window and an overhanging roof.
  FillRect(cr, 44, 82, 98, 150, red);
  FillRect(cr, 44, 82, 50, 150, darkRed);
  FillRect(cr, 56, 94, 88, 120, rgb8(255, 214, 110));
  FillRect(cr, 70, 94, 74, 120, darkRed);
  FillRect(cr, 36, 74, 106, 84, iron);
  // Boiler with gold bands, then the smokebox.
  FillGradient(cr, 0, 104, 0, 144,
               {{0, Mix(red, rgb8(255, 255, 255), 0.3)}, {0.35, red}, {1, darkRed}});
  cairo_rectangle(cr, 98, 104, 88, 40);
  cairo_fill(cr);
  for (double x : {116.0, 146.0, 176.0}) FillRect(cr, x, 104, x + 5, 144, gold);
  FillRect(cr, 186, 100, 210, 146, iron);
  // Dome and bell in brass on the boiler top.
  cairo_arc(cr, 130, 104, 12, kPi, 2 * kPi);
  Src(cr, brass);
  cairo_fill(cr);
  // Funnel chimney on the smokebox.
  FillPolygon(cr, {{180, 62}, {212, 62}, {201, 90}, {201, 102}, {191, 102}, {191, 90}}, iron);
  FillRect(cr, 178, 58, 214, 65, rgb8(70, 70, 78));
  // Headlamp.
  FillRect(cr, 208, 86, 224, 104, iron);
  Disc(cr, 221, 95, 6, rgb8(255, 236, 160));

  // Cowcatcher.
  FillPolygon(cr, {{210, 160}, {220, 160}, {244, 192}, {210, 192}}, steel);

  // Two large drivers and a pilot wheel: a steel tyre round a red centre with a gold hub.
  auto wheel = [&](double cx, double cy, double r) {
    Disc(cr, cx, cy, r, iron);
    Disc(cr, cx, cy, r - 4, steel);
    Disc(cr, cx, cy, r - 9, red);
    if (size >= 128) {
      for (int k = 0; k < 4; ++k) {
        const double a = kPi * k / 4;
        cairo_move_to(cr, cx - (r - 9) * std::cos(a), cy - (r - 9) * std::sin(a));
        cairo_line_to(cr, cx + (r - 9) * std::cos(a), cy + (r - 9) * std::sin(a));
      }
      cairo_set_line_width(cr, 3);
      Src(cr, darkRed);
      cairo_stroke(cr);
    }
    Disc(cr, cx, cy, r * 0.28, gold);
  };
  wheel(84, 166, 27);
  wheel(144, 166, 27);
  wheel(192, 180, 13);
  // Coupling rod between the drivers.
  FillRect(cr, 84, 174, 144, 181, rgb8(120, 30, 26));
  Disc(cr, 84, 177.5, 4, brass);
  Disc(cr, 144, 177.5, 4, brass);
  cairo_restore(cr);
  return c.raster();
}

}  // namespace ag
