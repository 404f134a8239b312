// The help and controls pages of the title window: text with the game's own pictures, laid out
// line by line so that every line and picture is known and none covers another.
#include "pages.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "painters.h"

namespace ag {
namespace {

// The words of `text` in lines no wider than `width` in the current font.
std::vector<std::string> Lines(cairo_t* cr, const std::string& text, double width) {
  std::vector<std::string> out;
  std::string line, word;
  // The loop runs one step past the last character. That extra step acts as a trailing space, so
  // the final word is flushed through the same wrapping code as every other word.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ') {
      word += text[i];
      continue;
    }
    // Leading spaces and runs of spaces give empty words, which are skipped. Lines therefore never
    // start with or contain doubled spaces, and text made only of spaces yields no lines at all.
    if (word.empty()) continue;
    const std::string trial = line.empty() ? word : line + " " + word;
    // A break happens only when the line already holds a word, so a single word wider than `width`
    // still gets a line of its own. Example: with width 100, line "ab" and a trial "ab cd"
    // measuring 110, "ab" is pushed and "cd" starts the next line.
    if (!line.empty() && TextWidth(cr, trial) > width) {
      out.push_back(line);
      line = word;
    } else {
      line = trial;
    }
    word.clear();
  }
  // Flushes the last partly filled line; an empty `text` returns an empty vector.
  if (!line.empty()) out.push_back(line);
  return out;
}

// Draws onto a page and notes where every line and picture went.
class Page {
 public:
  // The Page holds a reference to the layout and appends to it on every Line and Picture call, so
  // the layout must outlive the Page. The context is only borrowed.
  Page(cairo_t* cr, PageLayout& lay) : cr_(cr), lay_(lay) {}
  cairo_t* cr() const { return cr_; }

  // One line with its baseline at y.
  void Line(const std::string& s, double x, double y, Align align = Align::Left) {
    // The line is shifted before drawing so that x is its left end, centre or right end. Example:
    // Centre at x 500 with a measured width of 80 draws from 460.
    const double w = TextWidth(cr_, s);
    if (align == Align::Centre) x -= w / 2;
    if (align == Align::Right) x -= w;
    // TextInk fills four values that are used as the left, top, right and bottom of the ink,
    // offset from the pen point. The recorded box therefore covers the visible glyphs and not the
    // advance width, so two lines only clash where their ink would actually touch.
    double ink[4];
    TextInk(cr_, s, ink);
    Text(cr_, s, x, y);
    lay_.items.push_back({Placed::Text, {x + ink[0], y + ink[1], x + ink[2], y + ink[3]}, s});
  }
  // `text` wrapped into `width` from the baseline y; returns the baseline one line below the
  // last.
  double Para(const std::string& text, double x, double y, double width, double lineHeight) {
    // Wrapping and drawing both use whatever font is current on the context, so the caller must
    // set the font before calling. Each line is drawn left aligned and moves down by lineHeight.
    // Empty text draws nothing and returns y unchanged.
    for (const std::string& l : Lines(cr_, text, width)) {
      Line(l, x, y);
      y += lineHeight;
    }
    return y;
  }
  // A picture with its top-left corner at (x, y); returns its opaque part on the page.
  Box Picture(const Raster& r, double x, double y, double scale, const std::string& what) {
    // The raster is copied into a temporary Canvas so that it has a cairo surface that can serve
    // as a paint source.
    Canvas tmp(r.w, r.h);
    tmp.put(r);
    // Translate and then scale, so the picture's own pixel (u, v) lands at (x + u*scale, y +
    // v*scale). The save/restore pair keeps both the transform and the surface source from
    // carrying over into later text drawing.
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, tmp.surface(), 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    // Only the opaque part is recorded, so transparent margins around a picture never count as
    // covering a caption. Example: an ink x0 of 10 at scale 0.5 with x 100 gives a box starting at
    // 105.
    const Box ink = InkBox(r);
    const Box b{x + ink.x0 * scale, y + ink.y0 * scale, x + ink.x1 * scale, y + ink.y1 * scale};
    lay_.items.push_back({Placed::Picture, b, what, scale});
    return b;
  }

