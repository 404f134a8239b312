#pragma once
// Where the interface painters put things: the data bar's fields, the lines and pictures of the
// help and controls pages, and the parts of the in-game help picture. The painters draw from
// these layouts, and the asset tests check them: a caption under a picture or a box under an end
// plate shows here as two boxes that overlap.
#include <string>
#include <vector>

#include "common.h"

namespace ag {

// A rectangle in picture pixels; x1 and y1 are the far edges.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double w() const { return x1 - x0; }
  double h() const { return y1 - y0; }
};
// True when the two boxes come closer than `gap` (overlap for gap 0).
bool Near(const Box& a, const Box& b, double gap = 0);
// The part of a raster that is not fully transparent, in its own pixels.
Box InkBox(const Raster& r);

// ---- the data bar (1920 x 68, drawn centred with the scale of the screen) ----

struct BarField {
  std::string caption;  // empty for the slots without one (AUTO, SLIP)
  Box box;              // the dark value box, bevel included
};
struct BarLayout {
  std::vector<BarField> fields;  // west to east
  Box plates[2];                 // the plain plates under the warning triangles, west and east
};
// `variant` is the letter of the picture: X free play, Y dispatcher, Z mail.
BarLayout DataBarLayout(char variant);

// What a data bar shows at one moment, as the game would draw it over the picture.
struct BarSample {
  int water = 100, coal = 100, sand = 100;  // percent
  bool sanding = false;
  int grade = 0;  // percent, signed: a positive grade raises the right end of the lines
  int sign = 0;   // the switch sign: Triangle cell 0 (down) or 1 (up); -1 none
  bool brake = false;
  bool autoScroll = false, robot = false, slip = false;
  int loco = 1;               // the driven engine: the colour of its box
  int throttle = 0;           // notches x 10, signed: forward positive
  int speed = 0;              // signed, forward positive
  int pressure = 100;         // psi
  int clock = 12;             // the hour, or the schedule figure
  bool schedule = false;      // the figure is the schedule, green or red by its sign
  std::string frames = "60";  // the frame rate (free play) ...
  bool scored = false;        // ... or the score, green or red by its sign
  int score = 0;
  bool warnWest = false, warnEast = false;
  double markers[5] = {0, 0, 0, 0, 0};  // map x of engines 1..4 (0: off the line)
};
// The bar picture `variant` with the sample drawn over it as the game draws it on a 1920-pixel
// screen at noon: figures added as light, icons and boxes opaque, each where the game puts it.
Raster SampleBar(char variant, const BarSample& s);

// ---- the help and controls pages ----

struct Placed {
  enum Kind { Text, Picture } kind = Text;
  Box box;           // ink of a line of text; opaque part of a picture
  std::string what;  // the text, or the name of the picture
  double scale = 1;  // the scale a picture is shown at
};
struct PageLayout {
  double width = 0;
  double top = 0, bottom = 0;  // the rows a line may use: clear of the repeated rows and the
                               // Close button of the window when it is scrolled to the end
  std::vector<Placed> items;
};
PageLayout HelpTextLayout();
PageLayout ControlsLayout();

// ---- the in-game help picture (1024 x 640) ----

struct Callout {
  enum Target { None, Switch, CarGap, ScreenEdge, DataBar } target = None;
  std::string title, body;
  Box box;                    // the card, shadow included
  double endX = 0, endY = 0;  // where its pointer ends (Target None: no pointer)
};
struct HelpLayout {
  double width = 0, height = 0;
  // The map band: picture (x, y) shows map point (mapX0 + x / mapScale, y / mapScale).
  double mapX0 = 0, mapScale = 1;
  Box mapBand, barBand, sideBand;
  // The train in the map: centre (map units), heading (degrees) and half length of each car,
  // engine first.
  struct TopCar {
    const char* picture;
    double x, y, heading, half;
  };
  std::vector<TopCar> topCars;
  std::vector<Placed> sideCars;  // the train in the side view, west to east
  std::vector<Callout> callouts;
  Box hideCard;  // "Press H to hide this help", shadow included
  Box hInk;      // the H the game underlines
  BarSample bar;
};
HelpLayout HelpPictureLayout();

}  // namespace ag
