// Interface pictures: data bars, icons, completion panels, title, controls and help texts.
#include <cstring>
#include <stdexcept>
#include <string>

#include "painters.h"

namespace ag {
namespace {

const Rgb kInk = rgb8(40, 40, 40);

struct Field {
  const char* caption;  // empty for captionless slots
  int x0, x1, y0, y1;
};

// Bevelled dark box for the additive figures.
void ValueBox(cairo_t* cr, double x0, double y0, double x1, double y1) {
  RoundRect(cr, x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2, 5);
  Src(cr, rgb8(120, 120, 124));
  cairo_fill(cr);
  RoundRect(cr, x0, y0, x1 - x0, y1 - y0, 4);
  FillGradient(cr, 0, y0, 0, y1, {{0, rgb8(10, 11, 12)}, {1, rgb8(24, 26, 28)}});
  RoundRect(cr, x0 + 1.5, y0 + 1.5, x1 - x0 - 3, y1 - y0 - 3, 3);
  Src(cr, rgb8(34, 36, 40));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace

Raster PaintDataBar(const AssetEntry& e) {
  const char v = e.name[std::strlen("Grafix/DataBar")];  // X, Y or Z
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  // The bar: light neutral grey, brushed a little, bevelled top and bottom.
  cairo_rectangle(cr, 0, 0, e.width, e.height);
  FillGradient(cr, 0, 0, 0, e.height,
               {{0, rgb8(222, 222, 220)}, {0.2, rgb8(212, 212, 210)}, {1, rgb8(196, 196, 194)}});
  Noise n(11, 0, 0);
  {
    Raster r = c.raster();
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        const double d = (n.at(x * 0.02, y * 0.9) - 0.5) * 6;
        std::uint8_t* p = r.at(x, y);
        for (int k = 0; k < 3; ++k)
          p[k] = static_cast<std::uint8_t>(std::max(0.0, std::min(255.0, p[k] + d)));
      }
    c.put(r);
  }
  // The line diagram strip (rows 0-9): a slim darker band with the route line at row 4.
  FillBox(cr, 0, 0, e.width, 10, rgb8(176, 178, 176));
  FillBox(cr, 0, 9.5, e.width, 1, rgb8(150, 150, 148));
  FillBox(cr, 8, 3.5, e.width - 16, 2, rgb8(60, 60, 62));
  for (int x : {50, 314, 560, 857, 1042, 1413, 1647, 1907}) {
    FillBox(cr, x - 1, 1, 2, 7, rgb8(60, 60, 62));
  }
  // Bottom bevel.
  FillBox(cr, 0, e.height - 2, e.width, 2, rgb8(150, 150, 148));

  const char* clock = v == 'Z' ? "SCHEDULE" : "CLOCK";
  const char* frames = v == 'X' ? "FRAMES" : "SCORE";
  const Field fields[] = {
      {"WATER", 90, 170, 26, 63},     {"COAL", 218, 298, 26, 63},
      {"SAND", 342, 434, 26, 63},     {"GRADE", 496, 586, 26, 66},
      {"SWITCHES", 648, 714, 26, 63}, {"BRAKE", 779, 845, 26, 63},
      {"", 850, 906, 33, 55},         {"LOCO", 916, 1004, 26, 64},
      {"", 1020, 1072, 33, 55},       {"THROTTLE", 1106, 1186, 26, 63},
      {"SPEED", 1268, 1356, 26, 63},  {"PRESSURE", 1441, 1521, 26, 63},
      {clock, 1607, 1697, 26, 63},    {frames, 1763, 1853, 26, 63},
  };
  SetFont(cr, true, 13);
  for (const Field& f : fields) {
    ValueBox(cr, f.x0, f.y0, f.x1, f.y1);
    if (f.caption[0]) {
      Src(cr, rgb8(245, 245, 243));
      Text(cr, f.caption, (f.x0 + f.x1) / 2.0 + 0.6, 23.6, Align::Centre);
      Src(cr, kInk);
      Text(cr, f.caption, (f.x0 + f.x1) / 2.0, 23, Align::Centre);
    }
  }
  // The sanding slot at the SAND box's right end and the grade's zero tick.
  cairo_rectangle(cr, 422.5, 28.5, 9, 34);
  Src(cr, rgb8(60, 62, 66));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  FillBox(cr, 539, 60, 2, 4, rgb8(70, 74, 78));
  // Riveted plates at the ends where the warning triangles appear.
  for (double x : {26.0, 1846.0}) {
    RoundRect(cr, x, 14, 48, 44, 6);
    FillAndEdge(cr, rgb8(204, 204, 202), rgb8(160, 160, 158), 1);
    for (double rx : {x + 5, x + 43})
      for (double ry : {19.0, 53.0}) {
        Disc(cr, rx, ry, 1.6, rgb8(150, 150, 148));
      }
  }
  return Opaque(c.raster());
}

Raster PaintTriangle(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  for (int cell = 0; cell < 4; ++cell) {
    cairo_save(cr);
    cairo_translate(cr, cell * 64 + 32, 32);
    const double rot[4] = {0, kPi, -kPi / 2, kPi / 2};  // down, up, right, left
    cairo_rotate(cr, rot[cell]);
    cairo_move_to(cr, -17, -13);
    cairo_line_to(cr, 17, -13);
    cairo_line_to(cr, 0, 16);
    cairo_close_path(cr);
    Src(cr, rgb8(255, 220, 0));
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2.5);
    Src(cr, rgb8(60, 45, 0));
    cairo_stroke(cr);
    // A highlight along the upper edge.
    cairo_move_to(cr, -12, -10.5);
    cairo_line_to(cr, 12, -10.5);
    Src(cr, rgb8(255, 246, 170));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  return CutAlpha(c.raster(), 8);
}

Raster PaintStop(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  auto octagon = [&](double rf) {
    const double rv = rf / std::cos(kPi / 8);
    for (int k = 0; k < 8; ++k) {
      const double a = kPi / 8 + k * kPi / 4;
      if (k == 0)
        cairo_move_to(cr, 32 + rv * std::cos(a), 32 + rv * std::sin(a));
      else
        cairo_line_to(cr, 32 + rv * std::cos(a), 32 + rv * std::sin(a));
    }
    cairo_close_path(cr);
  };
  octagon(20);
  Src(cr, rgb8(90, 10, 10));
  cairo_fill(cr);
  octagon(19);
  Src(cr, rgb8(245, 245, 245));
  cairo_fill(cr);
  octagon(16.5);
  FillGradient(cr, 0, 14, 0, 50, {{0, rgb8(230, 40, 36)}, {1, rgb8(170, 14, 14)}});
  SetFont(cr, true, 10.5);
  Src(cr, rgb8(250, 250, 250));
  Text(cr, "STOP", 32, 36, Align::Centre);
  return c.raster();
}

Raster PaintHighScore(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  SetFont(cr, true, 30);
  const std::string s = "High Score";
  const double w = TextWidth(cr, s);
  cairo_move_to(cr, (e.width - w) / 2, 30);
  cairo_text_path(cr, s.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 4);
  Src(cr, rgb8(50, 0, 0));
  cairo_stroke_preserve(cr);
  FillGradient(cr, 0, 8, 0, 31,
               {{0, rgb8(255, 70, 60)}, {0.5, rgb8(220, 20, 20)}, {1, rgb8(160, 8, 8)}});
  Raster r = c.raster();
  // Mask drawing keeps pixels of alpha >= 128; make the glyph edge decisive.
  for (std::size_t i = 3; i < r.px.size(); i += 4)
    r.px[i] = r.px[i] < 70 ? 0 : (r.px[i] < 128 ? 140 : r.px[i]);
  return r;
}

Raster PaintComplete(const AssetEntry& e) {
  const bool mail = std::strstr(e.name, "Mail") != nullptr;
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  FillBox(cr, 0, 0, e.width, e.height, rgb8(70, 52, 8));
  cairo_rectangle(cr, 6, 6, e.width - 12, e.height - 12);
  FillGradient(cr, 0, 0, 0, e.height, {{0, rgb8(252, 220, 70)}, {1, rgb8(242, 198, 34)}});
  cairo_rectangle(cr, 14.5, 14.5, e.width - 29, e.height - 29);
  Src(cr, rgb8(120, 86, 10));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Corner ornaments.
  for (int k = 0; k < 4; ++k) {
    const double x = k % 2 ? e.width - 30 : 30, y = k / 2 ? e.height - 30 : 30;
    Disc(cr, x, y, 6, rgb8(120, 86, 10));
  }
  Src(cr, rgb8(0, 0, 0));
  SetFont(cr, true, 34);
  Text(cr, mail ? "MAIL TRAIN COMPLETE" : "DISPATCHER MODE COMPLETE", e.width / 2.0, 82,
       Align::Centre);
  FillBox(cr, 120, 100, e.width - 240, 2, rgb8(120, 86, 10));
  Src(cr, rgb8(0, 0, 0));
  SetFont(cr, true, 28);
  Text(cr, "Congratulations!", e.width / 2.0, 140, Align::Centre);
  // Rows 155-199 stay plain for the High Score banner.
  SetFont(cr, true, 24);
  Text(cr, "Scoring is now off.", e.width / 2.0, 244, Align::Centre);
  SetFont(cr, true, 21);
  Text(cr, "Press Escape, then choose a new mode", e.width / 2.0, 290, Align::Centre);
  Text(cr, "on the title screen.", e.width / 2.0, 318, Align::Centre);
  return Opaque(c.raster());
}

Raster PaintTitle(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  FillBox(cr, 0, 0, e.width, e.height, rgb8(0, 0, 0));
  // A rail line with sleepers under the name.
  for (int x = 40; x < 660; x += 12) {
    FillBox(cr, x, 128, 6, 9, rgb8(70, 50, 34));
  }
  cairo_rectangle(cr, 36, 129, 628, 3);
  FillGradient(cr, 36, 0, 664, 0,
               {{0, rgb8(60, 60, 60), 0},
                {0.1, rgb8(170, 170, 176)},
                {0.9, rgb8(170, 170, 176)},
                {1, rgb8(60, 60, 60), 0}});
  SetSerifFont(cr, 96);
  const std::string s = "Larkhaven";
  const double w = TextWidth(cr, s);
  const double x = (e.width - w) / 2 - 34, y = 116;
  // Engraved: dark cut below right, bright edge above left, gold face.
  cairo_move_to(cr, x + 2, y + 2);
  cairo_text_path(cr, s.c_str());
  Src(cr, rgb8(60, 36, 6));
  cairo_fill(cr);
  cairo_move_to(cr, x - 1, y - 1);
  cairo_text_path(cr, s.c_str());
  Src(cr, rgb8(255, 244, 200));
  cairo_fill(cr);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, s.c_str());
  FillGradient(cr, 0, y - 70, 0, y + 4,
               {{0, rgb8(255, 236, 160)},
                {0.45, rgb8(226, 176, 60)},
                {0.55, rgb8(184, 128, 30)},
                {1, rgb8(236, 196, 96)}});
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, s.c_str());
  Src(cr, rgb8(110, 70, 12));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // A small engine silhouette on the rail at the right end.
  cairo_save(cr);
  cairo_translate(cr, 628, 128);
  cairo_scale(cr, 0.16, 0.16);
  cairo_translate(cr, -256, -251);
  cairo_translate(cr, 256, 251);
  DrawEngineSide(cr, 1, true, 0.4);
  cairo_restore(cr);
  return c.raster();
}

