// Interface pictures: data bars, icons, completion panels and the title pictures.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "assets/load_assets.h"
#include "pages.h"
#include "painters.h"
#include "platform/image.h"

namespace ag {

bool Near(const Box& a, const Box& b, double gap) {
  return a.x0 < b.x1 + gap && b.x0 < a.x1 + gap && a.y0 < b.y1 + gap && b.y0 < a.y1 + gap;
}

namespace {

const Rgb kInk = rgb8(40, 40, 40);

// Bevelled dark box for the additive figures; `b` is its outer edge.
void ValueBox(cairo_t* cr, const Box& b) {
  RoundRect(cr, b.x0, b.y0, b.w(), b.h(), 5);
  Src(cr, rgb8(120, 120, 124));
  cairo_fill(cr);
  RoundRect(cr, b.x0 + 1, b.y0 + 1, b.w() - 2, b.h() - 2, 4);
  FillGradient(cr, 0, b.y0 + 1, 0, b.y1 - 1, {{0, rgb8(10, 11, 12)}, {1, rgb8(24, 26, 28)}});
  RoundRect(cr, b.x0 + 2.5, b.y0 + 2.5, b.w() - 5, b.h() - 5, 3);
  Src(cr, rgb8(34, 36, 40));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The bar's design space has its origin at the middle of the top edge; the game draws the
// picture a quarter pixel left of it.
constexpr double kBarOrigin = 960.25;

}  // namespace

BarLayout DataBarLayout(char v) {
  // Each box holds the widest figure the game writes into it (four digits for the schedule,
  // the score and the frame rate, three for the rest) from the figure's left edge, 7 px in,
  // with room to spare on the right; the sign and the stop icon need the deeper boxes.
  const std::string clock = v == 'Z' ? "SCHEDULE" : "CLOCK";
  const std::string frames = v == 'X' ? "FRAMES" : "SCORE";
  BarLayout b;
  b.fields = {
      {"WATER", {89, 25, 171, 64}},     {"COAL", {217, 25, 299, 64}},
      {"SAND", {341, 25, 435, 64}},     {"GRADE", {495, 25, 587, 66}},
      {"SWITCHES", {647, 25, 715, 66}}, {"BRAKE", {778, 25, 846, 66}},
      {"", {849, 32, 907, 56}},         {"LOCO", {915, 25, 1005, 65}},
      {"", {1019, 32, 1073, 56}},       {"THROTTLE", {1105, 25, 1187, 64}},
      {"SPEED", {1267, 25, 1357, 64}},  {"PRESSURE", {1440, 25, 1522, 64}},
      {clock, {1606, 25, 1698, 64}},    {frames, {1761, 25, 1846, 64}},
  };
  // The warning triangles stand at 50 and 1870, 36 down.
  b.plates[0] = {30, 15, 70, 57};
  b.plates[1] = {1850, 15, 1890, 57};
  return b;
}

Raster PaintDataBar(const AssetEntry& e) {
  const char v = e.name[std::strlen("Grafix/DataBar")];  // X, Y or Z
  const BarLayout lay = DataBarLayout(v);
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

  SetFont(cr, true, 13);
  for (const BarField& f : lay.fields) {
    ValueBox(cr, f.box);
    if (f.caption.empty()) continue;
    const double cx = (f.box.x0 + f.box.x1) / 2;
    Src(cr, rgb8(245, 245, 243));
    Text(cr, f.caption, cx + 0.6, 23.6, Align::Centre);
    Src(cr, kInk);
    Text(cr, f.caption, cx, 23, Align::Centre);
  }
  // The grade's zero tick under the pivot of its two lines.
  FillBox(cr, 539, 60, 2, 4, rgb8(70, 74, 78));
  // Riveted plates at the ends where the warning triangles appear.
  for (const Box& p : lay.plates) {
    RoundRect(cr, p.x0 + 0.5, p.y0 + 0.5, p.w() - 1, p.h() - 1, 6);
    FillAndEdge(cr, rgb8(204, 204, 202), rgb8(160, 160, 158), 1);
    for (double rx : {p.x0 + 4.5, p.x1 - 4.5})
      for (double ry : {p.y0 + 4.5, p.y1 - 4.5}) {
        Disc(cr, rx, ry, 1.4, rgb8(150, 150, 148));
      }
  }
  return Opaque(c.raster());
}

namespace {

// The game's own image fonts, rasterised from the same system font.
const plat::ImageFont& GameFont(int pixelSize) {
  static std::unique_ptr<plat::ImageFont> f16 = plat::loadImageFont(kSystemFont, 16);
  static std::unique_ptr<plat::ImageFont> f33 = plat::loadImageFont(kSystemFont, 33);
  const std::unique_ptr<plat::ImageFont>& f = pixelSize == 16 ? f16 : f33;
  if (!f) throw std::runtime_error(std::string("font missing: ") + kSystemFont);
  return *f;
}

void AddLight(Raster& r, int x, int y, Rgb c, double a) {
  if (x < 0 || y < 0 || x >= r.w || y >= r.h) return;
  std::uint8_t* p = r.at(x, y);
  const double add[3] = {c.r, c.g, c.b};
  for (int k = 0; k < 3; ++k)
    p[k] = static_cast<std::uint8_t>(std::min(255.0, p[k] + 255 * add[k] * a));
}

// Text added as light, its top-left corner at (x, y), as the game writes the bar's figures.
void LightText(Raster& r, const std::string& s, double x, double y, int pixelSize, Rgb c,
               double a) {
  const plat::ImageFont& f = GameFont(pixelSize);
  const plat::Image& atlas = f.atlas;
  int pen = 0;
  for (const char ch : s) {
    const plat::Glyph& g = f.glyphs[static_cast<unsigned char>(ch)];
    const int gx = static_cast<int>(std::lround(x)) + pen + g.bearingX;
    const int gy = static_cast<int>(std::lround(y)) + f.ascent - g.bearingY;
    for (int v = 0; v < g.h; ++v)
      for (int u = 0; u < g.w; ++u)
        AddLight(r, gx + u, gy + v, c, a * atlas.pixel(g.x + u, g.y + v)[3] / 255.0);
    pen += g.advance;
  }
}

void LightRect(Raster& r, double x, double y, double w, double h, Rgb c, double a) {
  for (int py = static_cast<int>(std::lround(y)); py < std::lround(y + h); ++py)
    for (int px = static_cast<int>(std::lround(x)); px < std::lround(x + w); ++px)
      AddLight(r, px, py, c, a);
}

void SolidRect(Raster& r, double x, double y, double w, double h, Rgb c) {
  for (int py = static_cast<int>(std::lround(y)); py < std::lround(y + h); ++py)
    for (int px = static_cast<int>(std::lround(x)); px < std::lround(x + w); ++px) {
      if (px < 0 || py < 0 || px >= r.w || py >= r.h) continue;
      std::uint8_t* p = r.at(px, py);
      p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
      p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
      p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
    }
}

// One cell of a strip picture drawn as the game's mask blend does: opaque where alpha reaches
// one half, tinted by `tint`, centred on (x, y).
void MaskCell(Raster& r, const Raster& pic, int cellW, int cell, double x, double y, Rgb tint) {
  const int x0 = static_cast<int>(std::lround(x - cellW / 2.0)),
            y0 = static_cast<int>(std::lround(y - pic.h / 2.0));
  for (int v = 0; v < pic.h; ++v)
    for (int u = 0; u < cellW; ++u) {
      const std::uint8_t* s = pic.at(cell * cellW + u, v);
      if (s[3] < 128 || x0 + u < 0 || y0 + v < 0 || x0 + u >= r.w || y0 + v >= r.h) continue;
      std::uint8_t* d = r.at(x0 + u, y0 + v);
      d[0] = static_cast<std::uint8_t>(std::lround(s[0] * tint.r));
      d[1] = static_cast<std::uint8_t>(std::lround(s[1] * tint.g));
      d[2] = static_cast<std::uint8_t>(std::lround(s[2] * tint.b));
    }
}

void LightLine(Raster& r, double x0, double y0, double x1, double y1, double width, Rgb c,
               double a) {
  Canvas cv(r.w, r.h);
  cairo_t* cr = cv.cr();
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, width);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_stroke(cr);
  const Raster m = cv.raster();
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      if (m.at(x, y)[3]) AddLight(r, x, y, c, a * m.at(x, y)[3] / 255.0);
}

}  // namespace

Raster SampleBar(char variant, const BarSample& s) {
  const std::string name = std::string("Grafix/DataBar") + variant + ".png";
  Raster r = PaintDataBar(*FindAsset(name));
  // Colours as the game derives them from the bar level at full daylight.
  const int w = 255;
  const auto part = [&](double f) { return static_cast<int>(f * w) / 255.0; };
  const Rgb grey{part(0.875), part(0.875), part(0.875)}, green{0, part(0.875), 0},
      red{part(0.875), 0, 0}, yellow{part(0.875), part(0.875), 0}, brightRed{part(0.999), 0, 0};
  const auto at = [](double x) { return kBarOrigin + x; };

  // Opaque: engine markers along the strip, the driven engine's box, the icons.
  const Rgb markers[5] = {
      {0, 0, 0}, {part(0.75), 0, 0}, {0, part(0.4375), 0}, {0, 0, part(0.875)}, {0, 0, 0}};
  for (int k = 1; k <= 4; ++k) {
    const double x = 1.075 * (s.markers[k] / 15360.0 - 1) * 960 - 7;
    if (s.markers[k] > 5) SolidRect(r, at(x), 0, 14, 8.2, markers[k]);
    if (k == s.loco) SolidRect(r, at(-40), 29, 80, 32.2, markers[k]);
  }
  const Rgb icon{part(0.975), part(0.975), part(0.975)};
  const Raster stop = PaintStop(*FindAsset("Grafix/Stop.png"));
  const Raster tri = PaintTriangle(*FindAsset("Grafix/Triangle.png"));
  if (s.brake) MaskCell(r, stop, stop.w, 0, at(-148), 47, icon);
  if (s.sign >= 0) MaskCell(r, tri, 64, s.sign, at(-279), 45, icon);
  if (s.warnWest) MaskCell(r, tri, 64, 2, at(-910), 36, red);
  if (s.warnEast) MaskCell(r, tri, 64, 3, at(910), 36, red);

  // Light: the figures and the bars, at alpha 0.875.
  const double a = 0.875;
  const auto figure = [&](const std::string& t, double x, Rgb c) {
    LightText(r, t, at(x), 27.5, 33, c, a);
  };
  const auto signColour = [&](int v, Rgb zero) { return v > 0 ? green : (v < 0 ? red : zero); };
  const auto level = [&](int v, Rgb low) { return v < 20 ? low : (v < 40 ? yellow : green); };
  figure(std::to_string(s.pressure), 488, grey);
  figure(std::to_string(std::abs(s.clock)), 654, s.schedule ? (s.clock >= 0 ? green : red) : grey);
  if (s.scored)
    figure(std::to_string(std::abs(s.score)), 810, s.score >= 0 ? green : red);
  else
    figure(s.frames, 810, grey);
  figure(std::to_string(s.water), -863, level(s.water, brightRed));
  figure(std::to_string(s.coal), -735, level(s.coal, red));
  figure(std::to_string(s.sand), -611, level(s.sand, brightRed));
  if (s.sanding && s.sand != 0) LightRect(r, at(-536), 29, 5, 32.2, {part(0.75), part(0.75), 0}, a);
  const Rgb gradeLines{0, part(0.5), 0};
  LightLine(r, at(-420) + 0.5, 46.5, at(-457) + 0.5, 46.5 + 2.4 * s.grade, 3, gradeLines, a);
  LightLine(r, at(-420) + 0.5, 46.5, at(-384) + 0.5, 46.5 - 2.4 * s.grade, 3, gradeLines, a);
  figure(std::to_string(std::abs(s.grade)), -430, grey);
  figure(std::to_string(std::abs(s.throttle)), 153, signColour(s.throttle, grey));
  figure(std::to_string(std::abs(s.speed)), 334, s.speed > 1 ? green : (s.speed < -1 ? red : grey));
  const Rgb white{1, 1, 1};
  if (s.autoScroll) LightText(r, "AUTO", at(-104), 36, 16, white, a);
  if (s.robot) LightText(r, "ROBO", at(-22.5), 36, 16, white, a);
  if (s.slip) LightText(r, "SLIP", at(66), 36, 16, white, a);
  return r;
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
  // Drawn centred 47 rows down the bar: 34 px across the flats keeps it inside the BRAKE box.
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
  octagon(17);
  Src(cr, rgb8(90, 10, 10));
  cairo_fill(cr);
  octagon(16);
  Src(cr, rgb8(245, 245, 245));
  cairo_fill(cr);
  octagon(14);
  FillGradient(cr, 0, 17, 0, 47, {{0, rgb8(230, 40, 36)}, {1, rgb8(170, 14, 14)}});
  SetFont(cr, true, 9);
  Src(cr, rgb8(250, 250, 250));
  Text(cr, "STOP", 32, 35.3, Align::Centre);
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
  DrawEngineSide(cr, 1, true, 0.4);
  cairo_restore(cr);
  return c.raster();
}

Raster PaintTitleEngine(const AssetEntry& e) {
  // The window shows rows 36-275: at 1.15x the engine, chimney to rail, fits in rows 49-262,
  // and the smoke must stay below row 40 however it drifts.
  const double s = 1.15, ox = 271, rail = 262;
  Canvas c(e.width, e.height);
  cairo_t* cr = c.cr();
  // A short length of track under the engine.
  for (int x = 6; x < 554; x += 16) {
    FillBox(cr, x, rail + 4, 10, 5, rgb8(84, 60, 40));
  }
  cairo_rectangle(cr, 0, rail, e.width, 4);
  FillGradient(cr, 0, rail, 0, rail + 4, {{0, rgb8(200, 200, 206)}, {1, rgb8(90, 90, 96)}});
  // Smoke blown back from the stack and down along the boiler: many overlapping puffs, each
  // fading from its middle to nothing at its edge, growing and thinning as they drift. Their
  // tops sink as fast as they grow, so the trail never rises above the chimney's mouth.
  Canvas smoke(e.width, e.height);
  cairo_t* sc = smoke.cr();
  Rng rng(e.name);
  const double sx = ox + s * (335 - 256), sy = rail + s * (66 - 251);
  for (int k = 60; k >= 0; --k) {
    const double t = k / 60.0;
    const double r = 7 + 15 * t;
    const double px = sx - 4 - 220 * t + rng.range(-2, 2);
    const double py = std::max(44 + r, sy + 3 + 19 * t + 3 * std::sin(t * 9) + rng.range(-1, 1));
    const double a = 0.34 * (1 - 0.7 * t);
    cairo_pattern_t* p = cairo_pattern_create_radial(px, py, 0, px, py, r);
    for (int i = 0; i <= 8; ++i) {
      const double u = i / 8.0;
      const double fall = std::exp(-3 * u * u) * (1 - u * u);  // 1 in the middle, 0 at r
      const double g = 0.78 - 0.12 * t;
      cairo_pattern_add_color_stop_rgba(p, u, g, g, g + 0.02, a * fall);
    }
    cairo_arc(sc, px, py, r, 0, 2 * kPi);
    cairo_set_source(sc, p);
    cairo_fill(sc);
    cairo_pattern_destroy(p);
  }
  cairo_set_source_surface(cr, smoke.surface(), 0, 0);
  cairo_paint(cr);
  cairo_save(cr);
  cairo_translate(cr, ox, rail);
  cairo_scale(cr, s, s);
  DrawEngineSide(cr, 1, true, 0.6);
  cairo_restore(cr);
  return c.raster();
}

}  // namespace ag
