// The data bar pictures against what the game draws over them: at every screen size the game can
// play at, each figure, sign and box the bar draws lands in a dark value box of the picture, and
// the boxes stand clear of each other and of the end plates that carry the warning triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../support/harness.h"
#include "assets/catalogue.h"
#include "assets/load_assets.h"
#include "draw/draw.h"
#include "platform/image.h"
#include "tests/support/embedded_art.h"
#ifdef LK_ASSETGEN_LAYOUTS
#include "tools/assetgen/pages.h"
#endif

namespace {

using plat::DrawCall;

// Display modes from 1001 to 1999 pixels wide, the widths the game offers.
struct Mode {
  int w, h;
};
const Mode kModes[] = {{1001, 750},  {1024, 600},  {1024, 768},  {1152, 864},  {1280, 720},
                       {1280, 800},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},
                       {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {1999, 1125}};

// A rectangle in bar-picture pixels.
struct Rect {
  double x0, y0, x1, y1;
  std::string what;
};

// The part of one cell that the mask blend draws (alpha at least one half), relative to the
// cell's centre.
Rect DrawnPart(const plat::Decoded& d, int cellW, int cell) {
  Rect r{1e9, 1e9, -1e9, -1e9, ""};
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < cellW; ++x)
      if (d.rgba[(static_cast<std::size_t>(y) * d.width + cell * cellW + x) * 4 + 3] >= 128) {
        r.x0 = std::min(r.x0, x - cellW / 2.0);
        r.y0 = std::min(r.y0, y - d.height / 2.0);
        r.x1 = std::max(r.x1, x + 1 - cellW / 2.0);
        r.y1 = std::max(r.y1, y + 1 - d.height / 2.0);
      }
  return r;
}

// The ink of a string in an image font, relative to its top-left corner.
Rect Ink(const plat::ImageFont& f, const std::string& s) {
  Rect r{1e9, 1e9, -1e9, -1e9, s};
  int pen = 0;
  for (const char ch : s) {
    const plat::Glyph& g = f.glyphs[static_cast<unsigned char>(ch)];
    if (g.w > 0) {
      r.x0 = std::min<double>(r.x0, pen + g.bearingX);
      r.x1 = std::max<double>(r.x1, pen + g.bearingX + g.w);
      r.y0 = std::min<double>(r.y0, f.ascent - g.bearingY);
      r.y1 = std::max<double>(r.y1, f.ascent - g.bearingY + g.h);
    }
    pen += g.advance;
  }
  return r;
}

// One frame of the data bar on a `mode` screen, each value at its widest: every digit `d`, the
// signs, the warnings and the sanding bar lit. Gives what was drawn over the bar picture, in its
// pixels, and the rows of it that the screen shows.
struct Drawn {
  std::vector<Rect> items, markers;
  double visibleRows = 0;
};
class BarRig {
 public:
  BarRig() {
    LoadFonts(h_.assets);
    Assets& A = h_.assets;
    A.DataBarE = A.keep(h_.loader.createImage(8, 8));
    A.DataBarD = A.keep(h_.loader.createImage(8, 8));
    A.DataBarM = A.keep(h_.loader.createImage(8, 8));
    A.Stop = A.keep(h_.loader.createImage(8, 8));
    A.Triangle = A.keep(h_.loader.createImage(8, 8, 4));
    for (int c = 1; c <= 12; ++c) A.Chan[c] = h_.mixer.allocChannel();
  }

