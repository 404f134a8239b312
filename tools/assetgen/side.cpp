// Side-view rolling stock: engines, driving and pilot wheels, bell, tenders, coal, coaches,
// baggage, mail and freight cars. All face east (+x = front) in picture pixels.
#include <cstring>
#include <string>

#include "painters.h"

namespace ag {
namespace {

// The engine drawing reads main as the body colour, dark for the cab window frame and bar, and
// band for boiler bands, lining, dome rings, the lamp ring and emblems.
struct Livery {
  Rgb main, dark, trim, band;
};

// Cases 1 to 3 each have their own colours. Every other value, 4 included, gets the default
// scheme, so an unknown engine number still yields a complete livery.
Livery EngineLivery(int which) {
  switch (which) {
    case 1:
      return {rgb8(178, 34, 30), rgb8(96, 16, 14), rgb8(40, 30, 28), rgb8(214, 170, 72)};
    case 2:
      return {rgb8(36, 112, 56), rgb8(16, 58, 28), rgb8(28, 34, 30), rgb8(214, 170, 72)};
    case 3:
      return {rgb8(40, 78, 150), rgb8(18, 36, 80), rgb8(26, 30, 40), rgb8(200, 200, 206)};
    default:
      return {rgb8(36, 36, 40), rgb8(14, 14, 16), rgb8(22, 22, 24), rgb8(226, 182, 70)};
  }
}

// Positions are in the picture-pixel space that DrawEngineSide sets up. Drivers are listed front
// to back, so drivers[0] has the largest x. Only the first nDrivers and nPilots entries count;
// slots not listed in an initialiser stay zero through aggregate initialisation.
struct EngineGeom {
  double drivers[4];
  int nDrivers;
  double axleY, tread, outer;
  double pilots[2];
  int nPilots;
  double guide0, guide1, cyl0, cyl1, cylTop, cylBot;
  double bellX, bellY, boilerTop;
  double lampX, lampY;
  double stackX, stackY;
  double whistleX, whistleY;
  double winX0, winX1, winY0, winY1;
  double board;    // running board py
  double cabRear;  // px of the cab's rear wall
  double wheelScale;
  const char* wheelFile;
  double crank;    // crank radius in side units
  int mainDriver;  // index of the driver the main rod goes to
};

// Values are positional in EngineGeom's declaration order: drivers, nDrivers, axleY, tread, outer,
// pilots, nPilots, guide0 and so on through crank and mainDriver. Case 1, for example, has winX1
// 146, which DrawEngineSide turns into a cab front at 154.
EngineGeom Geom(int which) {
  switch (which) {
    case 1:
      return {{209, 118}, 2,   215.5, 35.5,  44.8,  {372.3, 303.3},
              2,          262, 315,   314.5, 362,   199,
              232,        296, 131,   141,   396.5, 130,
              335,        66,  180,   81,    87,    146,
              116,        150, 166,   78,    0.7,   "WheelAmer",
              20.625,     0};
    // Three drivers with mainDriver 1, so the main rod goes to the middle one. There is a single
    // pilot; the fourth driver slot and the second pilot slot are zero.
    case 2:
      return {{268, 197.5, 110},
              3,
              220.75,
              30.25,
              38.4,
              {375.55},
              1,
              261,
              306,
              306,
              352,
              205,
              236,
              282,
              127,
              137,
              370,
              127,
              330,
              65,
              172,
              83,
              85,
              145,
              116,
              154,
              178,
              78,
              0.6,
              "WheelAmer",
              17.875,
              1};
    // Four drivers spaced 58 to 62 px apart, with the smallest tread (24) and crank (13.75) of the
    // set. mainDriver 1 sends the main rod to the second driver from the front.
    case 3:
      return {{273, 215, 160, 98},
              4,
              227,
              24,
              32.6,
              {371.5},
              1,
              268,
              305,
              304.5,
              351,
              212,
              242,
              286,
              125,
              135,
              367.5,
              122,
              325,
              66,
              169,
              83,
              82,
              144,
              116,
              154,
              190,
              66,
              0.51,
              "WheelCons",
              13.75,
              1};
    // Used for 4 and for any unknown number. It matches case 1 except that the drivers and pilots
    // sit 1 to 2 px further back, the whistle sits at (179, 78), and the wheel picture name
    // differs.
    default:
      return {{207, 118}, 2,   215.5, 35.5,  44.8,  {371.3, 302.3},
              2,          262, 315,   314.5, 362,   199,
              232,        296, 131,   141,   396.5, 130,
              335,        66,  179,   78,    87,    146,
              116,        150, 166,   78,    0.7,   "WheelExp2",
              20.625,     0};
  }
}

// A horizontal cylinder (boiler, dome) filled with a vertical light-to-dark gradient.
void Shade(cairo_t* cr, double y0, double y1, Rgb c, double hi = 1.45, double lo = 0.45) {
  // The caller must already have the shape as the current path, as Boiler does with Rect. The
  // highlight at 22% is mixed toward white by 0.35·(hi−1)/0.45, which is exactly 0.35 at the
  // default hi of 1.45. The bottom edge is c scaled by lo.
  FillGradient(cr, 0, y0, 0, y1,
               {{0, Scale(c, 0.8)},
                {0.22, Mix(c, rgb8(255, 255, 255), 0.35 * (hi - 1) / 0.45)},
                {0.45, c},
                {1, Scale(c, lo)}});
}

// Converts corners to cairo's x, y, width, height, so (10, 20)-(30, 25) becomes a 20×5 rectangle.
// It only adds to the path; callers fill or stroke it themselves.
void Rect(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
}

void Rivets(cairo_t* cr, double x0, double x1, double y, double step, Rgb c) {
  // The 0.01 slack keeps the rivet at x1 despite rounding in the repeated addition. The tender's
  // run from 102 to 414 at step 8 gives 40 rivets.
  for (double x = x0; x <= x1 + 0.01; x += step) {
    Disc(cr, x, y, 0.9, c);
  }
}

// The railway's emblem, a winged wheel of radius r centred at (cx, cy). It is symmetric about
// its upright axis: engines and tenders are drawn mirrored when they face west, and lettering
// would then read backwards.
void WingedWheel(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  // The emblem is built about the origin after this translate. The matching restore at the end
  // returns the caller's transform.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  for (double side : {-1.0, 1.0}) {
    cairo_save(cr);
    // Scaling x by −r on the first pass mirrors the same three feathers to the left. Cairo applies
    // the transform as each point is added, so all six feathers stay in one path that survives
    // both restores.
    cairo_scale(cr, side * r, r);
    // Three feathers, the upper ones longer, sweeping outward and up.
    for (int k = 0; k < 3; ++k) {
      // Feather k sits at y0 = −0.38, −0.04 and 0.30 wheel radii. Its root is at x 0.95, just
      // outside the ring, and its tip is at 2.75, 2.30 and 1.85, so the upper feathers reach
      // furthest.
      const double y0 = -0.38 + 0.34 * k;
      cairo_move_to(cr, 0.95, y0 - 0.15);
      cairo_curve_to(cr, 1.6, y0 - 0.3, 2.2 - 0.3 * k, y0 - 0.45 + 0.1 * k, 2.75 - 0.45 * k,
                     y0 - 0.62 + 0.14 * k);
      cairo_curve_to(cr, 2.1 - 0.3 * k, y0 - 0.05, 1.5, y0 + 0.12, 0.95, y0 + 0.13);
      cairo_close_path(cr);
    }
    cairo_restore(cr);
  }
  // A single fill paints all six feathers.
  Src(cr, c);
  cairo_fill(cr);
  cairo_new_sub_path(cr);
  // The ring's centre line is at 0.86 r and its width is 0.28 r, so the ring covers 0.72 r to 1.0
  // r and meets the feather roots at 0.95 r.
  cairo_arc(cr, 0, 0, r * 0.86, 0, 2 * kPi);
  cairo_set_line_width(cr, r * 0.28);
  cairo_stroke(cr);
  // Three diameters at 0°, 60° and 120° give six spokes reaching 0.8 r. They are stroked together
  // after the loop.
  for (int k = 0; k < 3; ++k) {
    const double a = kPi * k / 3;
    cairo_move_to(cr, -r * 0.8 * std::cos(a), -r * 0.8 * std::sin(a));
    cairo_line_to(cr, r * 0.8 * std::cos(a), r * 0.8 * std::sin(a));
  }
  cairo_set_line_width(cr, r * 0.13);
  cairo_stroke(cr);
  Disc(cr, 0, 0, r * 0.3, c);
  cairo_restore(cr);
}

// A spoked wheel centred at (cx, cy): tread radius r, flange to rf.
void SpokedWheel(cairo_t* cr, double cx, double cy, double r, double rf, int spokes, double angle,
                 Rgb tyre, Rgb body, bool counterweight, double crankR) {
  // Everything after the rotate turns with angle: spokes, counterweight and crank boss. A caller
  // can step angle to turn the whole wheel.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  // Flange.
  Disc(cr, 0, 0, rf, rgb8(38, 38, 42));
  // Tyre with a bright rim line.
  cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
  // The inner circle is offset up and left, so the tyre is lighter toward its upper left.
  cairo_pattern_t* p = cairo_pattern_create_radial(-r * 0.3, -r * 0.3, r * 0.2, 0, 0, r);
  cairo_pattern_add_color_stop_rgb(p, 0, tyre.r * 1.2, tyre.g * 1.2, tyre.b * 1.2);
  cairo_pattern_add_color_stop_rgb(p, 1, tyre.r * 0.8, tyre.g * 0.8, tyre.b * 0.8);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // The rim is 10% of r but never thinner than 3 px. r 35.5 gives rimIn 31.95; the pilot's r 14.5
  // gives 11.5.
  const double rimIn = r - std::max(3.0, r * 0.1);
  // Wheel centre: dark between spokes.
  Disc(cr, 0, 0, rimIn, Scale(body, 0.35));
  // Rim ring.
  cairo_arc(cr, 0, 0, rimIn - 1.5, 0, 2 * kPi);
  cairo_set_line_width(cr, 3);
  Src(cr, body);
  cairo_stroke(cr);
  // Spokes, tapering.
  const double hub = std::max(4.0, r * 0.2);
  for (int k = 0; k < spokes; ++k) {
    const double a = 2 * kPi * k / spokes;
    const double ca = std::cos(a), sa = std::sin(a);
    // Each spoke is a quadrilateral with half-width w0 at the hub and w1 at the rim. For r 35.5
    // these are 1.95 and 1.24.
    const double w0 = std::max(1.2, r * 0.055), w1 = std::max(0.8, r * 0.035);
    // (−sa, ca) is the unit normal to the spoke's direction (ca, sa). Offsetting by ±w along it
    // gives the spoke's two long edges.
    cairo_move_to(cr, ca * hub - sa * w0, sa * hub + ca * w0);
    cairo_line_to(cr, ca * rimIn - sa * w1, sa * rimIn + ca * w1);
    cairo_line_to(cr, ca * rimIn + sa * w1, sa * rimIn - ca * w1);
    cairo_line_to(cr, ca * hub + sa * w0, sa * hub - ca * w0);
    cairo_close_path(cr);
    Src(cr, body);
    cairo_fill(cr);
  }
  if (counterweight) {
    // Crescent above the centre, opposite the crank below.
    cairo_new_path(cr);
    // In cairo's y-down space, −135° to −45° is the upper quarter. Together with the reversed
    // inner arc at 0.44 r this closes a crescent opposite the crank boss, which sits at +y.
    cairo_arc(cr, 0, 0, rimIn - 1, -kPi / 2 - kPi / 4, -kPi / 2 + kPi / 4);
    cairo_arc_negative(cr, 0, 0, r * 0.44, -kPi / 2 + kPi / 4, -kPi / 2 - kPi / 4);
    cairo_close_path(cr);
    Src(cr, Scale(body, 0.85));
    cairo_fill(cr);
  }
  // Hub.
  Disc(cr, 0, 0, hub, Mix(body, rgb8(255, 255, 255), 0.15));
  Disc(cr, 0, 0, hub * 0.45, rgb8(60, 60, 64));
  // A crankR of 0 leaves the boss out, as for the pilot wheels. The boss at (0, crankR) in the
  // rotated frame is the point DrawEngineSide's pin lambda computes.
  if (crankR > 0) {
    // Crank boss directly below the centre.
    Disc(cr, 0, crankR, std::max(4.0, r * 0.14), Mix(body, rgb8(255, 255, 255), 0.2));
    Disc(cr, 0, crankR, std::max(2.0, r * 0.07), rgb8(70, 70, 74));
  }
  cairo_restore(cr);
}

// A small disc/spoked truck wheel for tenders and cars (static, part of the picture).
void TruckWheel(cairo_t* cr, double cx, double cy, double r) {
  // A flat wheel made of a dark disc, a lighter ring 1.5 px inside the edge, and a darker face at
  // 0.7 r.
  Disc(cr, cx, cy, r, rgb8(34, 34, 38));
  cairo_arc(cr, cx, cy, r - 1.5, 0, 2 * kPi);
  Src(cr, rgb8(96, 96, 102));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Disc(cr, cx, cy, r * 0.7, rgb8(54, 54, 58));
  // Eight spokes 45° apart, offset by 0.2 rad, run from 0.25 r to 0.7 r and are stroked as one
  // path.
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 4 + 0.2;
    cairo_move_to(cr, cx + std::cos(a) * r * 0.25, cy + std::sin(a) * r * 0.25);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7);
  }
  cairo_set_line_width(cr, 1.4);
  Src(cr, rgb8(80, 80, 86));
  cairo_stroke(cr);
  Disc(cr, cx, cy, r * 0.25, rgb8(120, 120, 126));
}