 private:
  cairo_t* cr_;
  PageLayout& lay_;
};

// Scrolled to the end, the help and controls windows show their Close button over the lowest
// rows of the picture panel: the button's top stands 75 px above the window's bottom edge and the
// scroll panel ends 50 px above it. A blank band of those 75 rows keeps every line clear of it.
constexpr double kCloseButtonBand = 75;

// Checks rows only, not columns. It throws at the first item whose ink reaches above `top` or
// below `bottom`; the message always reports the item's bottom row, even when it was the top that
// failed.
void CheckFits(const char* name, const PageLayout& lay) {
  for (const Placed& p : lay.items)
    if (p.box.y0 < lay.top || p.box.y1 > lay.bottom)
      throw std::runtime_error(std::string(name) + ": \"" + p.what + "\" at row " +
                               std::to_string(p.box.y1) + " does not fit the page");
}

// ---- the controls page ----

struct KeyRow {
  const char* key;
  const char* action;
};

// Rows are drawn in this order, and the shading alternates starting with the first row.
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
     "Turn the turntable in view to its next road, one way or the other. Stop engine and tender "
     "on the bridge first; turning through a right angle reverses the engine."},
    {"R / Shift+R",
     "Robot driver on or off. Started at a standstill it drives forward (Shift: backward). Not in "
     "MailTrain, not for a Dispatcher train carrying lettered cars."},
    {"A", "Automatic view scrolling on or off."},
    {"S", "Sand on or off."},
    {"B", "Bell on or off."},
    {"W (hold)", "Whistle; it goes on for about four seconds after you let go."},
    {"P / Shift+P", "Boiler pressure +10 or -10 psi (70 to 150), not while the robot drives."},
    {"Tab / Shift+Tab",
     "Drive the next or previous engine (the express too, but only to ride along)."},
    {"C (hold)", "Clock forward one hour per step (free play with day and night)."},
    {"F",
     "Emergency top-up of water, coal and sand (+20 each) when standing with no water or coal "
     "left. Costs 20 points in Dispatcher and MailTrain."},
    {"L", "Hand lantern: at night it follows the mouse while the train is nearly stopped."},
    {"H or F1", "Help screen on or off."},
    {"Enter",
     "After a crash: rewind to just before it (costs 40 points in Dispatcher and MailTrain)."},
    {"Escape", "Back to the title window (not while a turntable turns)."},
};

void DrawControls(Page& pg, double width) {
  cairo_t* cr = pg.cr();
  // The action column starts at 40 + 160 + 12 = 212 and keeps a 40-pixel right margin. Example: a
  // width of 1000 gives textW 748.
  const double keyW = 160, textX = 40 + keyW + 12, textW = width - 40 - textX;
  // The text colour is set again after each FillBox, since every box is filled in its own colour.
  Src(cr, rgb8(20, 20, 24));
  SetFont(cr, true, 28);
  pg.Line("Larkhaven Controls", 40, 62);
  FillBox(cr, 40, 76, width - 80, 2, rgb8(90, 90, 96));
  Src(cr, rgb8(20, 20, 24));
  SetFont(cr, true, 20);
  pg.Line("Keyboard", 40, 106);
  // The baseline of the first key row.
  double y = 134;
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    const KeyRow& k = kKeys[i];
    // The line count is measured in the same regular 16-pixel font that Para uses below, and
    // before the bold key is drawn, so the shade height matches the lines actually drawn.
    SetFont(cr, false, 16);
    const std::size_t n = Lines(cr, k.action, textW).size();
    // Every other row shaded, 5 px of shade above the first line and below the last.
    if (i % 2 == 0) FillBox(cr, 36, y - 17, width - 72, 20.0 * n + 4, rgb8(214, 214, 214));
    Src(cr, rgb8(20, 20, 24));
    SetFont(cr, true, 16);
    // The key sits in bold on the same baseline as the first line of its action.
    pg.Line(k.key, 44, y);
    SetFont(cr, false, 16);
    // Para returns y plus 20 for each line; 5 more separates the rows. Example: a two-line action
    // starting at 134 leaves the next row at 179, and its shade covered 117 to 161.
    y = pg.Para(k.action, textX, y, textW, 20) + 5;
  }
  // 10 pixels of extra gap before the Mouse heading, then 27 down to its first line.
  y += 10;
  SetFont(cr, true, 20);
  pg.Line("Mouse", 40, y);
  y += 27;
  SetFont(cr, false, 16);
  const char* mouse[] = {
      "Scrolling: rest the pointer at the left or right edge of the screen to scroll the map "
      "(upper band) or the side view (lower band); it scrolls faster the longer it rests.",
      "Coupling: in the map, point at the gap between two cars. A red cross means the pair is "
      "not coupled: click to couple. A yellow ring means it is coupled: click to uncouple. A "
      "small pale ring means there is no pair of couplers under the pointer.",
      "The car on the right must be standing. An engine and its tender never part. In MailTrain "
      "only a joint next to the mail train's engine or tender can be opened."};
  // Each mouse paragraph wraps to the full text width and is followed by a 6-pixel gap.
  for (const char* m : mouse) y = pg.Para(m, 40, y, width - 80, 20) + 6;
}

