/*
 * Checks the data bar that DRAWMid draws along the bottom of the screen, by reading the draw calls
 * that PlayFixture's graphics records into gfx.calls. Each case builds a fresh BarFixture, sets a
 * few Game fields, calls draw() and then finds calls by kind, by picture, or by position through
 * at(). Positions in the cases are given in 1920 x 1080 design units, and at() scales them to the
 * screen. The tests cover the bar picture and its render state, the flash colours, the locomotive
 * markers, the icons, the gauge texts, the grade lines, the speed warning and the labels.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "play_fixture.h"

using plat::DrawCall;

namespace {

// 1280 x 800 at zoom step 4 in daylight: the bar's top at 562, 50 high, bar level w = 255.
struct BarFixture : PlayFixture {
  // These factors convert design units to the 1280 x 800 screen. For example, design x 910 becomes
  // 606.67 pixels and design y 36 becomes 26.67.
  float sx = 1280 / 1920.0f, sy = 800 / 1080.0f;
  BarFixture() {
    GainAdjust(g);
    // FPS is fixed after GainAdjust so that the frame-rate gauge reads "60" unless a case
    // overrides it, as the "frame rate" gauge case does with "57".
    g.FPS = "60";
  }
  void draw() {
    // Clearing drops the previous draw's calls. Without it, the second draw in
    // GradeLinesAndSanding would still find the old sanding rectangle.
    gfx.clear();
    DRAWMid(g);
  }
  // The one call of `kind` drawn at bar position (x, y) in design units.
  const DrawCall* at(DrawCall::Kind kind, double x, double y) const {
    // Returns nullptr when no call matches. The 1e-3 tolerance is applied after the design
    // position is scaled by sx and sy.
    const DrawCall* found = nullptr;
    for (const DrawCall& c : gfx.calls)
      if (c.kind == kind && std::fabs(c.x - x * sx) < 1e-3 && std::fabs(c.y - y * sy) < 1e-3) {
        // A second match fails the test but does not stop the search, so the last match is the one
        // returned.
        EXPECT_EQ(found, nullptr) << "two calls at " << x << ", " << y;
        found = &c;
      }
    return found;
  }
};

struct Rgb {
  int r, g, b;
};
// ASSERT_NE only leaves this helper, so the calling test keeps running after a null call.
void ExpectColour(const DrawCall* c, Rgb want) {
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->state.r, want.r);
  EXPECT_EQ(c->state.g, want.g);
  EXPECT_EQ(c->state.b, want.b);
}

constexpr Rgb kGrey{223, 223, 223}, kGreen{0, 223, 0}, kRed{223, 0, 0}, kYellow{223, 223, 0},
    kBrightRed{254, 0, 0};

}  // namespace

TEST(DataBar, PictureGeometryAndState) {
  struct Case {
    int gw, gh;
    byte mode;
    int top, height;
  } cases[] = {
      {1920, 1080, 1, 759, 67}, {1280, 800, 2, 562, 50}, {1280, 800, 3, 562, 50},
      {1280, 800, 4, 562, 50},  {1280, 800, 5, 562, 50}, {1024, 768, 1, 540, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gw << "x" << c.gh << " mode " << int(c.mode));
    BarFixture b;
    // Fields are set through the base-class reference.
    PlayFixture& p = b;
    p.g.GW = c.gw;
    p.g.GH = c.gh;
    // The half sizes are set together with the full sizes. The expected originX is gw / 2.
    p.g.GWH = c.gw / 2;
    p.g.GHH = c.gh / 2;
    p.g.MODE = c.mode;
    // Presetting alpha 0.75 shows that the bar picture keeps the current alpha instead of setting
    // its own.
    p.gfx.setAlpha(0.75f);  // as the side view leaves it
    b.draw();
    // Mode 1 draws DataBarE, modes 2 and 4 draw DataBarD, and modes 3 and 5 draw DataBarM.
    const plat::Image* want = c.mode == 1                    ? p.assets.DataBarE
                              : (c.mode == 2 || c.mode == 4) ? p.assets.DataBarD
                                                             : p.assets.DataBarM;
    const auto pics = p.gfx.imagesOf(want);
    ASSERT_EQ(pics.size(), 1u);
    const DrawCall& bar = *pics[0];
    EXPECT_FLOAT_EQ(bar.x, -0.25f);
    EXPECT_FLOAT_EQ(bar.y, 0);
    EXPECT_EQ(bar.frame, 0);
    EXPECT_EQ(bar.state.blend, plat::Blend::Mask);
    EXPECT_FLOAT_EQ(bar.state.alpha, 0.75f);
    // The picture is anchored at the horizontal centre and at the bar top, and scaled against 1920
    // x 1080.
    EXPECT_FLOAT_EQ(bar.state.originX, c.gw / 2.0f);
    EXPECT_FLOAT_EQ(bar.state.originY, static_cast<float>(c.top));
    EXPECT_FLOAT_EQ(bar.state.scaleX, c.gw / 1920.0f);
    EXPECT_FLOAT_EQ(bar.state.scaleY, c.gh / 1080.0f);
    EXPECT_FLOAT_EQ(bar.state.rotation, 0);
    EXPECT_EQ(bar.state.vpX, 0);
    // The viewport starts one pixel above the bar and is one pixel taller. At 1920 x 1080 this
    // gives vpY 758 and vpH 68.
    EXPECT_EQ(bar.state.vpY, c.top - 1);
    EXPECT_EQ(bar.state.vpW, c.gw);
    EXPECT_EQ(bar.state.vpH, c.height + 1);
    EXPECT_EQ(bar.state.font, p.assets.font32);
    ExpectColour(&bar, {255, 255, 255});

    // What DRAWMid leaves for the completion screens and the next frame.
    const plat::RenderState& s = p.gfx.state();
    // After the bar, DRAWMid leaves alpha at 0.925, the origin at zero and a full-screen viewport.
    EXPECT_FLOAT_EQ(s.alpha, 0.925f);
    EXPECT_FLOAT_EQ(s.originX, 0);
    EXPECT_FLOAT_EQ(s.originY, 0);
    EXPECT_EQ(s.vpY, 0);
    EXPECT_EQ(s.vpW, c.gw);
    EXPECT_EQ(s.vpH, c.gh);
  }
}

// COUNT values 0, 47 and 95 are expected to flash, while 24 and 71 are not. A rewind's green takes
// precedence over a crash's red.
TEST(DataBar, FlashesGreenInARewindAndRedAfterACrash) {
  struct Case {
    const char* name;
    byte rwnd, crash;
    int count;  // before this frame's increment
    float light;
    Rgb want;
  } cases[] = {
      {"rewind, on", 1, 0, 0, 1, {127, 255, 127}},
      {"rewind, off", 1, 0, 24, 1, {255, 255, 255}},
      {"rewind wins over a crash", 1, 5, 47, 1, {127, 255, 127}},
      {"crash, on", 0, 5, 95, 1, {255, 127, 127}},
      {"crash, off", 0, 5, 71, 1, {255, 255, 255}},
      {"night", 0, 0, 0, 0, {63, 63, 63}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarFixture b;
    b.g.RWND = c.rwnd;
    b.g.CRASH = c.crash;
    b.g.COUNT = c.count;
    b.g.LGHT = c.light;
    b.draw();
    ExpectColour(b.gfx.imagesOf(b.assets.DataBarE).at(0), c.want);
  }
}

// The cases imply marker x = 1.075 * 640 * (XX / 15360 - 1) - 7, where 7 is half the 14-wide
// marker. So XX 15360 gives -7, XX 0 gives -695 and XX 7680 gives -351. Marker x values are
// compared without sx.
TEST(DataBar, LocomotiveMarkers) {
  BarFixture b;
  Game& g = b.g;
  // Every position is zeroed first, so that only the engines set below have known positions.
  g.XX = {};
  g.XX[1] = 15360;
  g.XX[2] = 0;
  g.XX[3] = 30720;
  g.XX[4] = 7680;
  g.LL = 3;
  b.draw();
  const auto rects = b.gfx.find(DrawCall::Rect);
  // At least five rectangles are needed before rects[0] to rects[4] are indexed.
  ASSERT_GE(rects.size(), 5u);
  struct Want {
    float x;
    Rgb colour;
  } want[] = {{-7, {191, 0, 0}},
              {static_cast<float>(-1.075 * 640 - 7), {0, 111, 0}},
              {static_cast<float>(1.075 * 640 - 7), {0, 0, 223}}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_FLOAT_EQ(rects[k]->x, want[k].x);
    EXPECT_FLOAT_EQ(rects[k]->y, 0);
    EXPECT_FLOAT_EQ(rects[k]->w, 14);
    EXPECT_FLOAT_EQ(rects[k]->h, 8.2f);
    ExpectColour(rects[k], want[k].colour);
  }
  // The driven engine's box follows its marker, in its colour.
  EXPECT_FLOAT_EQ(rects[3]->x, -40 * b.sx);
  EXPECT_FLOAT_EQ(rects[3]->y, 29 * b.sy);
  EXPECT_FLOAT_EQ(rects[3]->w, 80);
  EXPECT_FLOAT_EQ(rects[3]->h, 32.2f);
  ExpectColour(rects[3], {0, 0, 223});
  // Engine 4 at XX 7680 sits halfway to the west end and is drawn in black.
  EXPECT_FLOAT_EQ(rects[4]->x, static_cast<float>(1.075 * (0.5 - 1) * 640 - 7));
  ExpectColour(rects[4], {0, 0, 0});
}

TEST(DataBar, BrakeSwitchRobotAndWarningIcons) {
  struct Case {
    const char* name;
    std::function<void(Game&)> setup;
    bool stop;
    int sign;  // Triangle frame at the switch place, -1 none
    bool west, east;
  } cases[] = {
      {"lower branch", nullptr, false, 0, false, false},
      {"upper branch, brake on",
       [](Game& g) {
         g.SWUP = 1;
         g.SWDN = 0;
         g.BRAKE[1] = 1;
       },
       true, 1, false, false},
      {"robot over the upper branch",
       [](Game& g) {
         g.SWUP = 1;
         g.ROBO[1] = 1;
       },
       false, 0, false, false},
      {"no branch chosen", [](Game& g) { g.SWDN = 0; }, false, -1, false, false},
      {"warning latches",
       [](Game& g) {
         g.AWL[1] = 1;
         g.AWR[1] = 1;
       },
       false, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarFixture b;
    // A null setup leaves the fixture's Game as GainAdjust left it.
    if (c.setup) c.setup(b.g);
    b.draw();
    const auto stops = b.gfx.imagesOf(b.assets.Stop);
    ASSERT_EQ(stops.size(), c.stop ? 1u : 0u);
    if (c.stop) {
      EXPECT_FLOAT_EQ(stops[0]->x, -148 * b.sx);
      EXPECT_FLOAT_EQ(stops[0]->y, 47 * b.sy);
      ExpectColour(stops[0], {248, 248, 248});
      EXPECT_EQ(stops[0]->state.blend, plat::Blend::Mask);
    }
    // at() matches any picture drawn there, so the picture and its frame are checked separately.
    const DrawCall* sign = b.at(DrawCall::Image, -279, 45);
    if (c.sign < 0) {
      EXPECT_EQ(sign, nullptr);
    } else {
      ASSERT_NE(sign, nullptr);
      EXPECT_EQ(sign->image, b.assets.Triangle);
      EXPECT_EQ(sign->frame, c.sign);
      ExpectColour(sign, {248, 248, 248});
    }
    // The warning icons are expected at design x -910 and 910, using Triangle frames 2 and 3 in
    // red.
    const DrawCall* west = b.at(DrawCall::Image, -910, 36);
    const DrawCall* east = b.at(DrawCall::Image, 910, 36);
    EXPECT_EQ(west != nullptr, c.west);
    EXPECT_EQ(east != nullptr, c.east);
    if (west) {
      EXPECT_EQ(west->frame, 2);
      ExpectColour(west, kRed);
    }
    if (east) {
      EXPECT_EQ(east->frame, 3);
      ExpectColour(east, kRed);
    }
  }
}

// Each case expects exactly one text at (x, 27.5). The clock cases fit 15 degrees an hour from
// noon at 0, so 195 reads "1" and -60 reads "8". Schedule and score show their magnitude, with a
// colour for the sign, for example -25.3 reads "20" in red.
TEST(DataBar, Gauges) {
  struct Case {
    const char* name;
    std::function<void(Game&)> setup;
    double x;
    std::string text;
    Rgb colour;
  } cases[] = {
      {"pressure with steam",
       [](Game& g) {
         g.POWER[1] = 1;
         g.PB[1] = 142.7f;
       },
       488, "142", kGrey},
      {"pressure without steam", [](Game& g) { g.PB[1] = 142.7f; }, 488, "0", kGrey},
      {"noon", [](Game& g) { g.CLOK = 0; }, 654, "12", kGrey},
      {"midnight", [](Game& g) { g.CLOK = 180; }, 654, "24", kGrey},
      {"one o'clock", [](Game& g) { g.CLOK = 195; }, 654, "1", kGrey},
      {"a negative preset", [](Game& g) { g.CLOK = -60; }, 654, "8", kGrey},
      {"dispatcher clock",
       [](Game& g) {
         g.MODE = 2;
         g.CLOK = 90;
       },
       654, "18", kGrey},
      {"schedule behind",
       [](Game& g) {
         g.MODE = 3;
         g.SCHED = -25.3f;
       },
       654, "20", kRed},
      {"schedule ahead, mail finished",
       [](Game& g) {
         g.MODE = 5;
         g.SCHED = 47.9f;
       },
       654, "40", kGreen},
      {"schedule on the finished dispatcher bar",
       [](Game& g) {
         g.MODE = 4;
         g.SCHED = 12;
       },
       654, "10", kGreen},
      {"frame rate", [](Game& g) { g.FPS = "57"; }, 810, "57", kGrey},
      {"negative score",
       [](Game& g) {
         g.MODE = 2;
         g.SCORE = -30;
       },
       810, "30", kRed},
      {"score",
       [](Game& g) {
         g.MODE = 3;
         g.SCORE = 70;
       },
       810, "70", kGreen},
      {"water low", [](Game& g) { g.WATER[1] = 19; }, -863, "19", kBrightRed},
      {"water short", [](Game& g) { g.WATER[1] = 20; }, -863, "20", kYellow},
      {"water enough", [](Game& g) { g.WATER[1] = 40; }, -863, "40", kGreen},
      {"coal low", [](Game& g) { g.COALS[1] = 15; }, -735, "15", kRed},
      {"coal short", [](Game& g) { g.COALS[1] = 39; }, -735, "39", kYellow},
      {"sand low", [](Game& g) { g.SANDS[1] = 0; }, -611, "0", kBrightRed},
      {"sand full", [](Game& g) { g.SANDS[1] = 100; }, -611, "100", kGreen},
      {"grade up",
       [](Game& g) {
         // The grade case reads SS at index NOS.
         g.NOS = 12;
         g.SS[12] = 2.0f;
       },
       -430, "3", kGrey},
      {"grade down, half rounds away from zero",
       [](Game& g) {
         g.NOS = 12;
         g.SS[12] = -0.3f;
       },
       -430, "1", kGrey},
      {"throttle forward", [](Game& g) { g.THROT[1] = 3; }, 153, "30", kGreen},
      {"throttle backward along a west-facing engine",
       [](Game& g) {
         g.THROT[1] = 3;
         g.EW[1] = -1;
       },
       153, "30", kRed},
      {"throttle shut", nullptr, 153, "0", kGrey},
      {"speed forward", [](Game& g) { g.XTd[1] = 30; }, 334, "20", kGreen},
      {"speed in km/h",
       [](Game& g) {
         g.XTd[1] = 30;
         g.KPHOUR = 1;
       },
       334, "32", kGreen},
      {"speed backward",
       [](Game& g) {
         g.XTd[1] = 30;
         g.EW[1] = -1;
       },
       334, "20", kRed},
      {"creeping", [](Game& g) { g.XTd[1] = -1.4f; }, 334, "0", kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarFixture b;
    if (c.setup) c.setup(b.g);
    b.draw();
    // Every gauge text shares this baseline and is then checked for font32, Light blend and alpha
    // 0.875.
    const DrawCall* t = b.at(DrawCall::Text, c.x, 27.5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, c.text);
    ExpectColour(t, c.colour);
    EXPECT_EQ(t->state.font, b.assets.font32);
    EXPECT_EQ(t->state.blend, plat::Blend::Light);
    EXPECT_FLOAT_EQ(t->state.alpha, 0.875f);
  }
}

TEST(DataBar, GradeLinesAndSanding) {
  BarFixture b;
  Game& g = b.g;
  g.NOS = 12;
  g.SS[12] = 2.0f;  // 3 percent
  g.SANDON[1] = 1;
  g.SANDS[1] = 50;
  b.draw();
  const auto lines = b.gfx.find(DrawCall::Line);
  ASSERT_EQ(lines.size(), 2u);
  // The lines start at design (-420, 46). Their end y moves 2.4 per grade percent, here 3 percent
  // gives 7.2, and that offset is added unscaled by sy.
  const float x0 = -420 * b.sx, y0 = 46 * b.sy;
  EXPECT_FLOAT_EQ(lines[0]->x, x0);
  EXPECT_FLOAT_EQ(lines[0]->y, y0);
  EXPECT_FLOAT_EQ(lines[0]->w, -457 * b.sx);
  EXPECT_FLOAT_EQ(lines[0]->h, static_cast<float>(46.0 * b.sy + 2.4 * 3));
  EXPECT_FLOAT_EQ(lines[1]->w, -384 * b.sx);
  EXPECT_FLOAT_EQ(lines[1]->h, static_cast<float>(46.0 * b.sy - 2.4 * 3));
  ExpectColour(lines[1], {0, 127, 0});
  EXPECT_FLOAT_EQ(lines[1]->state.lineWidth, 3);

  // The sanding mark only appears while SANDON is set and sand remains.
  const DrawCall* sand = b.at(DrawCall::Rect, -536, 29);
  ASSERT_NE(sand, nullptr);
  EXPECT_FLOAT_EQ(sand->w, 5);
  EXPECT_FLOAT_EQ(sand->h, 32.2f);
  ExpectColour(sand, {191, 191, 0});

  // No sanding mark once the sand is gone.
  g.SANDS[1] = 0;
  // This is a second draw on the same fixture. draw() clears the earlier calls, so at() sees only
  // this frame.
  b.draw();
  EXPECT_EQ(b.at(DrawCall::Rect, -536, 29), nullptr);
}

TEST(DataBar, SpeedWarningNeedsSpeedAndASharpChangeOfHeading) {
  struct Case {
    const char* name;
    float speed;
    byte kph;
    float heading;
    bool warn;
    std::string text;
  } cases[] = {
      {"fast into a curve", 80, 0, 35, true, "54"},
      {"shown in km/h", 80, 1, 35, true, "87"},
      {"fast on a gentle curve", 80, 0, 28, false, "54"},
      {"40 km/h never lights", 36.7f, 1, 90, false, "40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarFixture b;
    Game& g = b.g;
    g.XTd[1] = c.speed;
    g.KPHOUR = c.kph;
    // The end car in the direction of travel samples the heading on frame 12 of the second.
    g.NOSR[1] = 10;
    g.NOSL[1] = 30;
    g.XX[10] = 6000.7f;
    g.TK[10] = 2;
    g.gRang[6000][2] = c.heading;
    g.gRang[6000][1] = 70;
    g.HDGNOW = 0;
    // COUNT1 11 becomes 12 during the draw, which is the frame on which the heading is sampled.
    g.COUNT1 = 11;
    b.draw();
    // HDGOLD takes the previous HDGNOW, and HDGNOW takes the truncated heading.
    EXPECT_EQ(g.HDGOLD, 0);
    EXPECT_EQ(g.HDGNOW, static_cast<int>(c.heading));
    const DrawCall* box = b.at(DrawCall::Rect, 312, 29);
    const DrawCall* t = b.at(DrawCall::Text, 334, 27.5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, c.text);
    // A heading of 35 warns and 28 does not. The 40 km/h case stays quiet even at 90 degrees.
    if (c.warn) {
      ASSERT_NE(box, nullptr);
      EXPECT_FLOAT_EQ(box->w, 80);
      EXPECT_FLOAT_EQ(box->h, 32.2f);
      ExpectColour(box, kRed);
      ExpectColour(t, kYellow);
    } else {
      EXPECT_EQ(box, nullptr);
      ExpectColour(t, kGreen);
    }
  }

  // Going west, the west end car is sampled; on other frames nothing is sampled.
  BarFixture b;
  Game& g = b.g;
  // With a negative XTd the car named by NOSL (car 30) is sampled on track 1, and -12.5 truncates
  // to -12.
  g.XTd[1] = -10;
  g.NOSL[1] = 30;
  g.XX[30] = 4000;
  g.TK[30] = 1;
  g.gRang[4000][1] = -12.5f;
  g.COUNT1 = 11;
  g.HDGNOW = 7;
  b.draw();
  EXPECT_EQ(g.HDGOLD, 7);
  EXPECT_EQ(g.HDGNOW, -12);
  // COUNT1 has moved past 12, so this draw samples nothing and HDGOLD keeps 7.
  b.draw();
  EXPECT_EQ(g.HDGOLD, 7);
}

TEST(DataBar, Labels) {
  BarFixture b;
  Game& g = b.g;
  // All three labels are hidden until AUTO, ROBO and SLIP are set. Then each is drawn at y 36 in
  // font14, with its grey level taken from this light level.
  g.LGHT = 0.5f;  // w = 159
  b.draw();
  EXPECT_TRUE(b.gfx.texts("AUTO").empty());
  EXPECT_TRUE(b.gfx.texts("ROBO").empty());
  EXPECT_TRUE(b.gfx.texts("SLIP").empty());

  g.AUTO = 1;
  g.ROBO[1] = 1;
  g.SLIP[1] = 1;
  b.draw();
  struct Want {
    const char* text;
    double x;
  } want[] = {{"AUTO", -104}, {"ROBO", -22.5}, {"SLIP", 66}};
  for (const Want& w : want) {
    SCOPED_TRACE(w.text);
    const DrawCall* t = b.at(DrawCall::Text, w.x, 36);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, w.text);
    EXPECT_EQ(t->state.font, b.assets.font14);
    ExpectColour(t, {159, 159, 159});
    EXPECT_EQ(t->state.blend, plat::Blend::Light);
  }
}
