// The in-game help picture: a mock play screen made of the generator's own pictures, with
// yellow callouts explaining the keys, the mouse and the data bar. The game shows it 0.75 of the
// screen wide and blinks a bar under the H of its caption at the bottom right.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "pages.h"
#include "painters.h"
#include "sim/game.h"
#include "sim/sim.h"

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
void Blit(cairo_t* cr, const Raster& r, double x, double y, double s, double deg) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, deg * kPi / 180);
  cairo_scale(cr, s, s);
  Put(cr, r, -r.w / 2.0, -r.h / 2.0);
  cairo_restore(cr);
}

// A rounded yellow card with a brown edge and a shadow; `b` includes the shadow. Leaves the ink
// colour set for its text.
void Card(cairo_t* cr, const Box& b, double shadow) {
  const double w = b.w() - shadow, h = b.h() - shadow;
  RoundRect(cr, b.x0 + shadow, b.y0 + shadow, w, h, 6);
  Src(cr, rgb8(0, 0, 0), 0.45);
  cairo_fill(cr);
  RoundRect(cr, b.x0, b.y0, w, h, 6);
  FillAndEdge(cr, rgb8(255, 222, 40), rgb8(120, 90, 0), 1.5);
  Src(cr, rgb8(20, 16, 0));
}

// The track tables the game builds, for placing the train and finding a switch.
const Game& Tracks() {
  static const std::unique_ptr<Game> g = [] {
    std::unique_ptr<Game> t = MakeGame();
    InitTables(*t);
    MapsTrack(*t);
    return t;
  }();
  return *g;
}
double Rail(int x, int track) {
  return Tracks().gRail[std::clamp(x, 0, kMapWidth - 1)][track];
}
double Heading(int x, int track) {
  return Tracks().gRang[std::clamp(x, 0, kMapWidth - 1)][track];
}

// The first place from `from` on, before `to`, where another track leaves track 1 toward the
// east: its rail begins within 3 units of the main line's.
double SwitchAfter(int from, int to) {
  for (int x = from; x < to; ++x)
    for (int t = 2; t < kTracks; ++t)
      if (Rail(x, t) != 0 && Rail(x - 1, t) == 0 && std::abs(Rail(x, t) - Rail(x, 1)) < 3) return x;
  throw std::runtime_error("LK4Help: no switch ahead of the train");
}

// The side view's train, west to east: each coupled neighbour's centre stands the two side half
// lengths away (coach 247, tender 171, engine 200), as the game lines a train up.
enum class SideCar { Coach, Tender, Engine };
struct SidePlace {
  SideCar car;
  double x;  // side units from the picture's left edge
};
constexpr double kEngineX = 1600;
const SidePlace kSideTrain[4] = {{SideCar::Coach, kEngineX - 200 - 2 * 171 - 3 * 247},
                                 {SideCar::Coach, kEngineX - 200 - 2 * 171 - 247},
                                 {SideCar::Tender, kEngineX - 200 - 171},
                                 {SideCar::Engine, kEngineX}};
// The side view's rail and scale: picture (x, y) = (side x, side y) x 0.5 + (0, rail).
constexpr double kRail = 596, kSideScale = 0.5;

// Draws a side-view car with its handle on the current origin (side units).
void DrawSideCar(cairo_t* cr, SideCar car) {
  switch (car) {
    case SideCar::Coach:
      DrawCoachSide(cr, "Grafix/PasRedSide.png");
      break;
    case SideCar::Tender:
      Put(cr, PaintTender(*FindAsset("Grafix/TendAmr2.png")), -256, -122);
      break;
    case SideCar::Engine:
      DrawEngineSide(cr, 1, true, 1.1);
      break;
  }
}

struct Note {
  const char* title;
  const char* body;
  double x, y, w;
  Callout::Target target;
};

constexpr double kShadow = 3;

// A callout's card: 26 rows of title, then the wrapped body at 16 rows a line.
Box CardBox(const Note& n) {
  Canvas probe(1, 1);
  SetFont(probe.cr(), false, 13);
  const double h = 26 + Wrap(probe.cr(), n.body, 0, 0, n.w - 16, 16);
  return {n.x, n.y, n.x + n.w + kShadow, n.y + h + kShadow};
}

const char* const kCaption = "Press H to hide this help";

}  // namespace