// ---- the help page ----

struct Para {
  // The kind selects the drawing branch in DrawHelp. Bar, Engines and Cars draw pictures, and
  // their text is empty and unused.
  enum Kind { Heading, Body, Bullet, Bar, Engines, Cars } kind;
  const char* text;
};

// Drawn top to bottom in this order; the vertical spacing depends only on each entry's kind and
// how many lines it wraps to.
const Para kHelp[] = {
    {Para::Heading, "Welcome to Larkhaven"},
    {Para::Body,
     "Larkhaven is a steam railway on a long strip of country between the harbour town of "
     "WestPort in the west and the old city of EsterBurg in the east. You drive one of three "
     "steam engines, couple and uncouple cars with the mouse, work the switches and turntables, "
     "keep your engine supplied with water, coal and sand, and deliver lettered cars, or the "
     "mail on time."},
    {Para::Body,
     "The play screen has three bands. At the top is the map: the railway seen from above, with "
     "its trains, switches, signals and stations, scrolling along with your train. In the middle "
     "is the data bar with the gauges of the engine you drive. At the bottom is the side view: "
     "your train seen from the side, with its wheels, rods, smoke and steam, and the scenery it "
     "passes."},
    {Para::Heading, "The data bar"},
    {Para::Body,
     "Here it is in three pieces, west end first, as it might look with a train under way. The "
     "thin strip along its top is a line diagram of the whole railway, with a mark for each "
     "engine where it stands: red, green, blue, and black for the express."},
    {Para::Bar, ""},
    {Para::Bullet,
     "WATER, COAL and SAND: what is left, in per cent; green, yellow below 40, red below 20. "
     "Without water or coal the engine has no steam; without sand it slips more easily. The "
     "yellow bar at the right of the SAND box shows that the sand is on."},
    {Para::Bullet,
     "GRADE: the slope in per cent under the car the side view follows; the two green lines "
     "tilt with it."},
    {Para::Bullet,
     "SWITCHES: the yellow arrow shows the branch your train takes at the next switch, up or "
     "down (always down while the robot drives)."},
    {Para::Bullet, "BRAKE: the red stop sign shows while the brake is on."},
    {Para::Bullet,
     "AUTO is lit while the views scroll by themselves. LOCO: a box in the colour of the engine "
     "you drive, with ROBO in it while the robot drives. SLIP is lit while its driving wheels "
     "slip."},
    {Para::Bullet,
     "THROTTLE: the notch times ten, 10 to 100; green while it drives the engine forward, red "
     "while it drives it backward (tender first), grey at 0."},
    {Para::Bullet,
     "SPEED: in miles or kilometres an hour; green forward, red backward, grey at a "
     "standstill. Above 49 miles an hour with the line ahead turning sharply, the box turns red "
     "with yellow figures: slow down."},
    {Para::Bullet,
     "PRESSURE: the boiler pressure the engine works at, in psi; 120 while the robot drives, 0 "
     "without water or coal."},
    {Para::Bullet,
     "CLOCK: the hour of the day, 1 to 24. In MailTrain it reads SCHEDULE: your schedule account "
     "in seconds, to the ten below, green while you are ahead and red while behind."},
    {Para::Bullet,
     "FRAMES: pictures drawn per second, in free play. In Dispatcher and MailTrain it reads "
     "SCORE, red while below zero."},
    {Para::Bullet,
     "A red triangle at either end: another engine is closing in on yours from that side on "
     "the main line, and your engine whistles a warning."},
    {Para::Heading, "Driving"},
    {Para::Body,
     "The throttle is signed along the map: the Right arrow moves it one notch toward the east, "
     "the Left arrow one toward the west, whichever way the engine faces, up to ten notches "
     "either way. Hold both arrows to shut it. Space puts the brake on and off. With the "
     "Brake-Throttle Link option a press of either arrow releases the brake, and braking shuts "
     "the throttle."},
    {Para::Body,
     "Heavy trains start slowly and grades matter: a long train may stall on a climb and run "
     "away on the way down. When the wheels slip, close the throttle a notch or two and use sand "
     "(S). Boiler pressure (P and Shift+P, 70 to 150 psi) trades pulling force against water "
     "and coal."},
    {Para::Body,
     "The robot driver (R, not in MailTrain) takes over your engine: it holds a steady speed, "
     "takes the lower branch at every switch and stops near either end of the line. Press Space "
     "or R to take the train back."},
    {Para::Heading, "The engines"},
    {Para::Body,
     "Three engines are yours to drive; Tab changes to the next, and the LOCO box in the data "
     "bar shows its colour. In MailTrain a fourth, the express, runs by itself."},
    {Para::Engines, ""},
    {Para::Heading, "Switches and signals"},
    {Para::Body,
     "Where two tracks part, the leading car takes the branch chosen with the Up and Down "
     "arrows, upper or lower on the map, and the cars behind follow it; the choice stays until "
     "you change it. Block signals stand in pairs beside the main line where a second track "
     "leaves it: both of a pair show red while an engine is on the main line between them."},
    {Para::Heading, "Turntables and roundhouses"},
    {Para::Body,
     "WestPort and EsterBurg each have a turntable in front of a roundhouse. Stop the engine "
     "and its tender on the bridge, then press T (or Shift+T) to turn it to the next of its "
     "three roads; turning through a right angle reverses the engine. Only an engine and its "
     "tender ride the bridge: other cars near it keep it from turning, and a car that runs onto "
     "a road the bridge is not lined up with falls into the pit. The roundhouse roads are good "
     "places to leave engines you do not need."},
    {Para::Heading, "Fuelling"},
    {Para::Body,
     "Seven fuelling points, each with a coaling tower, stand along the line: by the "
     "roundhouses at both ends and at every station between but Summit. Stop with the tender "
     "under the chute: while you stand there, water, coal and sand are refilled and the coal "
     "can be heard pouring. With fixed amounts every "
     "engine is kept full; with variable levels (always in Dispatcher) the engines you drive "
     "use water and coal as they work, and sand while sanding. F gives an emergency top-up "
     "when your engine stands with no water or coal left."},
    {Para::Heading, "Coupling with the mouse"},
    {Para::Body,
     "Point at the gap between two cars in the map. A red cross means they are not coupled: "
     "click to couple them. A yellow ring means they are coupled: click to part them. A small "
     "pale ring means there is no pair of couplers under the pointer. The car on the right must "
     "be standing, and an engine and its tender never part. A coupling pulled too far apart "
     "breaks."},
    {Para::Heading, "The cars"},
    {Para::Body,
     "Passenger cars come in three sets, red, yellow and green, each with its baggage cars. "
     "Freight cars are box cars, tank cars and gondolas. The mail train has its mail car, and "
     "the express its own coaches."},
    {Para::Cars, ""},
    {Para::Heading, "The modes"},
    {Para::Body,
     "MODE on the title window changes the game; the button under it opens the window of that "
     "mode. Setup, free play, chooses the station and direction, your engine, up to nine cars "
     "and whether a second train, driven by the robot, starts in the other half of the line. "
     "Free play has no score: drive where you like."},
    {Para::Body,
     "Dispatcher: you start in the roundhouse at WestPort or EsterBurg, with water, coal and "
     "sand running down. Lettered cars stand in your yard and at the stations, and frames on the "
     "map carry letters too. Leave each lettered car loose on the frame with its letter, and "
     "bring the rest to the UNCOUPLE LETTERED CARS frame at the far terminal. You gain 10 "
     "points for each lettered car taken into your train and lose 10 when one leaves it; each "
     "lettered car earns 20 once, on its frame or at the far terminal. An emergency top-up "
     "costs 20 and a rewind after a crash 40. The game ends when you leave a lettered car at "
     "the far terminal with no other near it, and the best score is kept."},
    {Para::Body,
     "MailTrain: the mail train starts at WestPort or EsterBurg and stops at the eight mail "
     "stops framed on the map. Stand with the mail car in the frame: the bell rings, the door "
     "opens and closes, and after about five seconds the stop earns 30 points. The schedule "
     "grows as you run and shrinks as time passes, but not while you stand at a stop; at the "
     "last stop it is added to the score. Watch for the express: it comes out of the tunnel "
     "near one end of the line and runs toward the other, where it vanishes into the tunnel or "
     "stops at the terminal."},
    {Para::Heading, "Options"},
    {Para::Body,
     "The options window sets saving on quit, automatic scrolling, the brake-throttle link, the "
     "engine and other sounds, fixed or variable water, coal and sand, miles or kilometres an "
     "hour, the grade, smoke and shadows, the weather, day and night, and the robot trains' "
     "speed; Easy, Normal and Hard set several at once."},
    {Para::Heading, "Day and night, snow and rain"},
    {Para::Body,
     "With day and night on the clock runs, a whole day in 72 minutes, and the light fades "
     "toward night: then the headlights, tail lamps, station lamps and the windows of the "
     "coaches light up, and L lights a hand lantern at the pointer while your train is nearly "
     "stopped. In free play, hold C to move the clock on. In snow and rain the wheels grip less "
     "and deep "
     "snow drags at the engine; a veil over the map shows the weather."},
    {Para::Heading, "Crashes"},
    {Para::Body,
     "Too fast into a curve, off the end of a track, into the turntable pit or into another "
     "train, and a car is off the rails: the data bar flashes red and CRASH >>> ENTER shows in "
     "the side view. Press Enter to wind back to about a second before the crash with every "
     "train braked, or Escape to go back to the title window."},
    {Para::Heading, "The stations, west to east"},
    {Para::Bullet, "WestPort: the western terminal by the harbour, with yard and roundhouse."},
    {Para::Bullet, "SmallVille: a town on the main line, with goods spurs."},
    {Para::Bullet, "LittleTon: on the siding along the top of the map."},
    {Para::Bullet, "LakeShore: by the lake, where the main line crosses the map on a slant."},
    {Para::Bullet, "LostMine: on the mine branch along the top of the map, with an ore spur."},
    {Para::Bullet, "RiverFront: east of the river bridge, with a yard."},
    {Para::Bullet, "Summit: on high ground, with two spurs running to the top of the map."},
    {Para::Bullet, "EsterBurg: the eastern terminal, with yard and roundhouse."},
    {Para::Body, "Have a good journey!"},
};