// A two-axle truck (bogie) with side frame, springs and journal boxes.
void Truck(cairo_t* cr, double x0, double x1, double axleY, double r) {
  // The wheels go first so that the side frame, bolster and journal boxes are drawn over them.
  TruckWheel(cr, x0, axleY, r);
  TruckWheel(cr, x1, axleY, r);
  // Side frame: arch bar over both axles.
  cairo_move_to(cr, x0 - r * 0.6, axleY - 2);
  // The outline starts 0.6 r outside each axle just above the axle line, rises to 0.9 r above the
  // axles between them, and closes along a chord 3 px below. It is stroked, not filled.
  cairo_line_to(cr, x0 + r * 0.3, axleY - r * 0.9);
  cairo_line_to(cr, x1 - r * 0.3, axleY - r * 0.9);
  cairo_line_to(cr, x1 + r * 0.6, axleY - 2);
  cairo_line_to(cr, x1 + r * 0.2, axleY + 3);
  cairo_line_to(cr, x0 - r * 0.2, axleY + 3);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 3);
  Src(cr, rgb8(44, 44, 48));
  cairo_stroke(cr);
  // Bolster with springs in the middle.
  const double mx = (x0 + x1) / 2;
  // The bolster spans 0.95 r to 0.2 r above the axle line. Three spring bars at −0.45 r, 0 and
  // +0.45 r are drawn over it.
  FillRect(cr, mx - r * 0.8, axleY - r * 0.95, mx + r * 0.8, axleY - r * 0.2, rgb8(50, 50, 54));
  for (int k = -1; k <= 1; ++k) {
    Rect(cr, mx + k * r * 0.45 - 2, axleY - r * 0.9, mx + k * r * 0.45 + 2, axleY - r * 0.25);
    Src(cr, rgb8(110, 110, 116));
    cairo_fill(cr);
  }
  // Journal boxes.
  for (double x : {x0, x1}) {
    FillRect(cr, x - 4, axleY - 4, x + 4, axleY + 4, rgb8(60, 60, 64));
    FillRect(cr, x - 3, axleY - 3, x + 3, axleY - 1, rgb8(110, 110, 116));
  }
}

// A flat rectangle made to read as a cylinder by Shade's vertical gradient in the livery's main
// colour.
void Boiler(cairo_t* cr, double x0, double x1, double top, double bot, const Livery& l) {
  Rect(cr, x0, top, x1, bot);
  Shade(cr, top, bot, l.main);
}

// A 3-px strip centred on x with a highlight a quarter of the way down.
void Band(cairo_t* cr, double x, double top, double bot, Rgb c) {
  Rect(cr, x - 1.5, top, x + 1.5, bot);
  FillGradient(cr, 0, top, 0, bot,
               {{0, Scale(c, 0.8)}, {0.25, Mix(c, rgb8(255, 255, 255), 0.5)}, {1, Scale(c, 0.5)}});
}

// A dome (sand or steam) on the boiler top.
void Dome(cairo_t* cr, double x, double base, double h, double w, const Livery& l, bool brassTop) {
  // The dome flares 4 px wider than w on each side at base+2 and rises straight to 0.55 h. The
  // crown curve, with both control points at base−h, peaks at 0.8875 h above base; case 1's steam
  // dome of h 38 peaks about 33.7 px up.
  cairo_move_to(cr, x - w / 2 - 4, base + 2);
  cairo_curve_to(cr, x - w / 2 - 1, base - 2, x - w / 2, base - 4, x - w / 2, base - h * 0.55);
  cairo_curve_to(cr, x - w / 2, base - h, x + w / 2, base - h, x + w / 2, base - h * 0.55);
  cairo_curve_to(cr, x + w / 2, base - 4, x + w / 2 + 1, base - 2, x + w / 2 + 4, base + 2);
  cairo_close_path(cr);
  // A horizontal gradient across the dome width. The highlight at 35% is 1.4·c + 0.1, capped at 1
  // per channel.
  cairo_pattern_t* p = cairo_pattern_create_linear(x - w / 2, 0, x + w / 2, 0);
  const Rgb c = brassTop ? l.band : l.main;
  cairo_pattern_add_color_stop_rgb(p, 0, c.r * 0.6, c.g * 0.6, c.b * 0.6);
  cairo_pattern_add_color_stop_rgb(p, 0.35, std::min(1.0, c.r * 1.4 + 0.1),
                                   std::min(1.0, c.g * 1.4 + 0.1), std::min(1.0, c.b * 1.4 + 0.1));
  cairo_pattern_add_color_stop_rgb(p, 1, c.r * 0.45, c.g * 0.45, c.b * 0.45);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Base ring.
  Rect(cr, x - w / 2 - 2, base - 5, x + w / 2 + 2, base - 2);
  Src(cr, Scale(l.band, 0.9));
  cairo_fill(cr);
}

}  // namespace