HelpLayout HelpPictureLayout() {
  const AssetEntry& e = *FindAsset("Grafix/LK4Help.jpg");
  HelpLayout h;
  h.width = e.width;
  h.height = e.height;
  h.mapX0 = 4650;  // the map at SmallVille
  h.mapScale = 280 / 352.0;
  h.mapBand = {0, 0, h.width, 280};
  h.barBand = {0, 280, h.width, 280 + 68 * h.width / 1920};
  h.sideBand = {0, h.barBand.y1, h.width, h.height};

  // A train on the main line heading east, engine, tender and three coaches, its couplings at
  // rest as in play: the facing ends of neighbours stand 12 units apart.
  const struct {
    const char* picture;
    double half;
  } cars[5] = {{"Grafix/LocoReds.png", 14},
               {"Grafix/TendReds.png", 10},
               {"Grafix/PasRedTop.png", 16},
               {"Grafix/PasRedTop.png", 16},
               {"Grafix/PasRedTop.png", 16}};
  // Each car's centre stands on the rail the two half lengths and the 12 units of the coupling
  // from its neighbour's.
  double x = h.mapX0 + 450, ahead = 0;
  const auto railY = [](double mx) {
    const int xi = static_cast<int>(mx);
    const double f = mx - xi;
    return (1 - f) * Rail(xi, 1) + f * Rail(xi + 1, 1);
  };
  for (const auto& c : cars) {
    if (ahead != 0) {
      const double px = x, py = railY(x), d = ahead + 12 + c.half;
      while (std::hypot(x - px, railY(x) - py) < d) x -= 0.01;
    }
    ahead = c.half;
    h.topCars.push_back({c.picture, x, railY(x), Heading(static_cast<int>(x), 1), c.half});
  }
  const auto toPicX = [&](double mx) { return (mx - h.mapX0) * h.mapScale; };
  const auto toPicY = [&](double my) { return my * h.mapScale; };
  // The coupler gap between the first two coaches, and the next switch ahead of the engine.
  const HelpLayout::TopCar &west = h.topCars[3], &east = h.topCars[2];
  const double gapX = (west.x + west.half * std::cos(west.heading * kPi / 180) + east.x -
                       east.half * std::cos(east.heading * kPi / 180)) /
                      2,
               gapY = (west.y + west.half * std::sin(west.heading * kPi / 180) + east.y -
                       east.half * std::sin(east.heading * kPi / 180)) /
                      2;
  const double sw = SwitchAfter(static_cast<int>(h.topCars[0].x) + 40,
                                static_cast<int>(h.mapX0 + h.width / h.mapScale) - 40);

  for (const SidePlace& s : kSideTrain) {
    Canvas c(512, 256);
    cairo_translate(c.cr(), 256, 251);
    DrawSideCar(c.cr(), s.car);
    const Box ink = InkBox(c.raster());
    const double ox = (s.x - 256) * kSideScale, oy = kRail - 251 * kSideScale;
    const char* names[3] = {"coach", "tender", "engine"};
    h.sideCars.push_back({Placed::Picture,
                          {ox + ink.x0 * kSideScale, oy + ink.y0 * kSideScale,
                           ox + ink.x1 * kSideScale, oy + ink.y1 * kSideScale},
                          names[static_cast<int>(s.car)],
                          kSideScale});
  }

  // The callouts: in the map band clear of the train and the switch, in the sky of the side
  // view clear of the cars.
  const Note notes[] = {
      {"Driving",
       "Right / Left arrows: throttle one notch east / west. Both: throttle to zero. Space: "
       "brake on / off.",
       14, 12, 250, Callout::None},
      {"Coupling with the mouse",
       "Point between two cars in the map. Red cross: click to couple. Yellow ring: click to "
       "uncouple.",
       280, 12, 240, Callout::CarGap},
      {"Switches", "Up / Down arrow: take the upper / lower branch at the next switch.", 540, 12,
       220, Callout::Switch},
      {"Scrolling and zoom",
       "Rest the pointer at a screen edge to scroll the map or the side view. Page Up / Page "
       "Down: zoom.",
       14, 110, 196, Callout::ScreenEdge},
      {"More keys",
       "S sand, B bell, W whistle, P / Shift+P pressure, R robot, T turntable, Tab next engine, "
       "F top-up, L lantern, A auto-scroll.",
       808, 12, 204, Callout::None},
      {"The data bar",
       "Water, coal and sand left, grade, switch choice, brake, engine, throttle, speed, "
       "pressure, clock and frames.",
       300, 340, 250, Callout::DataBar},
      {"Crashes", "Enter: rewind to just before a crash. Escape: back to the title window.", 600,
       340, 260, Callout::None},
  };
  for (const Note& n : notes) {
    Callout c;
    c.title = n.title;
    c.body = n.body;
    c.box = CardBox(n);
    c.target = n.target;
    switch (n.target) {
      case Callout::Switch:
        c.endX = toPicX(sw);
        c.endY = toPicY(Rail(static_cast<int>(sw), 1));
        break;
      case Callout::CarGap:
        c.endX = toPicX(gapX);
        c.endY = toPicY(gapY);
        break;
      case Callout::ScreenEdge:
        c.endX = 4;
        c.endY = 250;
        break;
      case Callout::DataBar:
        c.endX = 400;  // on the plain bar between the SWITCHES and BRAKE boxes
        c.endY = (h.barBand.y0 + h.barBand.y1) / 2;
        break;
      case Callout::None:
        break;
    }
    h.callouts.push_back(c);
  }

  // The caption whose H the game underlines: its bar lies over px 710-730 from row 634 (more
  // rows on a narrow screen) to the picture's bottom edge, so the H's ink is centred on px 720
  // with its baseline at 630, and the card ends, whole, just inside the bottom edge.
  Canvas probe(1, 1);
  cairo_t* pc = probe.cr();
  SetFont(pc, true, 22);
  double ink[4];
  TextInk(pc, "H", ink);
  const double before = TextWidth(pc, "Press ");
  const double penX = 720 - (ink[0] + ink[2]) / 2 - before;
  const double baseline = 630;
  h.hInk = {penX + before + ink[0], baseline + ink[1], penX + before + ink[2], baseline + ink[3]};
  h.hideCard = {penX - 12, 604, penX + TextWidth(pc, kCaption) + 12 + 2, 637.5 + 2};

  // The data bar as the game fills it for this train: under way at noon, 60 frames a second.
  h.bar.water = 86;
  h.bar.coal = 74;
  h.bar.sand = 90;
  h.bar.grade = 1;
  h.bar.sign = 0;  // the lower branch, as every game starts
  h.bar.throttle = 40;
  h.bar.speed = 27;
  h.bar.pressure = 100;
  h.bar.clock = 12;
  h.bar.markers[1] = h.topCars[0].x;
  h.bar.markers[2] = 2510;  // the other two engines in their roundhouses
  h.bar.markers[3] = 28220;
  return h;
}