// The sample on the page's data bar: under way, sanding against a slip, an engine closing in
// from the east.
BarSample PageBar() {
  // The fields not set here keep the defaults from BarSample. markers[0] and markers[4] stay 0, so
  // engine 4 counts as off the line; sign 1 selects the Triangle cell the header calls up.
  BarSample s;
  s.water = 86;
  s.coal = 34;
  s.sand = 12;
  s.sanding = true;
  s.grade = 2;
  s.sign = 1;
  s.autoScroll = true;
  s.slip = true;
  s.throttle = 40;
  s.speed = 27;
  s.pressure = 140;
  s.clock = 14;
  s.warnEast = true;
  s.markers[1] = 5990;
  s.markers[2] = 2510;
  s.markers[3] = 9000;
  return s;
}

void DrawHelp(Page& pg, double width) {
  cairo_t* cr = pg.cr();
  // A 40-pixel margin on each side; headings, rules and body text all share textW.
  const double left = 40, textW = width - 80;
  double y = 80;
  Src(cr, rgb8(40, 30, 20));
  SetFont(cr, true, 32);
  pg.Line("Larkhaven Help", left, y);
  // After this step y is 104, so the rule under the title lies at row 94, 14 below the title's
  // baseline.
  y += 24;
  FillBox(cr, left, y - 10, textW, 2, rgb8(120, 100, 80));
  for (const Para& p : kHelp) {
    // The body colour is reset for every entry, because a heading leaves its own colour set;
    // headings override it again below.
    Src(cr, rgb8(30, 26, 22));
    switch (p.kind) {
      case Para::Heading:
        // A heading takes 28 pixels above its baseline, gets a 1-pixel rule 8 below it, and the
        // next entry's baseline is 34 below. Example: a heading at 500 has its rule at 508 and the
        // next baseline at 534.
        y += 28;
        SetFont(cr, true, 23);
        Src(cr, rgb8(110, 40, 20));
        pg.Line(p.text, left, y);
        FillBox(cr, left, y + 8, textW, 1, rgb8(190, 170, 150));
        y += 34;
        break;
      case Para::Body:
        SetFont(cr, false, 19);
        // Body lines are 27 apart, with 12 extra after the paragraph.
        y = pg.Para(p.text, left, y, textW, 27) + 12;
        break;
      case Para::Bullet:
        SetFont(cr, false, 19);
        // The bullet dot is centred 10 right of the margin and 6 above the baseline, filled in the
        // current text colour. cairo_fill consumes the path, so it cannot leak into later drawing.
        // The text is indented 24.
        cairo_arc(cr, left + 10, y - 6, 3, 0, 2 * kPi);
        cairo_fill(cr);
        y = pg.Para(p.text, left + 24, y, textW - 24, 27) + 8;
        break;
      case Para::Bar: {
        // At 1:1, as on a 1920-pixel screen, in three pieces cut between the boxes.
        const Raster bar = SampleBar('X', PageBar());
        // The cuts give pieces 620, 610 and 690 pixels wide. The last cut equals the 1920-pixel
        // bar width given in the header, so the three pieces together cover the whole bar.
        const int cuts[4] = {0, 620, 1230, 1920};
        double top = y - 8;
        for (int k = 0; k < 3; ++k) {
          // Each piece is built by copying all four channels pixel by pixel from the matching
          // columns of the bar.
          Raster piece(cuts[k + 1] - cuts[k], bar.h);
          for (int v = 0; v < bar.h; ++v)
            for (int u = 0; u < piece.w; ++u)
              for (int c = 0; c < 4; ++c) piece.at(u, v)[c] = bar.at(cuts[k] + u, v)[c];
          // Each piece is centred within the text width and stacked 10 pixels below the previous
          // one.
          pg.Picture(piece, left + (textW - piece.w) / 2, top, 1, "data bar");
          top += bar.h + 10;
        }
        // Example: with a bar 68 high, top ends at y - 8 + 3 * 78 = y + 226, and the next entry's
        // baseline is at y + 250.
        y = top + 24;
        break;
      }
      case Para::Engines: {
        // Four in a row, each over its name and what it is good for.
        const char* names[4][2] = {
            {"American 4-4-0, red", "Light and quick, on the largest wheels."},
            {"Mogul 2-6-0, green", "Heavier, for mixed traffic."},
            {"Consolidation 2-8-0, blue", "The heaviest: slow, strong and sure-footed."},
            {"The express, black and gold", "In MailTrain only, driven by the robot."}};
        // Four equal cells across the text width, with each engine drawn at 0.38 of its canvas
        // size.
        const double cellW = textW / 4, scale = 0.38;
        double rowEnd = y;
        for (int k = 0; k < 4; ++k) {
          // The translate puts the canvas point (256, 251) at the origin, which DrawEngineSide
          // takes as its reference point. Engines 1 to 4 each get a different wheel angle.
          Canvas eng(512, 256);
          cairo_translate(eng.cr(), 256, 251);
          DrawEngineSide(eng.cr(), k + 1, true, 0.5 + k);
          const Raster r = eng.raster();
          const Box ob = InkBox(r);
          const double cx = left + k * cellW;
          // The ink, not the whole canvas, is centred in the cell, and the ink's top lands 8 above
          // y. Example: cellW 200 with ink x0 40 and width 400 gives 152 scaled pixels, a 24-pixel
          // inset, and the picture origin at cx + 24 - 15.2.
          const Box b = pg.Picture(r, cx + (cellW - ob.w() * scale) / 2 - ob.x0 * scale,
                                   y - 8 - ob.y0 * scale, scale, "engine");
          // A rule under each engine's ink, followed by its bold name 22 below and the regular
          // description after it.
          FillBox(cr, cx + 6, b.y1, cellW - 12, 2, rgb8(120, 110, 100));
          Src(cr, rgb8(30, 26, 22));
          SetFont(cr, true, 15);
          double ty = pg.Para(names[k][0], cx + 6, b.y1 + 22, cellW - 12, 20);
          SetFont(cr, false, 15);
          ty = pg.Para(names[k][1], cx + 6, ty, cellW - 12, 20);
          // The row ends under the tallest of the four captions, so a caption that wraps to more
          // lines pushes the next entry down.
          rowEnd = std::max(rowEnd, ty);
        }
        y = rowEnd + 14;
        break;
      }
      case Para::Cars: {
        // Three to a row, each car over its name; the rows stand apart by the tallest car.
        const char* cars[8] = {"Grafix/PasRedSide.png",  "Grafix/BagYelSide.png",
                               "Grafix/PasGrnSide.png",  "Grafix/PasExpSide.png",
                               "Grafix/MailCarSide.png", "Grafix/FreightBox.png",
                               "Grafix/TankSide.png",    "Grafix/GondSide.png"};
        const char* labels[8] = {"Coach (red set)",   "Baggage car (yellow set)",
                                 "Coach (green set)", "Express coach",
                                 "Mail car",          "Box car",
                                 "Tank car",          "Gondola"};
        // Three equal cells per row, with cars drawn at 0.46 of their size.
        const double cellW = textW / 3, scale = 0.46;
        double rowTop = y - 6;
        // Rows 0, 1 and 2 hold 3, 3 and 2 cars; the column test stops at the eighth car.
        for (int row = 0; row * 3 < 8; ++row) {
          double rowEnd = rowTop;
          for (int col = 0; col < 3 && row * 3 + col < 8; ++col) {
            const int k = row * 3 + col;
            // Every name listed must be in the catalogue, because the lookup result is
            // dereferenced.
            const AssetEntry& ce = *FindAsset(cars[k]);
            // Entries 5 to 7 (box car, tank car and gondola) are painted as freight; the first
            // five are painted as coaches.
            const Raster car = k >= 5 ? PaintFreight(ce) : PaintCoach(ce);
            const Box ob = InkBox(car);
            const double cx = left + col * cellW;
            // Centred on the ink as for the engines, with the ink top on rowTop. The file name is
            // recorded as what the picture shows.
            const Box b = pg.Picture(car, cx + (cellW - ob.w() * scale) / 2 - ob.x0 * scale,
                                     rowTop - ob.y0 * scale, scale, cars[k]);
            SetFont(cr, true, 14);
            Src(cr, rgb8(60, 50, 40));
            // The label is centred in the cell with its baseline 18 below the car's ink.
            pg.Line(labels[k], cx + cellW / 2, b.y1 + 18, Align::Centre);
            // The row end tracks the label baselines, so the next row starts 20 below the lowest
            // of them.
            rowEnd = std::max(rowEnd, b.y1 + 18);
          }
          rowTop = rowEnd + 20;
        }
        y = rowTop + 20;
        break;
      }
    }
  }
}

}  // namespace