// Draws one engine back to front: bell, frame, firebox, boiler, smokebox, running board, domes,
// chimney, headlamp, cylinder, cab, buffer beams and cowcatcher. It then cuts the cab window and,
// if asked, draws the wheels and rods. wheelAngle is in radians, and the save/restore pair leaves
// cr's transform, operator and line settings as they were.
void DrawEngineSide(cairo_t* cr, int which, bool withWheels, double wheelAngle) {
  const EngineGeom g = Geom(which);
  const Livery l = EngineLivery(which);
  const Rgb black = rgb8(30, 30, 34), iron = rgb8(58, 58, 64), steel = rgb8(150, 150, 158);
  cairo_save(cr);
  // This cancels a (256, 251) origin shift such as PaintEngine's, so every EngineGeom value lands
  // on absolute picture pixels.
  cairo_translate(cr, -256, -251);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  // PaintEngine passes false, so its picture has no bell, wheels, rods or crank pins.
  if (withWheels) {
    // The bell hangs behind the body.
    cairo_save(cr);
    // Puts the centre (16, 16) of a 32-px bell frame at (bellX, bellY). Anything drawn later
    // covers the bell.
    cairo_translate(cr, g.bellX - 16, g.bellY - 16);
    cairo_move_to(cr, 9, 23);
    cairo_line_to(cr, 23, 23);
    cairo_line_to(cr, 19, 9);
    cairo_line_to(cr, 13, 9);
    cairo_close_path(cr);
    Src(cr, rgb8(214, 170, 72));
    cairo_fill(cr);
    FillRect(cr, 5, 6, 7, 30, rgb8(90, 80, 60));
    FillRect(cr, 25, 6, 27, 30, rgb8(90, 80, 60));
    FillRect(cr, 5, 6, 27, 8, rgb8(90, 80, 60));
    cairo_restore(cr);
  }

  // Every boiler is 40 px deep; case 1 runs from 141 to 181.
  const double boilerBot = g.boilerTop + 40;
  // Case 1 gives 154. The boiler, valance, bands and hand rail all start from here.
  const double cabFront = g.winX1 + 8;
  // Engine 3 ends at 396, engine 2 at 398, and all others at 406. The smokebox is always 58 px
  // long.
  const double smokeFront = which == 3 ? 396 : (which == 2 ? 398 : 406);
  const double smokeBack = smokeFront - 58;

  // Frame: from the running board down to axle height, behind the wheels.
  FillRect(cr, g.cabRear + 6, g.board, smokeFront - 4, g.axleY + 2, rgb8(36, 36, 40));
  for (int i = 0; i < g.nDrivers; ++i) {
    // Axle boxes and spring hangers show between the spokes.
    FillRect(cr, g.drivers[i] - 6, g.axleY - 7, g.drivers[i] + 6, g.axleY + 7, rgb8(66, 66, 72));
    FillRect(cr, g.drivers[i] - 14, g.axleY - 22, g.drivers[i] + 14, g.axleY - 16,
             rgb8(84, 84, 90));
  }
  // Pilot truck frame.
  FillRect(cr, g.pilots[g.nPilots - 1] - 12, 226, g.pilots[0] + 12, 232, rgb8(44, 44, 48));

  // Ash pan and firebox under the cab front.
  FillRect(cr, g.cabRear + 10, g.board - 4, cabFront + 24, g.board + 18, rgb8(48, 44, 44));

  // Boiler with bands.
  Boiler(cr, cabFront - 6, smokeBack + 2, g.boilerTop, boilerBot, l);
  // The step is (smokeBack − cabFront)/4.2. Case 1 gives 194/4.2 ≈ 46.19 starting at 162, so bands
  // fall at 162, 208.2, 254.4 and 300.6; 346.8 fails x < 342.
  for (double x = cabFront + 8; x < smokeBack - 6; x += (smokeBack - cabFront) / 4.2)
    Band(cr, x, g.boilerTop, boilerBot, l.band);
  // Smokebox: graphite, with a front ring and door.
  Rect(cr, smokeBack, g.boilerTop - 2, smokeFront, boilerBot + 2);
  Shade(cr, g.boilerTop - 2, boilerBot + 2, rgb8(58, 58, 62));
  Band(cr, smokeBack + 1.5, g.boilerTop - 2, boilerBot + 2, rgb8(120, 120, 126));
  Rect(cr, smokeFront - 4, g.boilerTop + 1, smokeFront + 2, boilerBot - 1);
  Src(cr, rgb8(40, 40, 44));
  cairo_fill(cr);
  // Only an index of exactly 4 gets these details, even though other unknown numbers share its
  // default geometry and livery.
  if (which == 4) {
    // The express: gold lining along the boiler and a streamlined smokebox front.
    FillRect(cr, cabFront - 4, g.boilerTop + 5, smokeBack, g.boilerTop + 6.5, l.band);
    FillRect(cr, cabFront - 4, boilerBot - 8, smokeBack, boilerBot - 6.5, l.band);
    cairo_move_to(cr, smokeFront - 2, g.boilerTop - 2);
    cairo_curve_to(cr, smokeFront + 10, g.boilerTop + 6, smokeFront + 10, boilerBot - 6,
                   smokeFront - 2, boilerBot + 2);
    Src(cr, rgb8(30, 30, 34));
    cairo_fill(cr);
  }
  Rivets(cr, smokeBack + 6, smokeFront - 8, g.boilerTop + 4, 7, rgb8(100, 100, 106));

  // Running board with a bright edge, and the valance below it.
  FillRect(cr, g.cabRear, g.board - 3, smokeFront + 4, g.board + 1, rgb8(40, 40, 44));
  // Paints the top 1 px of the 4-px running board as a bright edge.
  FillRect(cr, g.cabRear, g.board - 3, smokeFront + 4, g.board - 2, rgb8(140, 140, 146));
  // The express gets a 2-px band along the whole board. The others get a 4-px livery valance only
  // between the cab front and the smokebox back.
  if (which == 4)
    FillRect(cr, g.cabRear, g.board + 1, smokeFront + 4, g.board + 3, l.band);
  else
    FillRect(cr, cabFront, g.board + 1, smokeBack, g.board + 5, l.main);

  // Steam and sand domes, keeping clear of the bell.
  const double steamX = g.whistleX;
  // The sand dome sits midway between 20 px behind the bell and 30 px ahead of the cab front, plus
  // 8. Case 1 gives (276 + 184)/2 + 8 = 238.
  const double sandX = (g.bellX - 20 + cabFront + 30) / 2 + 8;
  Dome(cr, sandX, g.boilerTop + 1, 24, 22, l, false);
  // The height is the boiler top's distance to the whistle, less 22; case 1 gives 60 − 22 = 38.
  // Engine 3 is the one whose steam dome keeps a livery top instead of a brass one.
  Dome(cr, steamX, g.boilerTop + 1, (g.boilerTop - g.whistleY) - 22, 24, l, which != 3);
  // Whistle on the steam dome: a brass bell-mouthed pipe to the steam origin.
  const double domeTop = g.boilerTop + 1 - ((g.boilerTop - g.whistleY) - 22) * 0.78;
  // domeTop takes 0.78 of the steam dome's height; case 1 gives 142 − 29.64 = 112.36. The brass
  // pipe runs from 8 px below the whistle mouth (89) down to 2 px past that.
  FillRect(cr, steamX - 1.5, g.whistleY + 8, steamX + 1.5, domeTop + 2, rgb8(150, 120, 60));
  Rect(cr, steamX - 3, g.whistleY, steamX + 3, g.whistleY + 10);
  FillGradient(cr, steamX - 3, 0, steamX + 3, 0,
               {{0, rgb8(150, 110, 40)}, {0.4, rgb8(250, 220, 140)}, {1, rgb8(130, 96, 30)}});
  FillRect(cr, steamX - 4, g.whistleY, steamX + 4, g.whistleY + 2, rgb8(200, 160, 70));
  // Safety valves.
  FillRect(cr, steamX - 34, g.boilerTop - 8, steamX - 28, g.boilerTop + 1, rgb8(196, 160, 80));

  // Chimney: balloon stack for the American, straight for the express, capped for the others.
  const double sx = g.stackX;
  const double base = g.boilerTop + 2;
  // Each branch builds its chimney outline and a horizontal pattern across its widest part. The
  // shared stops, fill and destroy follow the branches.
  cairo_pattern_t* metal = nullptr;
  if (which == 1) {
    cairo_move_to(cr, sx - 7, base);
    cairo_line_to(cr, sx - 7, g.stackY + 40);
    cairo_curve_to(cr, sx - 12, g.stackY + 30, sx - 22, g.stackY + 14, sx - 22, g.stackY + 6);
    cairo_line_to(cr, sx - 23, g.stackY);
    cairo_line_to(cr, sx + 23, g.stackY);
    cairo_line_to(cr, sx + 22, g.stackY + 6);
    cairo_curve_to(cr, sx + 22, g.stackY + 14, sx + 12, g.stackY + 30, sx + 7, g.stackY + 40);
    cairo_line_to(cr, sx + 7, base);
    cairo_close_path(cr);
    metal = cairo_pattern_create_linear(sx - 23, 0, sx + 23, 0);
  } else if (which == 4) {
    cairo_move_to(cr, sx - 8, base);
    cairo_line_to(cr, sx - 8, g.stackY + 6);
    cairo_line_to(cr, sx - 11, g.stackY);
    cairo_line_to(cr, sx + 11, g.stackY);
    cairo_line_to(cr, sx + 8, g.stackY + 6);
    cairo_line_to(cr, sx + 8, base);
    cairo_close_path(cr);
    metal = cairo_pattern_create_linear(sx - 11, 0, sx + 11, 0);
  } else {
    cairo_move_to(cr, sx - 8, base);
    cairo_line_to(cr, sx - 9, g.stackY + 10);
    cairo_line_to(cr, sx - 13, g.stackY + 4);
    cairo_line_to(cr, sx - 13, g.stackY);
    cairo_line_to(cr, sx + 13, g.stackY);
    cairo_line_to(cr, sx + 13, g.stackY + 4);
    cairo_line_to(cr, sx + 9, g.stackY + 10);
    cairo_line_to(cr, sx + 8, base);
    cairo_close_path(cr);
    metal = cairo_pattern_create_linear(sx - 13, 0, sx + 13, 0);
  }
  cairo_pattern_add_color_stop_rgb(metal, 0, 0.12, 0.12, 0.13);
  cairo_pattern_add_color_stop_rgb(metal, 0.35, 0.42, 0.42, 0.45);
  cairo_pattern_add_color_stop_rgb(metal, 1, 0.08, 0.08, 0.09);
  cairo_set_source(cr, metal);
  cairo_fill(cr);
  cairo_pattern_destroy(metal);
  // Rim band at the top: the smoke leaves from (stackX, stackY).
  const double rimW = which == 1 ? 24 : (which == 4 ? 12 : 14);
  // rimW is a half-width: the rim runs 3 px down from stackY and is 48 px wide on engine 1, 24 on
  // the express and 28 on the others.
  FillRect(cr, sx - rimW, g.stackY, sx + rimW, g.stackY + 3,
           which == 4 ? l.band : rgb8(80, 80, 86));

  // Headlamp on its bracket: the glass at the beam apex.
  FillRect(cr, g.lampX - 14, g.lampY + 12, g.lampX - 8, g.boilerTop + 1, rgb8(40, 40, 44));
  // The housing sits 2 to 24 px behind lampX and 12 px either side of lampY. The bracket drops
  // from 12 px below it to the boiler top.
  RoundRect(cr, g.lampX - 24, g.lampY - 12, 22, 24, 2);
  Src(cr, which == 4 ? rgb8(40, 40, 44) : rgb8(70, 70, 76));
  cairo_fill(cr);
  FillRect(cr, g.lampX - 26, g.lampY - 15, g.lampX, g.lampY - 11, l.band);
  FillRect(cr, g.lampX - 20, g.lampY - 19, g.lampX - 14, g.lampY - 15, rgb8(50, 50, 54));
  Disc(cr, g.lampX - 2, g.lampY, 8, l.band);
  cairo_arc(cr, g.lampX - 1, g.lampY, 6, 0, 2 * kPi);
  cairo_pattern_t* glass =
      cairo_pattern_create_radial(g.lampX - 2, g.lampY - 2, 1, g.lampX, g.lampY, 6);
  cairo_pattern_add_color_stop_rgb(glass, 0, 1, 1, 0.92);
  cairo_pattern_add_color_stop_rgb(glass, 1, 0.7, 0.66, 0.45);
  cairo_set_source(cr, glass);
  cairo_fill(cr);
  cairo_pattern_destroy(glass);

  // Cylinder with steam chest, and the crosshead guides back to the travel.
  const double cylMid = (g.cylTop + g.cylBot) / 2;
  // The steam chest sits on the cylinder's top edge, 14 px tall, capped by a livery band strip.
  FillRect(cr, g.cyl0 + 4, g.cylTop - 14, g.cyl1 - 4, g.cylTop + 2, Scale(l.main, 0.75));
  FillRect(cr, g.cyl0 + 2, g.cylTop - 16, g.cyl1 - 2, g.cylTop - 13, l.band);
  RoundRect(cr, g.cyl0, g.cylTop, g.cyl1 - g.cyl0, g.cylBot - g.cylTop, 4);
  Shade(cr, g.cylTop, g.cylBot, which == 4 ? rgb8(48, 48, 54) : l.main);
  Band(cr, g.cyl0 + 3, g.cylTop, g.cylBot, l.band);
  Band(cr, g.cyl1 - 3, g.cylTop, g.cylBot, l.band);
  FillRect(cr, g.cyl1 - 1, cylMid - 5, g.cyl1 + 3, cylMid + 5, rgb8(70, 70, 76));
  // Saddle up to the smokebox.
  FillRect(cr, g.cyl0 + 8, boilerBot - 2, g.cyl1 - 10, g.cylTop - 14, rgb8(44, 44, 48));
  // Guides: two bars above and below the crosshead line.
  FillRect(cr, g.guide0, g.axleY - 7, g.guide1, g.axleY - 4.5, steel);
  // The bars sit 4.5 to 7 px either side of the axle line. This leaves a 9-px channel that the
  // crosshead block, 4.5 px each side, exactly fills.
  FillRect(cr, g.guide0, g.axleY + 4.5, g.guide1, g.axleY + 7, steel);
  FillRect(cr, g.guide0 - 3, g.axleY - 12, g.guide0, g.axleY + 10, iron);
  // Piston-rod gland.
  FillRect(cr, g.cyl0 - 3, g.axleY - 3, g.cyl0 + 1, g.axleY + 3, rgb8(120, 120, 126));

  // Cab: livery sides, roof with overhang, window hole cut later.
  const double cabTop = 104;
  // Every engine's cab top is at 104. The rear 20 px drops 24 px below the running board while the
  // rest stops at the board.
  cairo_move_to(cr, g.cabRear, g.board + 24);
  cairo_line_to(cr, g.cabRear, cabTop);
  cairo_line_to(cr, cabFront, cabTop);
  cairo_line_to(cr, cabFront, g.board);
  cairo_line_to(cr, g.cabRear + 20, g.board);
  cairo_line_to(cr, g.cabRear + 20, g.board + 24);
  cairo_close_path(cr);
  FillGradient(cr, g.cabRear, 0, cabFront, 0,
               {{0, Scale(l.main, 0.7)},
                {0.3, Mix(l.main, rgb8(255, 255, 255), 0.12)},
                {1, Scale(l.main, 0.8)}});
  // Panel lining.
  Rect(cr, g.cabRear + 5, g.winY1 + 8, cabFront - 5, g.board - 5);
  Src(cr, l.band);
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  // Roof.
  cairo_move_to(cr, g.cabRear - 6, cabTop + 2);
  // The roof overhangs 6 px at each end, with a shallow curve rising 8 px above its eaves.
  cairo_curve_to(cr, g.cabRear + 10, cabTop - 6, cabFront - 10, cabTop - 6, cabFront + 6,
                 cabTop + 2);
  cairo_line_to(cr, cabFront + 6, cabTop + 5);
  cairo_line_to(cr, g.cabRear - 6, cabTop + 5);
  cairo_close_path(cr);
  Src(cr, rgb8(36, 36, 40));
  cairo_fill(cr);
  FillRect(cr, g.cabRear - 6, cabTop + 4, cabFront + 6, cabTop + 6, Scale(l.band, 0.8));
  // Window frame around the hole.
  RoundRect(cr, g.winX0 + 3, g.winY0 + 1, g.winX1 - g.winX0 - 6, g.winY1 - g.winY0 - 2, 4);
  // The frame is inset 3 px sideways and 1 px vertically from the window box. The hole cut later
  // is inset further, so a 4-px and 3-px border of frame shows.
  Src(cr, Scale(l.dark, 0.9));
  cairo_fill(cr);
  // Hand rail along the boiler, emblem plate on the cab.
  FillRect(cr, cabFront, g.boilerTop + 12, smokeBack, g.boilerTop + 13.5, rgb8(200, 200, 206));
  // A 28×12 plate centred across the cab, 14 px below the window. The emblem at radius 4 sits at
  // its centre.
  RoundRect(cr, (g.cabRear + cabFront) / 2 - 14, g.winY1 + 14, 28, 12, 3);
  Src(cr, l.band);
  cairo_fill(cr);
  WingedWheel(cr, (g.cabRear + cabFront) / 2, g.winY1 + 20, 4, rgb8(40, 30, 10));

  // Buffer beams: rear under the cab, front ahead of the cylinders.
  const double rb0 = which == 3 ? 64 : 76, rb1 = rb0 + 8;
  // The rear beam is at 64-72 for engine 3 and 76-84 otherwise. The front beam is fixed at 405-416
  // for all engines. The express has dark beams; the rest are red.
  FillRect(cr, rb0, 196, rb1, 221, which == 4 ? rgb8(40, 40, 44) : rgb8(170, 30, 26));
  FillRect(cr, 405, 196, 416, 221, which == 4 ? rgb8(40, 40, 44) : rgb8(170, 30, 26));
  FillRect(cr, 405, 196, 416, 198, l.band);
  FillRect(cr, 414, 207, 422, 215, rgb8(60, 60, 64));  // coupler knuckle
  // Step and footplate under the cab.
  FillRect(cr, rb1, g.board + 22, rb1 + 12, g.board + 25, rgb8(60, 60, 64));

  // Cowcatcher: sloping slats from the beam to the tip at (452, 249).
  cairo_move_to(cr, 392, 221);
  cairo_line_to(cr, 418, 221);
  cairo_line_to(cr, 452, 249);
  cairo_line_to(cr, 392, 249);
  cairo_close_path(cr);
  Src(cr, rgb8(50, 50, 54));
  cairo_fill(cr);
  // t takes the values 0.1, 0.24, … 0.94, giving seven slats. Each runs from the beam edge (x =
  // 392 + 26t) to the sloping lower edge at 392 + 60t + 3, so the slats fan out toward the tip.
  for (double t = 0.1; t < 1.0; t += 0.14) {
    const double x = 392 + 26 * t;
    cairo_move_to(cr, x, 222);
    cairo_line_to(cr, 392 + (452 - 392) * t + 3, 248.5);
  }
  cairo_set_line_width(cr, 2.2);
  Src(cr, which == 4 ? l.band : rgb8(150, 150, 156));
  cairo_stroke(cr);
  FillRect(cr, 392, 247, 452, 249, rgb8(70, 70, 74));
  FillRect(cr, 392, 221, 419, 223, rgb8(70, 70, 74));
  // Empties the path so the CLEAR fill below removes only the window rectangle.
  cairo_new_path(cr);

  // Cut the cab window (a real hole).
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // CLEAR sets these pixels fully transparent. The hole is 14 px narrower and 8 px shorter than
  // the window box.
  cairo_rectangle(cr, g.winX0 + 7, g.winY0 + 4, g.winX1 - g.winX0 - 14, g.winY1 - g.winY0 - 8);
  cairo_fill(cr);
  // Restores normal compositing for the window bar and everything drawn after it.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Window bar.
  FillRect(cr, (g.winX0 + g.winX1) / 2 - 1.5, g.winY0 + 4, (g.winX0 + g.winX1) / 2 + 1.5,
           g.winY1 - 4, Scale(l.dark, 0.9));

  if (withWheels) {
    const double ws = g.wheelScale;
    // The flange radius lies 45% of the way back from outer toward tread; case 1 gives 44.8 −
    // 9.3×0.45 = 40.615.
    const double r = g.tread, rf = g.outer - (g.outer - g.tread) * 0.45;
    // Pilot wheels have fixed radii and a fixed axle height of 236.5, whatever the engine, and
    // turn three times as fast as the drivers.
    for (int k = 0; k < g.nPilots; ++k)
      SpokedWheel(cr, g.pilots[k], 236.5, 14.5, 16, 9, wheelAngle * 3, rgb8(150, 150, 156),
                  rgb8(56, 56, 62), false, 0);
    for (int i = 0; i < g.nDrivers; ++i)
      SpokedWheel(cr, g.drivers[i], g.axleY, r, rf, 14, wheelAngle, rgb8(170, 170, 176),
                  which == 4 ? rgb8(40, 40, 44) : l.main, true, g.crank);
    (void)ws;
    // Coupling and main rods.
    const double ca = std::cos(wheelAngle), sa = std::sin(wheelAngle);
    // This reproduces SpokedWheel's crank boss at (0, crank) rotated by wheelAngle. At angle 0 the
    // pin is straight below the axle; at π/2 it is crank px toward −x.
    auto pin = [&](double cx) {
      return std::pair<double, double>(cx - g.crank * sa, g.axleY + g.crank * ca);
    };
    const Rgb rod = which == 1   ? rgb8(120, 30, 26)
                    : which == 2 ? rgb8(30, 80, 40)
                    : which == 3 ? rgb8(30, 50, 110)
                                 : rgb8(20, 20, 22);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 5);
    Src(cr, rod);
    // All drivers share phase and axle height, so the coupling rod from the first pin to the last
    // passes through every other driver's pin.
    auto p0 = pin(g.drivers[0]);
    auto pl = pin(g.drivers[g.nDrivers - 1]);
    cairo_move_to(cr, p0.first, p0.second);
    cairo_line_to(cr, pl.first, pl.second);
    cairo_stroke(cr);
    auto pm = pin(g.drivers[g.mainDriver]);
    // The crosshead swings between guide0+4 and guide1−12, driven by the cosine of the angle plus
    // 0.3. Case 1 gives 266 to 303, and about 302.2 at angle 0.
    const double cross =
        g.guide0 + 4 + (g.guide1 - g.guide0 - 16) * (0.5 + 0.5 * std::cos(wheelAngle + 0.3));
    cairo_move_to(cr, pm.first, pm.second);
    cairo_line_to(cr, cross, g.axleY);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    FillRect(cr, cross - 5, g.axleY - 4.5, cross + 5, g.axleY + 4.5, rgb8(160, 160, 168));
    // The pins are drawn last so they sit on top of both rods.
    for (int i = 0; i < g.nDrivers; ++i) {
      auto p = pin(g.drivers[i]);
      Disc(cr, p.first, p.second, 3, rgb8(230, 200, 60));
    }
  }
  (void)black;
  cairo_restore(cr);
}