Raster PaintHelp(const AssetEntry& e) {
  const HelpLayout h = HelpPictureLayout();
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  // The map band, with the train and its shadows (2 units up and left).
  {
    const Raster& map = MapPicture();
    const int x0 = static_cast<int>(h.mapX0);
    const int w = static_cast<int>(e.width / h.mapScale) + 2;
    Raster crop(w, 352);
    for (int y = 0; y < 352; ++y)
      for (int x = 0; x < w; ++x) std::memcpy(crop.at(x, y), map.at(x0 + x, y), 4);
    cairo_save(cr);
    cairo_scale(cr, h.mapScale, h.mapScale);
    Put(cr, crop, 0, 0);
    for (const HelpLayout::TopCar& t : h.topCars) {
      Raster shadow = PaintTopCar(*FindAsset(t.picture));
      for (std::size_t i = 0; i < shadow.px.size(); i += 4) {
        shadow.px[i] = shadow.px[i + 1] = shadow.px[i + 2] = 32;
        shadow.px[i + 3] = static_cast<std::uint8_t>(shadow.px[i + 3] * 0.28);
      }
      Blit(cr, shadow, t.x - h.mapX0 - 2, t.y - 2, 0.4, t.heading);
    }
    for (const HelpLayout::TopCar& t : h.topCars)
      Blit(cr, PaintTopCar(*FindAsset(t.picture)), t.x - h.mapX0, t.y, 0.4, t.heading);
    cairo_restore(cr);
  }
  // The data bar, as on a screen 1024 wide.
  cairo_save(cr);
  cairo_translate(cr, 0, h.barBand.y0);
  cairo_scale(cr, e.width / 1920.0, e.width / 1920.0);
  Put(cr, SampleBar('X', h.bar), 0, 0);
  cairo_restore(cr);
  // The side view: sky, hills, the train on its track bed.
  const double sideY = h.sideBand.y0;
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
  {
    const Raster bed = PaintTrackBed(*FindAsset("Grafix/TrkBed.png"));
    Canvas tmp(bed.w, bed.h);
    tmp.put(bed);
    for (double x = 0; x < e.width; x += bed.w * kSideScale) {
      cairo_save(cr);
      cairo_translate(cr, x, kRail);
      cairo_scale(cr, kSideScale, kSideScale);
      cairo_set_source_surface(cr, tmp.surface(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
  for (const SidePlace& s : kSideTrain) {
    cairo_save(cr);
    cairo_translate(cr, s.x * kSideScale, kRail);
    cairo_scale(cr, kSideScale, kSideScale);
    DrawSideCar(cr, s.car);
    cairo_restore(cr);
  }

  // Callouts: the pointers first, each from the card's nearest edge, then the cards over them.
  for (const Callout& n : h.callouts) {
    if (n.target == Callout::None) continue;
    const Box& b = n.box;
    const double bx = std::clamp(n.endX, b.x0 + 10, b.x1 - kShadow - 10);
    const double by = n.endY < b.y0 ? b.y0 : b.y1 - kShadow;
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, n.endX, n.endY);
    cairo_set_line_width(cr, 2.5);
    Src(cr, rgb8(255, 222, 40));
    cairo_stroke(cr);
    cairo_arc(cr, n.endX, n.endY, 3.5, 0, 2 * kPi);
    cairo_fill_preserve(cr);
    Src(cr, rgb8(120, 90, 0));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  for (const Callout& n : h.callouts) {
    Card(cr, n.box, kShadow);
    SetFont(cr, true, 14);
    Text(cr, n.title, n.box.x0 + 8, n.box.y0 + 18);
    SetFont(cr, false, 13);
    Wrap(cr, n.body, n.box.x0 + 8, n.box.y0 + 34, n.box.w() - kShadow - 16, 16);
  }

  Card(cr, h.hideCard, 2);
  SetFont(cr, true, 22);
  const double penX = h.hideCard.x0 + 12;
  Text(cr, kCaption, penX, 630);
  return c.raster();
}

}  // namespace ag
