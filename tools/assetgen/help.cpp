// The in-game help picture: a mock play screen made of the generator's own pictures, with
// yellow callouts explaining the keys, the mouse and the data bar.
#include <cstring>

#include "painters.h"

namespace ag {
namespace {

// Paints a raster with its top-left corner at (x, y) of the current transformation.
void Put(cairo_t* cr, const Raster& r, double x, double y) {
  Canvas tmp(r.w, r.h);
  tmp.put(r);
  cairo_set_source_surface(cr, tmp.surface(), x, y);
  cairo_paint(cr);
}

// Draws a raster into cairo at (x, y) scaled by s and rotated by a (degrees) about its centre.
void Blit(cairo_t* cr, const Raster& r, double x, double y, double sx, double sy, double deg) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, deg * kPi / 180);
  cairo_scale(cr, sx, sy);
  Put(cr, r, -r.w / 2.0, -r.h / 2.0);
  cairo_restore(cr);
}

// A rounded yellow card with a brown edge; leaves the ink colour set for its text.
void Card(cairo_t* cr, double x, double y, double w, double h) {
  RoundRect(cr, x, y, w, h, 6);
  FillAndEdge(cr, rgb8(255, 222, 40), rgb8(120, 90, 0), 1.5);
  Src(cr, rgb8(20, 16, 0));
}

struct Note {
  double x, y, w;
  const char* title;
  const char* body;
  double ax, ay;  // where the arrow points; none when negative
};

void Callout(cairo_t* cr, double x, double y, double w, const char* title, const char* body,
             double ax, double ay) {
  SetFont(cr, false, 13);
  Canvas probe(1, 1);
  SetFont(probe.cr(), false, 13);
  const double bodyEnd = Wrap(probe.cr(), body, 0, 0, w - 16, 16);
  const double h = 26 + bodyEnd;
  // Arrow from the box to what it explains.
  if (ax >= 0) {
    const double bx = std::min(std::max(ax, x + 10), x + w - 10), by = ay < y ? y : y + h;
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, ax, ay);
    cairo_set_line_width(cr, 2.5);
    Src(cr, rgb8(255, 222, 40));
    cairo_stroke(cr);
    cairo_arc(cr, ax, ay, 4, 0, 2 * kPi);
    cairo_fill(cr);
  }
  RoundRect(cr, x + 3, y + 3, w, h, 6);
  Src(cr, rgb8(0, 0, 0), 0.45);
  cairo_fill(cr);
  Card(cr, x, y, w, h);
  SetFont(cr, true, 14);
  Text(cr, title, x + 8, y + 18);
  SetFont(cr, false, 13);
  Wrap(cr, body, x + 8, y + 34, w - 16, 16);
}

}  // namespace