  Drawn draw(const Mode& m, int gameMode, int d, bool robot) {
    Game& g = h_.g;
    const Assets& A = h_.assets;
    g.GW = m.w;
    g.GH = m.h;
    g.GWH = m.w / 2;
    g.GHH = m.h / 2;
    GainAdjust(g);
    g.MODE = static_cast<byte>(gameMode);
    g.LL = 1;
    g.TR = 1;
    g.NOS = 1;
    g.EW[1] = 1;
    g.XX[1] = 15000;
    g.TRAIN[1] = 1;
    g.SECNOW = g.SECBEG;  // no new second, so the frame rate stays as set
    g.COUNT1 = 100;       // and no heading sample
    const int ddd = d * 111, dddd = d * 1111;
    g.POWER[1] = 1;
    g.PB[1] = static_cast<float>(ddd);
    g.CLOK = 60;                                 // 16 o'clock: two digits
    g.SCHED = static_cast<float>(ddd * 10 + 5);  // four digits
    g.FPS = std::to_string(ddd);
    g.SCORE = -dddd;
    g.WATER[1] = g.COALS[1] = g.SANDS[1] = 100;
    g.SANDON[1] = 1;
    g.SS[1] = 1.721f;  // the steepest slope of the normal grade: 3 per cent
    g.THROT[1] = 10;
    g.XTd[1] = 150;  // above 100 in either unit
    g.KPHOUR = 1;
    g.HDGOLD = 0;  // a sharp bend ahead: the speed box lights
    g.HDGNOW = 90;
    g.BRAKE[1] = 1;
    g.ROBO[1] = robot;
    g.SWUP = !robot;
    g.AUTO = 1;
    g.SLIP[1] = 1;
    g.AWL[1] = g.AWR[1] = 1;
    h_.gfx.clear();
    h_.gfx.setAlpha(0.75f);
    DRAWMid(g);

    const plat::Image* barImage =
        gameMode == 1 ? A.DataBarE : (gameMode == 2 ? A.DataBarD : A.DataBarM);
    const auto bars = h_.gfx.imagesOf(barImage);
    EXPECT_EQ(bars.size(), 1u);
    Drawn out;
    if (bars.size() != 1) return out;
    const DrawCall& bar = *bars[0];
    const double sx = bar.state.scaleX, sy = bar.state.scaleY;
    out.visibleRows = (bar.state.vpY + bar.state.vpH - bar.state.originY) / sy;
    // The picture pixel of a point drawn at x (or y) from the origin, e pixels into the thing
    // drawn there at the bar's scale.
    const auto px = [&](double x, double e) { return 960 + (x - bar.x) / sx + e; };
    const auto py = [&](double y, double e) { return (y - bar.y) / sy + e; };
    for (const DrawCall& c : h_.gfx.calls) {
      switch (c.kind) {
        case DrawCall::Text: {
          const Rect i = Ink(*c.state.font, c.text);
          out.items.push_back({px(c.x, i.x0), py(c.y, i.y0), px(c.x, i.x1), py(c.y, i.y1), c.text});
          break;
        }
        case DrawCall::Rect: {
          const Rect r{px(c.x, 0), py(c.y, 0), px(c.x, c.w), py(c.y, c.h), "box"};
          (c.y == 0 ? out.markers : out.items).push_back(r);
          break;
        }
        case DrawCall::Image: {
          if (c.image == barImage) break;
          const bool isStop = c.image == A.Stop;
          const Rect p = isStop ? stop_ : tri_[c.frame];
          out.items.push_back({px(c.x, p.x0), py(c.y, p.y0), px(c.x, p.x1), py(c.y, p.y1),
                               isStop ? "stop" : "triangle " + std::to_string(c.frame)});
          break;
        }
        case DrawCall::Line: {
          // The second end is placed from the first through the bar's scale; the line is 3
          // screen pixels wide.
          const double x1 = c.x + (c.w - c.x) * sx, y1 = c.y + (c.h - c.y) * sy;
          const double hw = 1.5 / sx, hh = 1.5 / sy;
          out.items.push_back({std::min(px(c.x, 0), px(x1, 0)) - hw,
                               std::min(py(c.y, 0), py(y1, 0)) - hh,
                               std::max(px(c.x, 0), px(x1, 0)) + hw,
                               std::max(py(c.y, 0), py(y1, 0)) + hh, "grade line"});
          break;
        }
        default:
          break;
      }
    }
    return out;
  }

 private:
  Harness h_;
  const Rect stop_ = DrawnPart(DecodedArt("Grafix/Stop.png"), 64, 0);
  const Rect tri_[4] = {DrawnPart(DecodedArt("Grafix/Triangle.png"), 64, 0),
                        DrawnPart(DecodedArt("Grafix/Triangle.png"), 64, 1),
                        DrawnPart(DecodedArt("Grafix/Triangle.png"), 64, 2),
                        DrawnPart(DecodedArt("Grafix/Triangle.png"), 64, 3)};
};

const char* BarName(int gameMode) {
  return gameMode == 1 ? "Grafix/DataBarX.png"
                       : (gameMode == 2 ? "Grafix/DataBarY.png" : "Grafix/DataBarZ.png");
}