// e.index picks the engine. An index of 0 or 5 would still get the default geometry and livery but
// none of the details that test for exactly 4.
Raster PaintEngine(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  // Moves the origin to (256, 251) for DrawEngineSide, which takes that offset straight back off.
  cairo_translate(cr, 256, 251);
  DrawEngineSide(cr, e.index, false, 0);
  Raster r = c.raster();
  // Rows below the rail stay clear.
  for (int y = 252; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) r.at(x, y)[3] = 0;
  return r;
}

Raster PaintWheel(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  // "Cons" is tested first for sizes and spoke count. A name with neither substring gets the sizes
  // of the "WheelAmer" picture.
  const bool cons = std::strstr(e.name, "Cons") != nullptr;
  const bool exp = std::strstr(e.name, "Exp2") != nullptr;
  // Multiplied by a Geom wheelScale, these come close to that engine's values. 50.6 × 0.7 ≈ 35.4
  // and 29.6 × 0.7 ≈ 20.7 sit beside case 1's tread 35.5 and crank 20.625, and 47.1 × 0.51 ≈ 24.0
  // sits beside case 3's tread 24.
  const double tread = cons ? 47.1 : (exp ? 50.7 : 50.6);
  const double crank = cons ? 27.0 : (exp ? 29.5 : 29.6);
  const Rgb body = exp ? rgb8(52, 52, 58) : rgb8(92, 90, 92);
  // At angle 0 the crank boss lies straight below the centre (64, 64). The flange reaches 3.6 px
  // past the tread.
  SpokedWheel(c.cr(), 64, 64, tread, tread + 3.6, cons ? 14 : 16, 0, rgb8(176, 176, 182), body,
              true, crank);
  return c.raster();
}