Raster PaintHelp(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  const double mapH = 280, mapScale = mapH / 352.0;
  const int x0 = 5230;  // the map at SmallVille
  // The map band.
  {
    const Raster& map = MapPicture();
    const int w = static_cast<int>(e.width / mapScale) + 2;
    Raster crop(w, 352);
    for (int y = 0; y < 352; ++y)
      for (int x = 0; x < w; ++x) std::memcpy(crop.at(x, y), map.at(x0 + x, y), 4);
    cairo_save(cr);
    cairo_scale(cr, mapScale, mapScale);
    Put(cr, crop, 0, 0);
    // A train on track 1: engine, tender and three coaches heading east.
    const char* cars[5] = {"Grafix/LocoReds.png", "Grafix/TendReds.png", "Grafix/PasRedTop.png",
                           "Grafix/PasRedTop.png", "Grafix/PasRedTop.png"};
    const double xs[5] = {760, 732, 698, 662, 626};
    for (int k = 0; k < 5; ++k) {
      const int mx = x0 + static_cast<int>(xs[k]);
      const double y = MapRail(mx, 1);
      const double ang = std::atan2(MapRail(mx + 2, 1) - MapRail(mx - 2, 1), 4.0) * 180 / kPi;
      const Raster car = PaintTopCar(*FindAsset(cars[k]));
      Blit(cr, car, xs[k] - 2, y - 2, 0.4, 0.4, ang);  // shadow position first
      Blit(cr, car, xs[k], y, 0.4, 0.4, ang);
    }
    cairo_restore(cr);
  }
  // The data bar.
  const double barY = mapH, barH = 68 * e.width / 1920.0;
  {
    cairo_save(cr);
    cairo_translate(cr, 0, barY);
    cairo_scale(cr, e.width / 1920.0, e.width / 1920.0);
    Put(cr, PaintDataBar(*FindAsset("Grafix/DataBarX.png")), 0, 0);
    // Figures a player sees on a climb at 60 frames a second: levels, throttle and speed in
    // green, the rest in grey, and the grade drawn as a slope behind its figure.
    const int grade = 1;
    cairo_move_to(cr, 503, 46 + 2.4 * grade);
    cairo_line_to(cr, 576, 46 - 2.4 * grade);
    cairo_set_line_width(cr, 3);
    Src(cr, rgb8(0, 127, 0));
    cairo_stroke(cr);
    SetFont(cr, true, 33);
    const Rgb green = rgb8(60, 220, 60), grey = rgb8(223, 223, 223);
    const struct {
      double x;
      const char* v;
      Rgb c;
    } figs[] = {{97, "86", green},   {225, "74", green},  {349, "90", green},
                {530, "1", grey},    {1113, "40", green}, {1294, "27", green},
                {1448, "140", grey}, {1614, "14", grey},  {1770, "60", grey}};
    for (const auto& f : figs) {
      Src(cr, f.c);
      Text(cr, f.v, f.x, 27.5 + 27);
    }
    FillBox(cr, 920, 29, 80, 32, rgb8(178, 34, 30));
    cairo_restore(cr);
  }
  // The side view: sky, hills, the train on its track bed.
  const double sideY = barY + barH;
  cairo_rectangle(cr, 0, sideY, e.width, e.height - sideY);
  FillGradient(cr, 0, sideY, 0, e.height, {{0, rgb8(120, 160, 210)}, {1, rgb8(196, 214, 230)}});
  cairo_move_to(cr, 0, 560);
  for (int x = 0; x <= e.width; x += 8)
    cairo_line_to(cr, x, 520 - 30 * std::sin(x / 120.0) - 14 * std::sin(x / 41.0));
  cairo_line_to(cr, e.width, e.height);
  cairo_line_to(cr, 0, e.height);
  cairo_close_path(cr);
  Src(cr, rgb8(110, 140, 96));
  cairo_fill(cr);
  const double rail = 596, s = 0.5;
  {
    const Raster bed = PaintTrackBed(*FindAsset("Grafix/TrkBed.png"));
    Canvas tmp(bed.w, bed.h);
    tmp.put(bed);
    for (double x = 0; x < e.width; x += bed.w * s) {
      cairo_save(cr);
      cairo_translate(cr, x, rail);
      cairo_scale(cr, s, s);
      cairo_set_source_surface(cr, tmp.surface(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
  cairo_save(cr);
  cairo_translate(cr, 0, rail);
  cairo_scale(cr, s, s);
  // Coaches, tender, engine from west to east.
  for (double cx : {-40.0, 460.0}) {
    cairo_save(cr);
    cairo_translate(cr, cx + 256, -0);
    DrawCoachSide(cr, "Grafix/PasRedSide.png");
    cairo_restore(cr);
  }
  Put(cr, PaintTender(*FindAsset("Grafix/TendAmr2.png")), 1040 - 256, -122);
  cairo_save(cr);
  cairo_translate(cr, 1420, 0);
  DrawEngineSide(cr, 1, true, 1.1);
  cairo_restore(cr);
  cairo_restore(cr);

  // Callouts.
  const Note notes[] = {
      {14, 12, 250, "Driving",
       "Right / Left arrows: throttle one notch east / west. Both: throttle to zero. Space: "
       "brake on / off.",
       -1, -1},
      {760, 12, 250, "Coupling with the mouse",
       "Point between two cars in the map. Red cross: click to couple. Yellow ring: click to "
       "uncouple.",
       680, 200},
      {290, 14, 220, "Switches",
       "Up / Down arrow: take the upper / lower branch at the next switch.", 330, 150},
      {14, 150, 230, "Scrolling and zoom",
       "Rest the pointer at a screen edge to scroll the map or the side view. Page Up / Page "
       "Down: zoom.",
       4, 250},
      {530, 150, 210, "More keys",
       "S sand, B bell, W whistle, P / Shift+P pressure, R robot, T turntable, Tab next engine, "
       "F top-up, L lantern, A auto-scroll.",
       -1, -1},
      {300, 344, 250, "The data bar",
       "Water, coal and sand left, grade, switch choice, brake, engine, throttle, speed, "
       "pressure, clock and frames.",
       300, 310},
      {620, 430, 260, "Crashes",
       "Enter: rewind to just before a crash. Escape: back to the title window.", -1, -1},
  };
  for (const Note& n : notes) Callout(cr, n.x, n.y, n.w, n.title, n.body, n.ax, n.ay);

  // The caption whose "H" the game underlines with a blinking bar at px 710-730, py 634-641.
  SetFont(cr, true, 24);
  const std::string caption = "Press H to hide this help";
  double ink[4];
  TextInk(cr, "H", ink);
  // Pen x that centres the H's ink on px 720, baseline at 632.
  const double penX = 720 - (ink[0] + ink[2]) / 2 - TextWidth(cr, "Press ");
  const double w = TextWidth(cr, caption);
  Card(cr, penX - 12, 604, w + 24, 44);
  Text(cr, caption, penX, 632);
  return c.raster();
}

}  // namespace ag