Raster PaintTitleEngine(const AssetEntry& e) {
  // The window shows rows 36-275: at 1.15x the engine, chimney to rail, fits in rows 49-262.
  const double s = 1.15, ox = 271, rail = 262;
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  // A short length of track under the engine.
  for (int x = 6; x < 554; x += 16) {
    FillBox(cr, x, rail + 4, 10, 5, rgb8(84, 60, 40));
  }
  cairo_rectangle(cr, 0, rail, e.width, 4);
  FillGradient(cr, 0, rail, 0, rail + 4, {{0, rgb8(200, 200, 206)}, {1, rgb8(90, 90, 96)}});
  // A little smoke drifting back from the balloon stack.
  Rng rng(e.name);
  const double sx = ox + s * (335 - 256), sy = rail + s * (66 - 251);
  for (int k = 8; k >= 0; --k) {
    const double t = k / 8.0;
    const double px = sx - 150 * t + rng.range(-3, 3), py = sy - 8 - 4 * t + rng.range(-2, 2);
    const double r = 8 + 10 * t, a = 0.75 - 0.55 * t;
    cairo_arc(cr, px, py, r, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(px - r * 0.3, py - r * 0.3, 0, px, py, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.86, 0.86, 0.88, a);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0.74, 0.74, 0.76, a * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.6, 0.6, 0.62, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  cairo_save(cr);
  cairo_translate(cr, ox, rail);
  cairo_scale(cr, s, s);
  DrawEngineSide(cr, 1, true, 0.6);
  cairo_restore(cr);
  return c.raster();
}

namespace {

struct KeyRow {
  const char* key;
  const char* action;
};

// Scrolled to the end, the help and controls windows show their Close button over the lowest
// rows of the picture panel: the button's top stands 75 px above the window's bottom edge and the
// scroll panel ends 50 px above it. A blank band of those 75 rows keeps every line well clear.
constexpr double kCloseButtonBand = 75;

// Fails when the text of a page reaches into the band; `textEnd` is the lowest ink row.
void CheckBottomBand(const char* name, double textEnd, double panelH) {
  if (textEnd > panelH - kCloseButtonBand)
    throw std::runtime_error(std::string(name) + ": text reaches row " + std::to_string(textEnd) +
                             ", under the Close button");
}

const KeyRow kKeys[] = {
    {"Right arrow",
     "Throttle one notch toward the right of the screen (east). Hold to repeat. With the "
     "brake-throttle link on, a press also releases the brake."},
    {"Left arrow", "Throttle one notch toward the left (west); the same repeat and brake rule."},
    {"Right + Left", "Both held: throttle to zero."},
    {"Space",
     "Brake on or off. With the link on, braking closes the throttle. Also takes the train back "
     "from the robot (not in MailTrain)."},
    {"Up / Down arrow",
     "At the next switch take the upper or the lower branch. Lower is the default; robot trains "
     "always take the lower."},
    {"Page Up / Down",
     "Zoom in four steps: Page Up enlarges the side view and shrinks the map, Page Down the "
     "reverse."},
    {"T / Shift+T",
     "Turn the turntable in view to the next road, one way or the other. Stop engine and tender on "
     "the bridge first; passing 90 degrees reverses the engine."},
    {"R / Shift+R",
     "Robot driver on or off. Started at a standstill it drives forward (Shift: backward). Not in "
     "MailTrain, not for a Dispatcher train carrying lettered cars."},
    {"A", "Automatic view scrolling on or off."},
    {"S", "Sand on or off."},
    {"B", "Bell on or off."},
    {"W (hold)", "Whistle."},
    {"P / Shift+P", "Boiler pressure +10 or -10 psi (70 to 150)."},
    {"Tab / Shift+Tab",
     "Drive the next or previous engine (the express too, when it is on the line)."},
    {"C (hold)", "Clock forward one hour per step (free play with day and night)."},
    {"F",
     "Emergency top-up of water, coal and sand (+20 each) when stopped and out of steam. Costs 20 "
     "points in Dispatcher and MailTrain."},
    {"L", "Hand lantern: at night it follows the mouse while the train is nearly stopped."},
    {"H or F1", "Help screen on or off."},
    {"Enter",
     "After a crash: rewind to just before it (costs 40 points in Dispatcher and MailTrain)."},
    {"Escape", "Back to the title window (not while a turntable turns)."},
};

}  // namespace

Raster PaintControls(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  FillBox(cr, 0, 0, e.width, e.height, rgb8(200, 200, 200));
  Src(cr, rgb8(20, 20, 24));
  SetFont(cr, true, 28);
  Text(cr, "Larkhaven Controls", 40, 62);
  FillBox(cr, 40, 74, e.width - 80, 2, rgb8(90, 90, 96));
  SetFont(cr, true, 20);
  Src(cr, rgb8(20, 20, 24));
  Text(cr, "Keyboard", 40, 106);
  double y = 134;
  const double keyW = 160;
  for (std::size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i) {
    const KeyRow& k = kKeys[i];
    SetFont(cr, false, 16);
    const double yStart = y;
    // Measure the wrapped action first to shade the row.
    Canvas probe(1, 1);
    SetFont(probe.cr(), false, 16);
    const double yEnd = Wrap(probe.cr(), k.action, 0, 0, e.width - 80 - keyW - 12, 20);
    if (i % 2 == 0) {
      FillBox(cr, 36, yStart - 16, e.width - 72, yEnd + 4, rgb8(214, 214, 214));
    }
    Src(cr, rgb8(20, 20, 24));
    SetFont(cr, true, 16);
    Text(cr, k.key, 44, y);
    SetFont(cr, false, 16);
    y = Wrap(cr, k.action, 40 + keyW + 12, y, e.width - 80 - keyW - 12, 20) + 5;
  }
  y += 10;
  SetFont(cr, true, 20);
  Text(cr, "Mouse", 40, y);
  y += 27;
  SetFont(cr, false, 16);
  y = Wrap(cr,
           "Scrolling: rest the pointer at the left or right edge of the screen to scroll the "
           "map (upper band) or the side view (lower band); it scrolls faster the longer it "
           "rests.",
           40, y, e.width - 80, 20) +
      6;
  y = Wrap(cr,
           "Coupling: in the map, point at the gap between two cars. A red cross means the pair "
           "is not coupled: click to couple. A yellow ring means it is coupled: click to "
           "uncouple. A small grey ring means there is no coupler pair.",
           40, y, e.width - 80, 20) +
      6;
  y = Wrap(cr,
           "The car on the right must be standing. An engine and its tender never part. In "
           "MailTrain only the joint between the mail train's engine or tender and its first "
           "car can be opened.",
           40, y, e.width - 80, 20);
  // The window's panel shows the top 1050 rows.
  CheckBottomBand(e.name, y - 20 + 5, 1050);
  return c.raster();
}

namespace {

struct Para {
  int kind;  // 0 heading, 1 body, 2 bullet
  const char* text;
};

const Para kHelp[] = {
    {0, "Welcome to Larkhaven"},
    {1,
     "Larkhaven is a steam railway on a long strip of country between the harbour town of WestPort "
     "in the west and the old city of EsterBurg in the east. You drive one of four steam engines, "
     "couple and uncouple cars with the mouse, work the switches and turntables, keep your engine "
     "supplied with water, coal and sand, and deliver cars or mail on time."},
    {1,
     "The play screen has three bands. At the top is the map: the whole railway seen from above, "
     "with every train, switch, signal and station. In the middle is the data bar with the gauges "
     "of the engine you drive. At the bottom is the side view: the train you follow seen from the "
     "side, with its wheels, rods, smoke and steam, and the scenery it passes."},
    {0, "The data bar"},
    {5, ""},
    {1,
     "The thin strip along the top of the bar is a line diagram of the whole railway; small "
     "markers show where each engine is. Below it, from west to east:"},
    {2,
     "WATER, COAL and SAND: what is left in the tender, in per cent. An engine without water or "
     "coal loses its steam; without sand it slips more easily."},
    {2, "GRADE: the slope under the engine in per cent, with two green lines that tilt with it."},
    {2,
     "SWITCHES: the yellow arrow shows which branch the train takes at the next switch, up or "
     "down."},
    {2, "BRAKE: the red stop sign appears while the brake is on."},
    {2,
     "AUTO: shown while the view scrolls by itself. LOCO: the colour of the engine you drive; ROBO "
     "is written in it while the robot drives. SLIP: the driving wheels are slipping."},
    {2,
     "THROTTLE: the throttle notch, -10 to +10 along the map. SPEED: in miles or kilometres an "
     "hour; the box turns red when you are too fast for the curve ahead."},
    {2,
     "PRESSURE: the boiler pressure the engine works at. CLOCK: the hour of the day in free play; "
     "SCHEDULE in MailTrain. FRAMES in free play, SCORE in the scored modes."},
    {2,
     "The red triangles at the two ends of the bar warn of a train approaching from that side: it "
     "is sounding its whistle."},
    {0, "Driving"},
    {1,
     "The throttle is signed along the map: the Right arrow moves it one notch toward the east, "
     "the Left arrow toward the west, whichever way the engine faces. Hold both arrows to shut it. "
     "Space puts the brake on and off. With the Brake-Throttle Link option, opening the throttle "
     "releases the brake and braking shuts the throttle."},
    {1,
     "Heavy trains start slowly and grades matter: a long train may stall on a climb and run away "
     "on the way down. When the wheels slip, close the throttle a notch or two and use sand (S). "
     "Boiler pressure (P and Shift+P) trades pulling force against water and coal."},
    {1,
     "The robot driver (R) takes over the engine: it drives at a steady speed and always takes the "
     "lower branch at switches. Press Space to take the train back."},
    {0, "The engines"},
    {1,
     "Four engines work the line. Tab chooses which one you drive; the colour box in the data bar "
     "shows it."},
    {3, ""},
    {0, "Switches and signals"},
    {1,
     "Where two tracks part, the train takes the branch chosen with the Up and Down arrows; the "
     "choice stays until you change it. Block signals stand between the main line and the passing "
     "loops: a red light shows that an engine is in the block ahead."},
    {0, "Turntables and roundhouses"},
    {1,
     "WestPort and EsterBurg each have a turntable in front of a roundhouse. Stop the engine and "
     "tender on the bridge, then press T (or Shift+T) to turn to the next road. The bridge stops "
     "at each road; turning past a right angle reverses the engine. The roundhouse stalls are good "
     "places to leave engines you do not need."},
    {0, "Fuelling"},
    {1,
     "Seven fuelling points stand along the railway, each with a coaling tower and a water column. "
     "Stop with the tender under the chute: water, coal and sand are refilled while you stand "
     "there, and the coal can be heard pouring. With fixed levels the engines are topped up by "
     "themselves; with variable levels (always in Dispatcher) they use what they burn. In an "
     "emergency, F gives a small top-up when the engine stands out of steam."},
    {0, "Coupling with the mouse"},
    {1,
     "Point at the gap between two cars in the map. A red cross means they are not coupled: click "
     "to couple them. A yellow ring means they are coupled: click to part them. A small grey ring "
     "means there is no pair of couplers there. The car on the right must be standing. An engine "
     "and its tender never part. Hard impacts can break a coupling."},
    {0, "The cars"},
    {1,
     "Passenger trains run in three sets of coaches and baggage cars, red, yellow and green. "
     "Freight trains are made of box cars, tank cars and gondolas. The mail train has its own mail "
     "car, and the express runs with black and gold coaches."},
    {4, ""},
    {0, "The modes"},
    {1,
     "Setup chooses the starting station and direction, the engine, up to nine cars and whether a "
     "second train runs. Free play has no score: drive where you like, with day and night and the "
     "weather if you wish."},
    {1,
     "Dispatcher: lettered cars stand on the sidings along the line. Collect them and leave each "
     "on the target frame that carries its letter, then bring the rest to the UNCOUPLE LETTERED "
     "CARS area of the far terminal. You gain 10 points for each lettered car taken into your "
     "train and lose 10 when one leaves it; each delivery is worth 20 and each car left at the "
     "terminal 20 more. An emergency top-up costs 20 and a rewind after a crash 40. The best score "
     "is kept."},
    {1,
     "MailTrain: the mail train stops at each of the eight mail stops. Stop with the mail car on "
     "the frame and wait until the bell has rung and the door has closed again; each stop is worth "
     "30 points, and the schedule counts the time you gain or lose. Watch for the express: it "
     "appears from one end tunnel, runs through and vanishes into the other."},
    {0, "Options"},
    {1,
     "The options window sets the sounds, the smoke and shadows, the weather and the day and "
     "night, the speed units, the grade, the robot speed and the brake link, and whether the game "
     "is saved when you quit. Presets set several at once."},
    {0, "Day and night, snow and rain"},
    {1,
     "With day and night on, the clock runs and the light fades in the evening; station lamps, "
     "headlights and the lit windows of the coaches come on. Hold C to move the clock on. In snow "
     "the rails give less grip and the drifts drag at the train; rain makes its own noise and "
     "veils the view."},
    {0, "Crashes"},
    {1,
     "Running too fast into a curve, through a wrong switch or into another train derails the car. "
     "The screen flashes and the game records a few seconds more. Press Enter to rewind to just "
     "before the crash and try again, or Escape to leave."},
    {0, "The stations, west to east"},
    {2, "WestPort: the harbour terminal with its yard, turntable and roundhouse."},
    {2, "SmallVille: a market town with a goods siding."},
    {2, "LittleTon: a village with sidings along the top of the map."},
    {2, "LakeShore: on the bank of the lake, where the line climbs diagonally across the map."},
    {2, "LostMine: at the end of the mine branch, with an ore spur."},
    {2, "RiverFront: beside the river bridge, with a yard and fuelling point."},
    {2, "Summit: high ground with two steep spurs."},
    {2, "EsterBurg: the eastern terminal, with its turntable and roundhouse."},
    {0, "Keys at a glance"},
    {1,
     "Arrows: throttle and switches. Space: brake. Page Up and Page Down: zoom. T: turntable. R: "
     "robot. A: automatic scrolling. S: sand. B: bell. W: whistle. P: pressure. Tab: next engine. "
     "C: clock. F: emergency top-up. L: lantern. H or F1: help. Enter: rewind after a crash. "
     "Escape: back to the title window."},
    {1, "Have a good journey!"},
};

}  // namespace

Raster PaintHelpText(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  FillBox(cr, 0, 0, e.width, e.height, rgb8(236, 232, 220));
  double y = 80;
  Src(cr, rgb8(40, 30, 20));
  SetFont(cr, true, 32);
  Text(cr, "Larkhaven Help", 40, y);
  y += 24;
  FillBox(cr, 40, y - 10, e.width - 80, 2, rgb8(120, 100, 80));
  for (const Para& p : kHelp) {
    Src(cr, rgb8(30, 26, 22));
    if (p.kind == 0) {
      y += 34;
      SetFont(cr, true, 23);
      Src(cr, rgb8(110, 40, 20));
      Text(cr, p.text, 40, y);
      FillBox(cr, 40, y + 8, 736, 1, rgb8(190, 170, 150));
      y += 36;
    } else if (p.kind == 1) {
      SetFont(cr, false, 19);
      y = Wrap(cr, p.text, 40, y, e.width - 80, 27) + 12;
    } else if (p.kind == 2) {
      SetFont(cr, false, 19);
      cairo_arc(cr, 50, y - 6, 3, 0, 2 * kPi);
      cairo_fill(cr);
      y = Wrap(cr, p.text, 64, y, e.width - 104, 27) + 8;
    } else if (p.kind == 3) {
      // The four engines in profile, with their names.
      const char* names[4] = {
          "American 4-4-0, red: quick and light, for passenger trains.",
          "Mogul 2-6-0, green: a mixed-traffic engine.",
          "Consolidation 2-8-0, blue: slow, strong and sure-footed, for freight.",
          "The express, black and gold: fast, and it keeps its own timetable."};
      for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 40 + 0.55 * 256 - 0.55 * 60, y + 0.55 * 251);
        cairo_scale(cr, 0.55, 0.55);
        DrawEngineSide(cr, k + 1, true, 0.5 + k);
        cairo_restore(cr);
        FillBox(cr, 40, y + 0.55 * 251, 300, 2, rgb8(120, 110, 100));
        SetFont(cr, false, 18);
        Src(cr, rgb8(30, 26, 22));
        Wrap(cr, names[k], 360, y + 60, e.width - 400, 25);
        y += 0.55 * 256 + 14;
      }
      y += 10;
    } else if (p.kind == 4) {
      const char* cars[8] = {"Grafix/PasRedSide.png",  "Grafix/BagYelSide.png",
                             "Grafix/PasGrnSide.png",  "Grafix/PasExpSide.png",
                             "Grafix/MailCarSide.png", "Grafix/FreightBox.png",
                             "Grafix/TankSide.png",    "Grafix/GondSide.png"};
      const char* labels[8] = {"Coach",    "Baggage car", "Coach",    "Express coach",
                               "Mail car", "Box car",     "Tank car", "Gondola"};
      for (int k = 0; k < 8; ++k) {
        const double cx = 40 + (k % 2) * 376, cy = y + (k / 2) * 118;
        const AssetEntry& ce = *FindAsset(cars[k]);
        Raster car = ce.slot == AssetSlot::SIDE &&
                             (std::strstr(cars[k], "Freight") || std::strstr(cars[k], "Tank") ||
                              std::strstr(cars[k], "Gond"))
                         ? PaintFreight(ce)
                         : PaintCoach(ce);
        Canvas tmp(car.w, car.h);
        tmp.put(car);
        cairo_save(cr);
        cairo_translate(cr, cx, cy - 20);
        cairo_scale(cr, 0.68, 0.68);
        cairo_set_source_surface(cr, tmp.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        SetFont(cr, true, 15);
        Src(cr, rgb8(60, 50, 40));
        Text(cr, labels[k], cx + 174, cy + 160, Align::Centre);
      }
      y += 4 * 118 + 60;
    } else if (p.kind == 5) {
      const Raster bar = PaintDataBar(*FindAsset("Grafix/DataBarX.png"));
      Canvas tmp(bar.w, bar.h);
      tmp.put(bar);
      cairo_save(cr);
      cairo_translate(cr, 40, y - 8);
      cairo_scale(cr, 736.0 / 1920, 736.0 / 1920);
      cairo_set_source_surface(cr, tmp.surface(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      y += 68 * 736.0 / 1920 + 20;
    }
  }
  // The window's panel is 5390 rows: it repeats the picture's plain top rows below the last one.
  CheckBottomBand(e.name, y, 5390);
  return Opaque(c.raster());
}

}  // namespace ag