Raster PaintPilotWheel(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  // The same radii, spoke count and no-crank setting as the pilot wheels in DrawEngineSide,
  // centred at (16, 16).
  SpokedWheel(c.cr(), 16, 16, 14.5, 16, 9, 0, rgb8(170, 170, 176), rgb8(86, 86, 90), false, 0);
  return c.raster();
}

Raster PaintBells(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  // One swing angle in degrees per 32-px frame, left to right, with the centre frame hanging
  // straight.
  const double angles[5] = {-24, -12, 0, 12, 24};
  for (int k = 0; k < 5; ++k) {
    cairo_save(cr);
    cairo_translate(cr, k * 32, 0);
    cairo_rectangle(cr, 0, 0, 32, 32);
    // The clip stops a swung bell from spilling into a neighbouring frame. The cairo_restore at
    // the loop's end removes the clip and the translation.
    cairo_clip(cr);
    // Yoke: two uprights and a crossbar.
    FillRect(cr, 4, 6, 7, 32, rgb8(70, 60, 44));
    FillRect(cr, 25, 6, 28, 32, rgb8(70, 60, 44));
    FillRect(cr, 4, 5, 28, 8, rgb8(90, 76, 50));
    // (16, 7) is the pivot on the crossbar. The bell outline is built around it after the
    // rotation.
    cairo_translate(cr, 16, 7);
    cairo_rotate(cr, angles[k] * kPi / 180);
    cairo_move_to(cr, -2, 1);
    cairo_curve_to(cr, -5, 2, -5, 8, -5.5, 11);
    cairo_curve_to(cr, -6, 14, -7, 15, -7.5, 16);
    cairo_line_to(cr, 7.5, 16);
    cairo_curve_to(cr, 7, 15, 6, 14, 5.5, 11);
    cairo_curve_to(cr, 5, 8, 5, 2, 2, 1);
    cairo_close_path(cr);
    FillGradient(cr, -7.5, 0, 7.5, 0,
                 {{0, rgb8(130, 90, 24)},
                  {0.35, rgb8(255, 226, 130)},
                  {0.6, rgb8(214, 164, 60)},
                  {1, rgb8(110, 74, 20)}});
    FillRect(cr, -8, 15, 8, 17, rgb8(170, 120, 40));
    Disc(cr, 0, 0, 2.2, rgb8(60, 50, 40));
    cairo_restore(cr);
  }
  return c.raster();
}