double Lum(const plat::Decoded& d, int x, int y) {
  const std::uint8_t* p = &d.rgba[(static_cast<std::size_t>(y) * d.width + x) * 4];
  return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

// Every case: each screen mode, each bar, each digit, the robot's sign and the switch sign.
template <typename F>
void ForEachFrame(F check) {
  BarRig rig;
  for (const Mode& m : kModes)
    for (int gameMode = 1; gameMode <= 3; ++gameMode)
      for (int d = 0; d <= 9; ++d)
        for (bool robot : {false, true}) {
          SCOPED_TRACE(testing::Message() << m.w << "x" << m.h << ", " << BarName(gameMode)
                                          << ", digit " << d << (robot ? ", robot" : ""));
          check(m, gameMode, rig.draw(m, gameMode, d, robot));
          if (testing::Test::HasFailure()) return;
        }
}

}  // namespace

TEST(DataBarFit, EverythingTheBarDrawsLandsOnADarkBox) {
  // Checked against the committed pictures themselves: under every figure, sign and box the
  // bar draws, the picture is dark (the value boxes), except the warning triangles, which stand
  // on the plain ends.
  const plat::Decoded pics[3] = {DecodedArt(BarName(1)), DecodedArt(BarName(2)),
                                 DecodedArt(BarName(3))};
  ForEachFrame([&](const Mode&, int gameMode, const Drawn& drawn) {
    const plat::Decoded& pic = pics[gameMode - 1];
    ASSERT_EQ(pic.width, 1920);
    for (const Rect& r : drawn.items) {
      const bool warning = r.what == "triangle 2" || r.what == "triangle 3";
      for (int y = static_cast<int>(std::floor(r.y0)); y < std::ceil(r.y1); ++y)
        for (int x = static_cast<int>(std::floor(r.x0)); x < std::ceil(r.x1); ++x) {
          ASSERT_TRUE(x >= 0 && x < pic.width && y >= 0 && y < pic.height)
              << r.what << " reaches " << x << "," << y << ", off the picture";
          if (warning)
            ASSERT_GT(Lum(pic, x, y), 120) << r.what << " over a dark box at " << x << "," << y;
          else
            ASSERT_LT(Lum(pic, x, y), 60) << r.what << " off its box at " << x << "," << y;
        }
      ASSERT_LE(r.y1, drawn.visibleRows) << r.what << " below the rows the screen shows";
    }
    for (const Rect& r : drawn.markers) ASSERT_LE(r.y1, 10) << "an engine marker off the strip";
  });
}

TEST(DataBarFit, BoxesStandApartAndClearOfTheEndPlates) {
#ifndef LK_ASSETGEN_LAYOUTS
  GTEST_SKIP() << "the generator is not built";
#else
  for (char v : {'X', 'Y', 'Z'}) {
    SCOPED_TRACE(v);
    const ag::BarLayout lay = ag::DataBarLayout(v);
    ASSERT_EQ(lay.fields.size(), 14u);
    for (std::size_t i = 0; i < lay.fields.size(); ++i) {
      const ag::Box& a = lay.fields[i].box;
      for (const ag::Box& p : lay.plates)
        EXPECT_FALSE(ag::Near(a, p, 3)) << lay.fields[i].caption << " box under or against a plate";
      for (std::size_t j = i + 1; j < lay.fields.size(); ++j)
        EXPECT_FALSE(ag::Near(a, lay.fields[j].box, 3))
            << lay.fields[i].caption << " and " << lay.fields[j].caption;
    }
  }
  // And what the game draws: each value inside one box, 1.5 px in from its bevel; the warning
  // triangles inside the plates.
  const ag::BarLayout lays[3] = {ag::DataBarLayout('X'), ag::DataBarLayout('Y'),
                                 ag::DataBarLayout('Z')};
  ForEachFrame([&](const Mode&, int gameMode, const Drawn& drawn) {
    const ag::BarLayout& lay = lays[gameMode - 1];
    for (const Rect& r : drawn.items) {
      const bool warning = r.what == "triangle 2" || r.what == "triangle 3";
      const auto inside = [&](const ag::Box& b, double in) {
        return r.x0 >= b.x0 + in && r.x1 <= b.x1 - in && r.y0 >= b.y0 + in && r.y1 <= b.y1 - in;
      };
      bool found = false;
      if (warning) {
        for (const ag::Box& p : lay.plates) found |= inside(p, 1);
      } else {
        for (const ag::BarField& f : lay.fields) found |= inside(f.box, 1.5);
      }
      ASSERT_TRUE(found) << r.what << " at " << r.x0 << ".." << r.x1 << ", " << r.y0 << ".." << r.y1
                         << " is in no " << (warning ? "plate" : "box");
    }
  });
#endif
}