// Starts from an inverted box (w, h, 0, 0), so the first pixel with nonzero alpha sets all four
// edges. Example: a single opaque pixel at (3, 5) gives {3, 5, 4, 6}. A fully transparent raster
// returns the inverted box, whose width is negative.
Box InkBox(const Raster& r) {
  Box b{static_cast<double>(r.w), static_cast<double>(r.h), 0, 0};
  for (int v = 0; v < r.h; ++v)
    for (int u = 0; u < r.w; ++u)
      if (r.at(u, v)[3]) {
        b.x0 = std::min(b.x0, static_cast<double>(u));
        b.y0 = std::min(b.y0, static_cast<double>(v));
        b.x1 = std::max(b.x1, u + 1.0);
        b.y1 = std::max(b.y1, v + 1.0);
      }
  return b;
}

namespace {

// The page of `e` shown in a panel `panelH` rows high: where the panel repeats the picture's top
// rows below it, those rows stay plain too; the band under the Close button stays plain.
PageLayout Frame(const AssetEntry& e, double panelH) {
  PageLayout lay;
  lay.width = e.width;
  // Rows the panel repeats from the picture's top cannot hold lines. Example: a panel of 1050 over
  // a picture 800 high gives top 250; a picture at least as high as the panel gives 0.
  lay.top = std::max(0.0, panelH - e.height);
  // The bottom limit depends only on the panel height. For example, 1050 gives 975 and 5390 gives
  // 5315.
  lay.bottom = panelH - kCloseButtonBand;
  return lay;
}

Raster Controls(const AssetEntry& e, PageLayout& lay) {
  // The layout is framed before the Page starts recording, so the items are appended to a layout
  // that already carries its limits.
  lay = Frame(e, 1050);
  Canvas c(e.width, e.height);
  // The background is filled over the whole picture before any text is drawn on it.
  FillBox(c.cr(), 0, 0, e.width, e.height, rgb8(200, 200, 200));
  Page pg(c.cr(), lay);
  DrawControls(pg, e.width);
  return c.raster();
}

Raster Help(const AssetEntry& e, PageLayout& lay) {
  // The same steps as Controls, with a taller panel and a light background; the finished raster is
  // also passed through Opaque.
  lay = Frame(e, 5390);
  Canvas c(e.width, e.height);
  FillBox(c.cr(), 0, 0, e.width, e.height, rgb8(236, 232, 220));
  Page pg(c.cr(), lay);
  DrawHelp(pg, e.width);
  return Opaque(c.raster());
}

}  // namespace

// Paints the whole page only to collect its layout and discards the picture. There is no fit
// check, so the layout is returned even when lines fall outside the allowed rows.
PageLayout ControlsLayout() {
  PageLayout lay;
  Controls(*FindAsset("Grafix/ControlsText.png"), lay);
  return lay;
}

// The same drawing as ControlsLayout, but the picture is returned only if every line and picture
// lies between top and bottom; otherwise CheckFits throws with the asset's name.
Raster PaintControls(const AssetEntry& e) {
  PageLayout lay;
  Raster r = Controls(e, lay);
  CheckFits(e.name, lay);
  return r;
}

// Collects the help page's layout from the named catalogue entry without checking the fit; the
// painted picture is dropped.
PageLayout HelpTextLayout() {
  PageLayout lay;
  Help(*FindAsset("Grafix/HelpText5.png"), lay);
  return lay;
}

// Returns the help picture only when all items fit the allowed rows, and throws otherwise.
Raster PaintHelpText(const AssetEntry& e) {
  PageLayout lay;
  Raster r = Help(e, lay);
  CheckFits(e.name, lay);
  return r;
}

}  // namespace ag