namespace {
// A red beam is used only when the main red channel exceeds 0.3. Of the four liveries only 1
// passes (178/255 ≈ 0.70); the others stay below 0.16 and get the dark beam.
Rgb which_beam(const Livery& l) {
  return l.main.r > 0.3 ? rgb8(150, 30, 26) : rgb8(40, 40, 44);
}
// The first matching substring wins: "Amr" gives 1, "Mog" 2 and "Con" 3. Anything else gets the
// default livery.
Livery TenderLivery(const char* name) {
  if (std::strstr(name, "Amr")) return EngineLivery(1);
  if (std::strstr(name, "Mog")) return EngineLivery(2);
  if (std::strstr(name, "Con")) return EngineLivery(3);
  return EngineLivery(4);
}
}  // namespace

// Drawn straight in picture pixels with no origin shift. The truck wheels have radius 15 on axle
// row 107.
Raster PaintTender(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  const Livery l = TenderLivery(e.name);
  // Frame and trucks.
  FillRect(cr, 96, 88, 418, 97, rgb8(36, 36, 40));
  Truck(cr, 124, 168, 107, 15);
  Truck(cr, 344, 388, 107, 15);
  // Tank body, top at py 26 over the coal space.
  Rect(cr, 98, 26, 418, 90);
  // Three stops light the top edge and darken the lower part of the tank to 62%.
  FillGradient(
      cr, 0, 26, 0, 90,
      {{0, Mix(l.main, rgb8(255, 255, 255), 0.18)}, {0.3, l.main}, {1, Scale(l.main, 0.62)}});
  // Flared coal board with a beaded edge along the top.
  FillRect(cr, 182, 22, 418, 28, Scale(l.main, 0.85));
  FillRect(cr, 182, 21, 418, 23, l.band);
  FillRect(cr, 98, 24, 182, 27, Scale(l.main, 0.7));
  // Lining panel with the emblem between two lines.
  Rect(cr, 106, 36, 410, 82);
  Src(cr, l.band);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  Rect(cr, 110, 40, 406, 78);
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);
  // The emblem is centred on the panel at radius 12. The two lining stubs start 44 px either side
  // of its centre.
  WingedWheel(cr, 258, 60, 12, l.band);
  FillRect(cr, 126, 59.5, 214, 61, l.band);
  FillRect(cr, 302, 59.5, 390, 61, l.band);
  // Water filler hatch at the rear end.
  FillRect(cr, 118, 16, 146, 26, rgb8(50, 50, 54));
  FillRect(cr, 114, 14, 150, 17, rgb8(80, 80, 86));
  // Two rows of 40 rivets each, near the top and bottom of the tank.
  Rivets(cr, 102, 414, 30, 8, Scale(l.main, 0.6));
  Rivets(cr, 102, 414, 86, 8, Scale(l.main, 0.5));
  // Rear buffer beam with the coupler.
  FillRect(cr, 90, 72, 100, 92, which_beam(l));
  FillRect(cr, 84, 78, 92, 86, rgb8(60, 60, 64));
  // Tail lamp brackets at both ends.
  for (double x : {94.0, 418.0}) FillRect(cr, x - 3, 45, x + 3, 49, rgb8(40, 40, 44));
  // Steps and hand rails.
  FillRect(cr, 404, 90, 418, 93, rgb8(60, 60, 64));
  FillRect(cr, 414, 30, 416, 86, rgb8(190, 190, 196));
  FillRect(cr, 100, 30, 102, 86, rgb8(190, 190, 196));
  return c.raster();
}

Raster PaintCoal(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  Rng rng(e.name);
  Noise n(7);
  // The heap silhouette: high over 40-150, down to row 34 at both ends.
  auto top = [&](double x) {
    // t falls from 34 to 4 over x 0-40, holds at 4 until 150, then returns to 34 by x 192. Noise
    // adds up to ±2.5.
    double t;
    if (x < 40)
      t = 34 - 30 * Smooth(0, 40, x);
    else if (x > 150)
      t = 4 + 30 * Smooth(150, 192, x);
    else
      t = 4;
    return t + (n.at(x * 0.15, 0) - 0.5) * 5;
  };
  cairo_move_to(cr, 0, 48);
  // The outline is traced one point per column from the bottom-left corner at row 48.
  for (int x = 0; x <= 192; ++x) cairo_line_to(cr, x, std::max(0.0, top(x)));
  cairo_line_to(cr, 192, 48);
  cairo_close_path(cr);
  Src(cr, rgb8(22, 22, 26));
  cairo_fill(cr);
  // Lumps with grey-blue glints.
  for (int k = 0; k < 520; ++k) {
    const double x = rng.range(0, 192), y = rng.range(0, 48);
    // Draws landing less than 1.5 px below the outline are dropped, so fewer than 520 lumps get
    // drawn.
    if (y < top(x) + 1.5) continue;
    const double r = rng.range(1.2, 3.4);
    cairo_move_to(cr, x - r, y);
    cairo_line_to(cr, x - r * 0.3, y - r);
    cairo_line_to(cr, x + r, y - r * 0.4);
    cairo_line_to(cr, x + r * 0.6, y + r * 0.8);
    cairo_close_path(cr);
    const double v = rng.range(0.07, 0.2);
    cairo_set_source_rgb(cr, v, v, v * 1.15);
    cairo_fill(cr);
    cairo_move_to(cr, x - r * 0.5, y - r * 0.45);
    cairo_line_to(cr, x + r * 0.5, y - r * 0.35);
    cairo_set_line_width(cr, 0.8);
    cairo_set_source_rgba(cr, 0.55, 0.6, 0.72, rng.range(0.3, 0.8));
    cairo_stroke(cr);
  }
  // After CutAlpha with 20, every pixel that still has any alpha is set fully opaque, leaving only
  // fully transparent and fully opaque pixels.
  Raster r = CutAlpha(c.raster(), 20);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      if (r.at(x, y)[3]) r.at(x, y)[3] = 255;
  return r;
}

namespace {

// The colours fill the body, shadows, lettering and trim, and the roof. The three flags choose the
// window layout, the door, the lettering placement and the trim stripes.
struct CarStyle {
  Rgb body, dark, trim, roof;
  bool baggage, mail, express;
  double lampX;  // X of the tail lamp brackets
  const char* lettering;
};

// Defaults come first, then substring overrides in order, each later match overwriting earlier
// colours. A name holding both "Mail" and "Exp" ends with express colours and "EXPRESS", but mail
// still true.
CarStyle CoachStyle(const char* name) {
  CarStyle s{rgb8(150, 30, 34),
             rgb8(80, 14, 16),
             rgb8(220, 180, 90),
             rgb8(70, 66, 64),
             false,
             false,
             false,
             232,
             "LARKHAVEN"};
  // The brackets sit at 256 ± lampX, so "Red" moves them from 24/488 to 18/494.
  if (std::strstr(name, "Red")) s.lampX = 238;
  if (std::strstr(name, "Yel"))
    s.body = rgb8(196, 150, 40), s.dark = rgb8(120, 86, 16), s.trim = rgb8(90, 40, 20);
  if (std::strstr(name, "Grn"))
    s.body = rgb8(92, 112, 50), s.dark = rgb8(50, 62, 24), s.trim = rgb8(220, 196, 110);
  if (std::strstr(name, "Bag")) s.baggage = true, s.lettering = "BAGGAGE";
  if (std::strstr(name, "Mail")) {
    s.mail = true;
    s.body = rgb8(44, 74, 126), s.dark = rgb8(20, 36, 70), s.trim = rgb8(236, 206, 110);
    s.lettering = "U.S. MAIL";
  }
  if (std::strstr(name, "Exp")) {
    s.express = true;
    s.body = rgb8(36, 34, 38), s.dark = rgb8(14, 14, 16), s.trim = rgb8(222, 178, 70),
    s.roof = rgb8(30, 30, 32);
    s.lettering = "EXPRESS";
  }
  return s;
}

}  // namespace

// Draws the coach's parts, then cuts the window holes, the mail doorway and the sash bars last.
// The save/restore keeps the transform and operator changes local.
void DrawCoachSide(cairo_t* cr, const char* name) {
  const CarStyle s = CoachStyle(name);
  cairo_save(cr);
  // Cancels PaintCoach's (256, 250) shift, so the coordinates below are picture pixels.
  cairo_translate(cr, -256, -250);
  // Underframe, truss rods, trucks.
  FillRect(cr, 22, 220, 490, 228, rgb8(36, 36, 40));
  // The truss rods dip from the underframe to row 238 between the trucks.
  cairo_move_to(cr, 140, 226);
  cairo_line_to(cr, 190, 238);
  cairo_line_to(cr, 322, 238);
  cairo_line_to(cr, 372, 226);
  cairo_set_line_width(cr, 1.5);
  Src(cr, rgb8(50, 50, 54));
  cairo_stroke(cr);
  FillRect(cr, 230, 226, 282, 236, rgb8(44, 44, 48));  // battery box
  // Each truck has a 48-px wheelbase, centred at x 81 and x 431.
  Truck(cr, 57, 105, 234, 16);
  Truck(cr, 407, 455, 234, 16);
  // End platforms and steps.
  for (double x0 : {4.0, 494.0}) {
    FillRect(cr, x0, 214, x0 + 14, 220, rgb8(50, 50, 54));
    FillRect(cr, x0 + 2, 226, x0 + 12, 229, rgb8(60, 60, 64));
  }
  // Body sides, px 18-494 and py 110-222 inclusive.
  Rect(cr, 18, 110, 495, 223);
  // Rect runs to 495 and 223 so that columns up to 494 and rows up to 222 are covered.
  FillGradient(cr, 0, 110, 0, 223,
               {{0, Scale(s.body, 0.8)},
                {0.08, Mix(s.body, rgb8(255, 255, 255), 0.12)},
                {0.5, s.body},
                {1, Scale(s.body, 0.7)}});
  // Tongue-and-groove below the belt rail.
  for (double x = 22; x < 492; x += 6) FillRect(cr, x, 170, x + 0.8, 218, Scale(s.body, 0.82));
  FillRect(cr, 18, 164, 494, 170, Scale(s.body, 0.7));   // belt rail
  FillRect(cr, 18, 216, 494, 222, Scale(s.body, 0.55));  // sill
  FillRect(cr, 18, 110, 494, 116, Scale(s.body, 0.75));  // letter board edge
  // Thin trim stripes along the belt rail, the sill and the letter board, only on express and mail
  // cars.
  if (s.express || s.mail) {
    FillRect(cr, 18, 166, 494, 167.5, s.trim);
    FillRect(cr, 18, 218, 494, 219.5, s.trim);
    FillRect(cr, 18, 112, 494, 113.5, s.trim);
  }
  // Roof: arched with a clerestory.
  cairo_move_to(cr, 12, 112);
  // The main roof curves from 12 to 90 and from 422 to 500, closing back along row 112. The
  // clerestory at 70-442, rows 80-97, goes on top with 15 vents at 24-px pitch from 84 to 420.
  cairo_curve_to(cr, 30, 98, 60, 96, 90, 96);
  cairo_line_to(cr, 422, 96);
  cairo_curve_to(cr, 452, 96, 482, 98, 500, 112);
  cairo_close_path(cr);
  Src(cr, s.roof);
  cairo_fill(cr);
  Rect(cr, 70, 80, 442, 97);
  FillGradient(cr, 0, 80, 0, 97, {{0, Scale(s.roof, 1.3)}, {1, Scale(s.roof, 0.8)}});
  for (double x = 84; x < 440; x += 24)
    FillRect(cr, x, 84, x + 12, 92, s.express ? rgb8(70, 60, 40) : rgb8(40, 40, 44));
  cairo_move_to(cr, 60, 80);
  cairo_line_to(cr, 452, 80);
  cairo_line_to(cr, 446, 78);
  cairo_line_to(cr, 66, 78);
  cairo_close_path(cr);
  Src(cr, Scale(s.roof, 0.7));
  cairo_fill(cr);
  // Lettering on the lower panels.
  SetSerifFont(cr, 19);
  Src(cr, s.trim);
  // Baggage lettering appears twice, either side of the door; mail appears once, right of its
  // door; all others appear centred.
  if (s.baggage) {
    Text(cr, s.lettering, 112, 200, Align::Centre);
    Text(cr, s.lettering, 400, 200, Align::Centre);
  } else if (s.mail) {
    Text(cr, s.lettering, 372, 200, Align::Centre);
  } else {
    Text(cr, s.lettering, 256, 200, Align::Centre);
  }

  // Windows: frames, then holes. Holes only inside px 66-446, py 128-160.
  std::vector<std::pair<int, int>> wins;  // x0, x1
  if (s.baggage) {
    wins = {{76, 98}, {108, 130}, {382, 404}, {414, 436}};
  } else if (s.mail) {
    // A 36-px pitch for 22-px windows, stopping where the next would pass 216 or 442. This gives
    // x0 at 72, 108, 144 and 180, and at 300, 336, 372 and 408.
    for (int x = 72; x + 22 <= 216; x += 36) wins.push_back({x, x + 22});
    for (int x = 300; x + 22 <= 442; x += 36) wins.push_back({x, x + 22});
  } else {
    // Twelve windows at a 31-px pitch run from 72-94 to 413-435.
    for (int k = 0; k < 12; ++k) {
      const int x = 72 + k * 31;
      wins.push_back({x, x + 22});
    }
  }
  for (auto [x0, x1] : wins) {
    // The trim frame reaches 4 px past each window edge, rows 124-166. A dark panel inset 1.5 px
    // fills it.
    RoundRect(cr, x0 - 4, 124, x1 - x0 + 8, 42, 3);
    Src(cr, s.trim);
    cairo_fill(cr);
    RoundRect(cr, x0 - 2.5, 125.5, x1 - x0 + 5, 39, 2);
    Src(cr, s.dark);
    cairo_fill(cr);
  }
  // The baggage door gets no hole, so the car is opaque between its window pairs.
  if (s.baggage) {
    // The large sliding baggage door (closed, no hole) with its rail.
    FillRect(cr, 196, 118, 316, 216, Scale(s.body, 0.9));
    for (double x = 200; x < 314; x += 8) FillRect(cr, x, 122, x + 1, 212, Scale(s.body, 0.7));
    Rect(cr, 196.5, 118.5, 315.5, 215.5);
    Src(cr, s.dark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, 198, 120);
    cairo_line_to(cr, 314, 214);
    cairo_move_to(cr, 314, 120);
    cairo_line_to(cr, 198, 214);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    FillRect(cr, 186, 114, 326, 117, rgb8(50, 50, 54));
    FillRect(cr, 300, 160, 306, 172, rgb8(180, 180, 186));
  }
  if (s.mail) {
    // Door frame and rail around the doorway.
    FillRect(cr, 225, 115, 287, 207, s.trim);
    FillRect(cr, 228, 118, 284, 204, s.dark);
    FillRect(cr, 200, 112, 330, 115, rgb8(50, 50, 54));
    // Mail catcher arm beside the door.
    FillRect(cr, 296, 130, 299, 196, rgb8(60, 60, 64));
    FillRect(cr, 292, 134, 304, 137, rgb8(60, 60, 64));
    FillRect(cr, 292, 188, 304, 191, rgb8(60, 60, 64));
    SetFont(cr, true, 13);
    Src(cr, s.trim);
    Text(cr, "RAILWAY POST OFFICE", 140, 196, Align::Centre);
  }
  // Tail-lamp brackets at both ends.
  for (double x : {256 - s.lampX, 256 + s.lampX}) {
    FillRect(cr, x - 3, 173, x + 3, 177, rgb8(40, 40, 44));
    FillRect(cr, x - 1, 177, x + 1, 182, rgb8(40, 40, 44));
  }
  // Vestibule ends.
  FillRect(cr, 14, 118, 20, 218, Scale(s.body, 0.5));
  FillRect(cr, 492, 118, 498, 218, Scale(s.body, 0.5));
  FillRect(cr, 6, 196, 16, 224, rgb8(44, 44, 48));
  FillRect(cr, 496, 196, 506, 224, rgb8(44, 44, 48));

  // Cut the holes.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // Each hole spans the window's exact width over rows 130-158, inside its dark panel. Cutting
  // after everything else is painted means only the sash bars can paint into the holes afterward.
  for (auto [x0, x1] : wins) {
    cairo_rectangle(cr, x0, 130, x1 - x0, 28);
    cairo_fill(cr);
  }
  // The doorway hole, 50×80, lies within the dark door panel at 228-284.
  if (s.mail) {
    cairo_rectangle(cr, 231, 121, 50, 80);
    cairo_fill(cr);
  }
  // Restores normal compositing for the sash bars.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Sash bars across the window holes.
  if (!s.mail)
    for (auto [x0, x1] : wins) FillRect(cr, x0, 141, x1, 143, s.dark);
  cairo_restore(cr);
}

Raster PaintCoach(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  // Shifts the origin for DrawCoachSide, which undoes it.
  cairo_translate(c.cr(), 256, 250);
  DrawCoachSide(c.cr(), e.name);
  return c.raster();
}

Raster PaintFreight(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  Rng rng(e.name);
  // "Box" is tested before "Tank", so a name with both draws a boxcar. A name with neither draws a
  // gondola.
  const bool box = std::strstr(e.name, "Box") != nullptr;
  const bool tank = std::strstr(e.name, "Tank") != nullptr;
  // Underframe and trucks, common to all three.
  FillRect(cr, 36, 214, 476, 224, rgb8(40, 36, 34));
  Truck(cr, 84, 128, 234, 16);
  Truck(cr, 384, 428, 234, 16);
  for (double x : {30.0, 472.0}) FillRect(cr, x, 204, x + 10, 222, rgb8(44, 44, 48));
  for (double x : {256 - 210.0, 256 + 210.0})
    FillRect(cr, x - 3, 173, x + 3, 177, rgb8(40, 40, 44));
  if (box) {
    const Rgb oxide = rgb8(150, 64, 40);
    Rect(cr, 40, 100, 472, 222);
    FillGradient(cr, 0, 100, 0, 222,
                 {{0, Mix(oxide, rgb8(255, 255, 255), 0.1)}, {1, Scale(oxide, 0.72)}});
    for (double x = 44; x < 470; x += 7) FillRect(cr, x, 104, x + 0.9, 218, Scale(oxide, 0.8));
    // Z-bracing and the end posts.
    for (double x0 : {40.0, 332.0}) {
      // Each of the two bracing panels has a 5-px post at x0 and a 4-px diagonal running from
      // (x0+6, 218) up to (x0+134, 104).
      FillRect(cr, x0, 100, x0 + 5, 222, Scale(oxide, 0.6));
      cairo_move_to(cr, x0 + 6, 218);
      cairo_line_to(cr, x0 + 134, 104);
      cairo_set_line_width(cr, 4);
      Src(cr, Scale(oxide, 0.6));
      cairo_stroke(cr);
    }
    FillRect(cr, 467, 100, 472, 222, Scale(oxide, 0.6));
    // Sliding door.
    FillRect(cr, 206, 108, 306, 216, Scale(oxide, 0.92));
    for (double x = 210; x < 304; x += 9) FillRect(cr, x, 110, x + 1, 214, Scale(oxide, 0.7));
    Rect(cr, 206.5, 108.5, 305.5, 215.5);
    Src(cr, rgb8(60, 30, 20));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    FillRect(cr, 196, 104, 316, 107, rgb8(50, 50, 54));
    FillRect(cr, 196, 216, 316, 219, rgb8(50, 50, 54));
    FillRect(cr, 290, 156, 296, 168, rgb8(70, 70, 74));
    // Roof edge and running board.
    FillRect(cr, 36, 94, 476, 101, rgb8(90, 84, 80));
    FillRect(cr, 120, 90, 392, 94, rgb8(110, 96, 80));
    SetFont(cr, true, 14);
    Src(cr, rgb8(235, 230, 220));
    Text(cr, "L.R. 40271", 120, 140, Align::Centre);
    Text(cr, "CAPY 60000", 120, 158, Align::Centre);
    Text(cr, "LARKHAVEN", 392, 150, Align::Centre);
  } else if (tank) {
    // Cradle and walkway.
    FillRect(cr, 40, 206, 472, 214, rgb8(40, 40, 44));
    FillRect(cr, 36, 170, 476, 173, rgb8(70, 70, 74));
    for (double x = 48; x < 470; x += 24) FillRect(cr, x, 170, x + 2, 208, rgb8(50, 50, 54));
    // The tank: a black cylinder with end caps and bands, dome on top.
    RoundRect(cr, 44, 120, 424, 90, 40);
    // Radius 40 on a 90-px-tall shape makes the tank ends almost semicircular. The hi and lo
    // passed here equal Shade's defaults.
    Shade(cr, 120, 210, rgb8(40, 40, 44), 1.45, 0.45);
    for (double x : {150.0, 256.0, 362.0}) Band(cr, x, 121, 209, rgb8(60, 60, 64));
    cairo_move_to(cr, 232, 122);
    cairo_line_to(cr, 234, 104);
    cairo_curve_to(cr, 240, 99, 272, 99, 278, 104);
    cairo_line_to(cr, 280, 122);
    cairo_close_path(cr);
    FillGradient(cr, 232, 0, 280, 0,
                 {{0, rgb8(20, 20, 24)}, {0.35, rgb8(90, 90, 96)}, {1, rgb8(16, 16, 18)}});
    FillRect(cr, 228, 100, 284, 104, rgb8(60, 60, 64));
    // Hand rail around the tank.
    FillRect(cr, 60, 150, 452, 151.5, rgb8(150, 150, 156));
    SetFont(cr, true, 16);
    Src(cr, rgb8(230, 230, 230));
    Text(cr, "LARKHAVEN OIL CO.", 256, 176 - 20, Align::Centre);
    SetFont(cr, true, 11);
    Text(cr, "CAPY 8000 GALS", 256, 192, Align::Centre);
  } else {
    // Gondola: low sides with a heaped coal load above.
    Noise n(3);
    cairo_move_to(cr, 48, 172);
    for (int x = 48; x <= 464; x += 2) {
      // The sine peaks at 24 above the sides at x 256, the middle of 48-464, and noise adds up to
      // ±6. The outline runs along 168 − hump.
      const double hump = 24 * std::sin(kPi * (x - 48) / 416.0) + (n.at(x * 0.06, 1) - 0.5) * 12;
      cairo_line_to(cr, x, 168 - hump);
    }
    cairo_line_to(cr, 464, 172);
    cairo_close_path(cr);
    Src(cr, rgb8(26, 26, 30));
    cairo_fill(cr);
    for (int k = 0; k < 500; ++k) {
      const double x = rng.range(50, 462), y = rng.range(136, 172);
      const double hump = 24 * std::sin(kPi * (x - 48) / 416.0) + (n.at(x * 0.06, 1) - 0.5) * 12;
      // A lump is kept only if it lies at least 2 px below the outline. Lumps below row 170 end up
      // behind the side boards drawn next.
      if (y < 170 - hump) continue;
      cairo_arc(cr, x, y, rng.range(1, 2.6), 0, 2 * kPi);
      const double v = rng.range(0.08, 0.24);
      cairo_set_source_rgb(cr, v, v, v * 1.12);
      cairo_fill(cr);
    }
    // The sides are drawn after the coal, so rows 170-222 cover the bottom of the heap and any
    // lumps there.
    const Rgb side = rgb8(92, 78, 64);
    Rect(cr, 40, 170, 472, 222);
    FillGradient(cr, 0, 170, 0, 222,
                 {{0, Mix(side, rgb8(255, 255, 255), 0.1)}, {1, Scale(side, 0.7)}});
    // Thirteen stakes, 5 px wide, at a 35.5-px pitch from 40 to 466.
    for (double x = 40; x <= 466; x += 35.5) FillRect(cr, x, 170, x + 5, 222, Scale(side, 0.62));
    FillRect(cr, 40, 170, 472, 174, Scale(side, 0.55));
    SetFont(cr, true, 13);
    Src(cr, rgb8(225, 220, 210));
    Text(cr, "L.R. 71422", 164, 203, Align::Centre);
    Text(cr, "LARKHAVEN", 348, 203, Align::Centre);
  }
  return c.raster();
}

Raster PaintMailDoor(const AssetEntry& e) {
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  const Rgb body = rgb8(40, 68, 118);
  // The panel fills the full 64×128 area; the stile, top and bottom rails, window and handle are
  // drawn over it.
  Rect(cr, 0, 0, 64, 128);
  FillGradient(cr, 0, 0, 64, 0, {{0, Scale(body, 0.8)}, {0.5, body}, {1, Scale(body, 0.7)}});
  for (double x = 10; x < 62; x += 7) FillRect(cr, x, 4, x + 1, 124, Scale(body, 0.78));
  // Leading stile (px 0-6), dark.
  FillRect(cr, 0, 0, 6, 128, rgb8(22, 30, 48));
  FillRect(cr, 0, 0, 64, 4, rgb8(30, 40, 60));
  FillRect(cr, 0, 124, 64, 128, rgb8(30, 40, 60));
  // A small barred window near the top.
  FillRect(cr, 22, 24, 48, 44, rgb8(60, 60, 60));
  FillRect(cr, 24, 26, 46, 42, rgb8(24, 24, 28));
  for (double x = 28; x < 46; x += 5) FillRect(cr, x, 26, x + 1.5, 42, rgb8(150, 150, 156));
  // Handle.
  FillRect(cr, 10, 62, 14, 80, rgb8(190, 190, 196));
  SetFont(cr, true, 10);
  Src(cr, rgb8(236, 206, 110));
  Text(cr, "MAIL", 34, 96, Align::Centre);
  return Opaque(c.raster());
}

}  // namespace ag
