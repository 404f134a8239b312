// The side view's light, sky, scenery, weather, sounds and overlays.
#include <cmath>

#include "platform/graphics.h"
#include "tests/sideview/side_scene.h"

namespace {

using plat::Blend;
using plat::DrawCall;

// Lines drawn in screen pixels, after the side-view transform is reset: rain and cursor.
int ScreenLines(const SideScene& sc) {
  int n = 0;
  // A line counts only when its zoom is exactly 1; lines drawn under the side-view camera carry
  // the scene's zoom (0.375 on the 1280x800 scene, as the mail-stop frame shows), so they are left
  // out.
  for (const DrawCall* l : sc.Lines()) n += l->state.zoom == 1;
  return n;
}

TEST(SideLight, ColorSIDEDarkensCarsInAMainLineTunnel) {
  struct Case {
    float lght, x;
    int tkFocus;
    int grey;
    bool held;  // a locomotive's smoke is held down
  } cases[] = {
      {1, 10200, 1, 51, true},         // deep inside: 0.05 of the daylight, floored at 51
      {1, 10000, 1, 255, true},        // on the west portal
      {1, 10032, 1, 127, true},        // half way into the 64-unit fade
      {1, 10063.9f, 1, 51, true},      // the fade stops at 0.05
      {1, 10384, 1, 191, true},        // 16 in from the east portal
      {1, 10400, 1, 255, true},        // on the east portal
      {1, 9999, 1, 255, false},        // outside the span
      {1, 10200, 2, 255, false},       // the focus car runs beside the tunnel: no darkening
      {0.5f, 10016, 1, 95, true},      // 0.5 x 0.75 of 255
      {0.14966f, 9000, 1, 51, false},  // midnight outdoors is floored too
  };
  // Slots 3 and 20 stand at the same x and must give the same grey; SMDN[3] is cleared first, so a
  // held value after the call comes from ColorSIDE itself.
  for (const Case& c : cases) {
    SideScene sc;
    sc.g.TULF = 10000;
    sc.g.TURT = 10400;
    sc.g.LGHT = c.lght;
    // The darkening depends on the focus car, slot 10, running on track 1: at the same x with the
    // focus car on track 2 the grey stays 255.
    sc.g.NOS = 10;
    sc.g.TK[10] = static_cast<byte>(c.tkFocus);
    sc.g.XX[3] = c.x;
    sc.g.XX[20] = c.x;
    sc.g.SMDN[3] = 0;
    EXPECT_EQ(ColorSIDE(sc.g, 3), c.grey) << c.x << " " << c.lght;
    EXPECT_EQ(sc.g.SMDN[3], c.held ? 1 : 0) << c.x;
    EXPECT_EQ(ColorSIDE(sc.g, 20), c.grey) << c.x;
  }
}

TEST(SideLight, ColorSIDEStaysWithin51And255) {
  SideScene sc;
  sc.g.TULF = 10000;
  sc.g.TURT = 10300;
  sc.g.NOS = 10;
  sc.g.TK[10] = 1;
  // Light steps from 0 to 1 in hundredths (the 1.0001 bound lets float drift still reach 1) and x
  // runs from 100 before the west portal to 100 past the east one in steps of 3.7, so the fades,
  // the inside and the outside are all tried.
  for (float l = 0; l <= 1.0001f; l += 0.01f)
    for (float x = 9900; x <= 10400; x += 3.7f) {
      sc.g.LGHT = l;
      sc.g.XX[20] = x;
      const int grey = ColorSIDE(sc.g, 20);
      EXPECT_GE(grey, 51);
      EXPECT_LE(grey, 255);
    }
}

TEST(SideLight, BandDarkensInsideATunnelAndLocomotiveSmokeIsHeldDown) {
  struct Case {
    float x;
    int tk;
    int indoor, colt;
  } cases[] = {{10200, 1, 1, 51},
               {10008, 1, 1, 191},
               {10390, 1, 1, 175},
               {10200, 2, 0, 255},
               {9990, 1, 0, 255}};
  // Each case puts the focus car alone in slot 1 and settles; COLT is the band's grey and INDOOR
  // the tunnel flag, and the locomotive's smoke is held down exactly when INDOOR is set.
  for (const Case& c : cases) {
    SideScene sc;
    sc.g.TULF = 10000;
    sc.g.TURT = 10400;
    sc.Car(1, c.x, 200, 1, c.tk);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Settle();
    EXPECT_EQ(sc.g.INDOOR, c.indoor) << c.x;
    EXPECT_EQ(sc.g.COLT, c.colt) << c.x;
    EXPECT_EQ(sc.g.SMDN[1], c.indoor) << c.x;
  }
}

TEST(SideSky, ClearColourIsSetForTheNextClear) {
  struct Case {
    float lght;
    int snow, rain;
    int r, g, b;
  } cases[] = {{1, 0, 0, 160, 160, 255},
               {0.5f, 40, 0, 80, 80, 103},  // (255 - 47.5) x 0.5
               {1, 20, 20, 160, 160, 207},
               {0.14966f, 0, 0, 23, 23, 38}};
  // Only the colour kept for the next clear is checked: light scales it and snow and rain lower
  // the blue, as the cases show.
  for (const Case& c : cases) {
    SideScene sc;
    sc.PlaceTrain(5000);
    sc.g.LGHT = c.lght;
    sc.g.YSNO[1] = static_cast<byte>(c.snow);
    sc.g.YRAN[1] = static_cast<byte>(c.rain);
    sc.Frame();
    const plat::RenderState& st = sc.gfx.state();
    EXPECT_EQ(st.clsR, c.r);
    EXPECT_EQ(st.clsG, c.g);
    EXPECT_EQ(st.clsB, c.b) << c.snow << " " << c.rain;
    // The side pass records no clear of its own; the colour waits in the render state.
    EXPECT_TRUE(sc.gfx.find(DrawCall::Cls).empty());
  }
}

TEST(SideScenery, TrackBedScrollsWithTheDrivenTrain) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.g.XOS = 1100;   // N = 2
  sc.g.XT[1] = 100;  // phase = 1080 mod 512 = 56
  sc.Frame();
  const auto bed = sc.Draws(sc.A.TrackSide);
  // Twelve tiles of 512 units start four tiles left of the origin and are shifted back by the
  // phase, so with phase 56 tile 0 lies at 512 x -4 - 56 = -2104.
  ASSERT_EQ(bed.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_FLOAT_EQ(bed[i]->x, 512.0f * (i - 4) - 56) << i;
    EXPECT_EQ(bed[i]->y, 0);
    EXPECT_EQ(bed[i]->state.alpha, 0.875f);
    EXPECT_EQ(bed[i]->state.blend, Blend::Alpha);
  }
  EXPECT_GT(sc.Index(bed[0]), sc.Index(sc.Body(1)));  // in front of the trains
  sc.g.XT[1] = -100;  // the remainder keeps the sign of the distance
  sc.Frame();
  // With XT -100 the remainder is -56, so the tiles shift the other way: -2048 + 56 = -1992.
  EXPECT_FLOAT_EQ(sc.Draws(sc.A.TrackSide)[0]->x, 512.0f * -4 + 56);
}

TEST(SideScenery, TunnelInteriorPortalAndRock) {
  struct Case {
    float x;
    int tk;
    int portal;  // 0 none, 1 west (mirrored), 2 east
    float edge;  // x of the interior's edge in side units; NaN when deep inside
  } cases[] = {
      {9900, 1, 1, 1080},    // west portal 100 ahead
      {10150, 1, 1, -1620},  // 150 inside: the west portal is still drawn
      {10250, 1, 2, 1620},   // the east portal 150 ahead
      {24500, 2, 1, 1080},   // the one tunnel that track 2 passes
  };
  for (const Case& c : cases) {
    SideScene sc;
    // Track 1's span is 10000 to 10400 and track 2's 24600 to 25000. The edge is 10.8 side units
    // per unit of distance: 100 ahead gives 1080, 150 inside gives -1620.
    sc.g.TULF = c.tk == 1 ? 10000 : 24600;
    sc.g.TURT = c.tk == 1 ? 10400 : 25000;
    sc.Car(1, c.x, 200, 1, c.tk);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Settle();
    const auto portals = sc.Draws(sc.A.Portal);
    ASSERT_EQ(portals.size(), 1u) << c.x;
    EXPECT_FLOAT_EQ(portals[0]->x, c.edge);
    EXPECT_EQ(portals[0]->state.scaleX, c.portal == 1 ? -1 : 1);
    EXPECT_LT(sc.Index(portals[0]), sc.Index(sc.Body(1)));
    int interior = 0, rock = 0;
    // The interior and the rock are picked out by y -250 and told apart by their heights, 300 and
    // -250.
    for (const DrawCall* r : sc.Rects()) {
      if (r->y != -250) continue;
      EXPECT_FLOAT_EQ(r->x, c.edge);
      // Both span eight screen widths, toward positive x from a west portal and toward negative x
      // from an east one.
      EXPECT_EQ(r->w, (c.portal == 1 ? 8 : -8) * 1280);
      if (r->h == 300) {
        ++interior;
        EXPECT_EQ(r->state.r, 20);
        // The interior lies behind the train and the rock, masked in black, in front of it.
        EXPECT_LT(sc.Index(r), sc.Index(sc.Body(1)));
      } else if (r->h == -250) {
        ++rock;
        EXPECT_EQ(r->state.r + r->state.g + r->state.b, 0);
        EXPECT_EQ(r->state.blend, Blend::Mask);
        EXPECT_GT(sc.Index(r), sc.Index(sc.Body(1)));
      }
    }
    EXPECT_EQ(interior, 1) << c.x;
    EXPECT_EQ(rock, 1) << c.x;
  }
}

TEST(SideScenery, DeepInsideATunnelAndAwayFromTrack2sTunnel) {
  {
    SideScene sc;
    sc.g.TULF = 10000;
    sc.g.TURT = 11000;
    // At 10500 the car is 500 from either portal of the 10000 to 11000 span: no portal, and two
    // full-width rects at y -250 centred on the car.
    sc.Car(1, 10500, 200, 1, 1);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Settle();
    EXPECT_TRUE(sc.Draws(sc.A.Portal).empty());
    int bands = 0;
    for (const DrawCall* r : sc.Rects())
      if (r->y == -250 && r->x == -4 * 1280 && r->w == 8 * 1280) ++bands;
    EXPECT_EQ(bands, 2);
  }
  {
    SideScene sc;
    sc.g.TULF = 23000;
    sc.g.TURT = 23300;
    // Although this span covers the focus car on track 2, nothing at y -250 is drawn, unlike the
    // span at 24600 in the previous test.
    sc.Car(1, 23100, 200, 1, 2);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Settle();
    EXPECT_TRUE(sc.Draws(sc.A.Portal).empty());
    for (const DrawCall* r : sc.Rects()) EXPECT_NE(r->y, -250);
  }
}

TEST(SideScenery, FuellingStationDoorAndCoalSlide) {
  struct Case {
    float dx;      // focus car from the fuelling point
    int fuelling;  // locomotive taking fuel, 0 none
    int osnd;
    bool drawn;
    float doorY;
    bool sliding;                              // channel 11 resumed
  } cases[] = {{0, 2, 0, true, -44, true},     // any engine fuelling, sound option ignored
               {50, 0, 1, true, 0, false},     // near, nobody fuelling
               {125, 1, 1, false, 0, false}};  // too far to show: the channel keeps its state
  for (const Case& c : cases) {
    SideScene sc;
    sc.PlaceTrain(5000);
    // The fuelling point lies dx units behind the focus car, so the station and its door are
    // expected at -10.8 dx side units.
    sc.g.Xfuel = static_cast<std::int32_t>(5000 - c.dx);
    sc.g.Yfuel = 200;
    sc.g.OSND = static_cast<byte>(c.osnd);
    if (c.fuelling) sc.g.FUELON[c.fuelling] = 1;
    sc.Frame();
    const auto st = sc.Draws(sc.A.Fueling);
    const auto door = sc.Draws(sc.A.FuelDoor);
    // Channel 11 is resumed only while some engine fuels and the station is within reach; at 125
    // units it is neither drawn nor touched, so it stays paused as it started.
    EXPECT_EQ(sc.Chan(11).paused, !c.sliding) << c.dx;
    if (!c.drawn) {
      EXPECT_TRUE(st.empty());
      EXPECT_TRUE(door.empty());
      continue;
    }
    ASSERT_EQ(st.size(), 1u);
    ASSERT_EQ(door.size(), 1u);
    const float p = -10.8f * c.dx;
    EXPECT_FLOAT_EQ(st[0]->x, p);
    EXPECT_FLOAT_EQ(door[0]->x, p);
    // The door is raised to y -44 only while fuelling.
    EXPECT_EQ(door[0]->y, c.doorY);
    // The station fades with the square of the distance: dx 50 gives 1 - 2500 / 16000 = 0.84375,
    // and at dx 0 the 0.01 floor leaves 0.99.
    EXPECT_NEAR(st[0]->state.alpha, 1 - std::max(0.01, c.dx * c.dx / 16000.0), 1e-6);
    EXPECT_LT(sc.Index(door[0]), sc.Index(sc.Body(1)));
  }
}

TEST(SideScenery, FuellingStopsTheCoalSlideWhenNobodyFuels) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.g.Xfuel = 5000;
  sc.g.Yfuel = 200;
  sc.g.FUELON[1] = 1;
  sc.Frame();
  EXPECT_FALSE(sc.Chan(11).paused);
  // Once nobody fuels, the next frame pauses the slide again.
  sc.g.FUELON[1] = 0;
  sc.Frame();
  EXPECT_TRUE(sc.Chan(11).paused);
}

// The station takes the band's grey on any track, not the colour the previous drawing left.
TEST(SideScenery, FuellingStationIsLitAsTheBandOnEveryTrack) {
  struct Case {
    int tk;
    float lght;
    int colt;
  } cases[] = {{3, 0.14966f, 51},  // a yard track at midnight
               {5, 0.5f, 127},     // a turntable road at dusk
               {1, 0.14966f, 51}};
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, 200, 1, c.tk);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.g.LGHT = c.lght;
    sc.g.Xfuel = 5000;
    sc.g.Yfuel = 200;
    sc.g.FUELON[1] = 1;
    sc.gfx.setColor(255, 255, 255);  // as the top view leaves it
    sc.Frame();
    // Asserted first, so a wrong band grey is not reported as a wrong station colour.
    ASSERT_EQ(sc.g.COLT, c.colt);
    for (const plat::Image* pic : {sc.A.Fueling, sc.A.FuelDoor}) {
      const auto d = sc.Draws(pic);
      ASSERT_EQ(d.size(), 1u) << c.tk;
      EXPECT_EQ(d[0]->state.r, c.colt) << "track " << c.tk;
      EXPECT_EQ(d[0]->state.g, c.colt) << "track " << c.tk;
      EXPECT_EQ(d[0]->state.b, c.colt) << "track " << c.tk;
    }
  }
}

TEST(SideScenery, RoundhouseWallsOnlyOnTheTurntableRoads) {
  struct Case {
    float x;
    int tk;
    bool west, east;
  } cases[] = {{2442, 5, true, false},
               {2442, 4, false, false},
               {2542, 6, false, false},
               {28290, 7, false, true}};
  // Only track 5 near x 2442 gets a west wall and track 7 near 28290 an east one; tracks 4 and 6
  // get none, and a roundhouse side comes with every wall.
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, c.x, 200, 1, c.tk);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Settle();
    const auto walls = sc.Draws(sc.A.TTwall);
    const auto houses = sc.Draws(sc.A.RHside);
    ASSERT_EQ(walls.size(), c.west || c.east ? 1u : 0u) << c.x << " " << c.tk;
    ASSERT_EQ(houses.size(), walls.size());
    if (walls.empty()) continue;
    // A wall stands at -1080 or 1080, 100 units at 10.8 side units each; the house is put 1690 to
    // the right of a west wall, or 1750 to the left of an east one and mirrored.
    const float x = c.west ? -1080 : 1080;
    EXPECT_FLOAT_EQ(walls[0]->x, x);
    EXPECT_EQ(walls[0]->y, 28);
    EXPECT_FLOAT_EQ(houses[0]->x, c.west ? x + 1690 : x - 1750);
    EXPECT_EQ(houses[0]->y, -154);
    EXPECT_EQ(houses[0]->state.scaleX, c.west ? 1 : -1);
    EXPECT_EQ(walls[0]->state.blend, Blend::Mask);
    EXPECT_EQ(walls[0]->state.r, 120);
    EXPECT_EQ(walls[0]->state.g, 80);
  }
}

// The main line of the scene ends at x 5100 (the rail stops there); a siding can join it.
struct RailEndScene : SideScene {
  RailEndScene() {
    // A zero y in track 1's rail column from 5100 to 5400 is read as no rail there.
    for (int x = 5100; x <= 5400; ++x) g.gRail[x][1] = 0;
    PlaceTrain(5000);
  }
  std::vector<const DrawCall*> Banks() const {
    // Earth banks are told apart from other rects by y 2 and height 24.
    std::vector<const DrawCall*> out;
    for (const DrawCall* r : Rects())
      if (r->y == 2 && r->h == 24) out.push_back(r);
    return out;
  }
};

TEST(SideScenery, EarthBankWhereTheRailEndsAhead) {
  RailEndScene sc;
  sc.Settle();
  // XdirtR holds the rail end found ahead and XdirtL the one behind; 0 means none.
  EXPECT_EQ(sc.g.XdirtR, 5100);
  EXPECT_EQ(sc.g.XdirtL, 0);
  const auto banks = sc.Banks();
  ASSERT_EQ(banks.size(), 1u);
  // The end is 100 ahead of the car at 5000, hence 1080, and the bank runs sixteen screen widths
  // from it.
  EXPECT_FLOAT_EQ(banks[0]->x, 1080);
  EXPECT_EQ(banks[0]->w, 16 * 1280);
  EXPECT_EQ(banks[0]->state.r, 60);
  EXPECT_EQ(banks[0]->state.b, 0);
  // Once found, the end is kept without another scan until the focus car is near it.
  for (int x = 5100; x <= 5400; ++x) sc.g.gRail[x][1] = 200;
  // The rail is back, yet the end found earlier is still reported.
  sc.Frame();
  EXPECT_EQ(sc.g.XdirtR, 5100);
}

TEST(SideScenery, RailEndBehindIsFoundTooAndDrawnToTheWest) {
  SideScene sc;
  for (int x = 4800; x <= 4900; ++x) sc.g.gRail[x][1] = 0;
  sc.PlaceTrain(5000);
  sc.Settle();
  EXPECT_EQ(sc.g.XdirtL, 4900);
  const auto banks = sc.Rects();
  bool found = false;
  for (const DrawCall* r : banks)
    if (r->y == 2 && r->h == 24 && r->w == -4 * 1280) found = r->x == -1080.0f;
  EXPECT_TRUE(found);
}

TEST(SideScenery, NoEarthBankWhereASidingJoins) {
  struct Case {
    float main, siding;  // the two tracks' y two units before the end
    bool bank;
  } cases[] = {
      {200, 215.9f, false}, {200, 184.1f, false},     {200, 216, true},
      {20, 4, true},        {20, 4.00000048f, false},  // 15.99999952 apart, though a float
                                                       // difference rounds to 16
  };
  for (const Case& c : cases) {
    RailEndScene sc;
    // The main line's y is set along the whole approach and the siding's only at 5098, two units
    // before the end. A bank is drawn only when the two lie at least 16 apart: 15.9 hides it and
    // 16 keeps it, whichever side the siding is on.
    for (int x = 4800; x < 5100; ++x) sc.g.gRail[x][1] = c.main;
    sc.g.gRail[5098][2] = c.siding;
    sc.Settle();
    EXPECT_EQ(sc.g.XdirtR, c.bank ? 5100 : 0) << c.main << " " << c.siding;
    EXPECT_EQ(sc.Banks().size(), c.bank ? 1u : 0u);
  }
}

TEST(SideScenery, RailScanAtTheEndOfTheTablesStaysInside) {
  SideScene sc;
  // Rail runs right up to the last column of the tables, so the scan ahead reaches their end.
  for (int x = 30600; x < kMapWidth; ++x) sc.g.gRail[x][1] = 200;
  sc.PlaceTrain(30700);
  sc.Settle();
  EXPECT_EQ(sc.g.XdirtR, kMapWidth);  // beyond the tables counts as no rail
}

TEST(SideScenery, DerailedFocusCarHidesTheTrackBed) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.g.ONTR[1] = 0;
  sc.Settle();
  int bands = 0;
  for (const DrawCall* r : sc.Rects())
    if (r->y == 0 && r->h == 64) {
      ++bands;
      EXPECT_EQ(r->x, sc.g.XS[1] - 4 * 1280);
      EXPECT_EQ(r->w, 8 * 1280);
    }
  EXPECT_EQ(bands, 1);
}

TEST(SideScenery, SnowBankRisesWithTheSnowButNotIndoors) {
  struct Case {
    int snow, weathr;
    bool indoor, bank;
  } cases[] = {
      {40, 1, false, true}, {40, 0, false, false}, {40, 1, true, false}, {0, 1, false, false}};
  for (const Case& c : cases) {
    SideScene sc;
    // The bank needs snow, WEATHR set and the focus car outside any tunnel; each case drops one of
    // the three.
    if (c.indoor) {
      sc.g.TULF = 4000;
      sc.g.TURT = 6000;
    }
    sc.PlaceTrain(5000);
    sc.g.YSNO[1] = static_cast<byte>(c.snow);
    sc.g.WEATHR = static_cast<byte>(c.weathr);
    sc.Settle();
    const DrawCall* bank = nullptr;
    for (const DrawCall* r : sc.Rects())
      if (r->y == 228) bank = r;
    ASSERT_EQ(bank != nullptr, c.bank) << c.snow << c.weathr << c.indoor;
    if (!bank) continue;
    EXPECT_EQ(bank->h, -40 - 202);  // top at 26 - 40
    EXPECT_EQ(bank->w, 4 * 1280);
    EXPECT_EQ(bank->state.r, 255);
  }
}

// Flakes restart above the band when they pass the bottom of the viewport as set, which lies
// GHH / 4 below the screen.
TEST(SideWeather, SnowFlakesStartAboveTheBandAndRestartBelowTheViewportBottom) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.g.YSNO[1] = 2;
  sc.g.EVEN = 1;
  sc.Frame();
  const int vy = SideScene::kViewTop, bottom = vy + 287;  // 899, past the 800-pixel screen
  auto flakes = sc.Draws(sc.A.SNOW);
  // Flakes come 13 per unit of YSNO: 2 gives 26, as rain at 40 gives 520 streaks further on.
  ASSERT_EQ(flakes.size(), 26u);
  for (int i = 0; i < 26; ++i) {
    EXPECT_GE(sc.g.FLKY[i], vy - bottom);
    EXPECT_LT(sc.g.FLKY[i], vy);
    EXPECT_GE(sc.g.FLKX[i], -30);
    EXPECT_LE(sc.g.FLKX[i], 1280 + 31);
    EXPECT_GE(sc.g.FLKDY[i], 2);  // int(5..8 x sqrt(0.375) x 0.875)
    EXPECT_LE(sc.g.FLKDY[i], 4);
    // Flakes are drawn exactly where the tables say, in screen pixels.
    EXPECT_EQ(flakes[i]->x, sc.g.FLKX[i]);
    EXPECT_EQ(flakes[i]->y, sc.g.FLKY[i]);
  }
  const plat::RenderState& st = flakes[0]->state;
  // The flake scale is the square root of the scene's zoom times 0.875.
  EXPECT_FLOAT_EQ(st.scaleX, std::sqrt(0.375f) * 0.875f);
  EXPECT_EQ(st.alpha, 0.875f);
  EXPECT_EQ(st.zoom, 1);
  EXPECT_EQ(st.focusX, 0);
  EXPECT_EQ(st.screenRotation, 0);
  EXPECT_EQ(st.r, 255);

  sc.g.FLKY[0] = bottom;      // still inside: falls on
  sc.g.FLKY[1] = bottom + 1;  // past it: starts anew
  sc.g.FLKY[2] = 805;         // below the screen but inside the viewport: falls on
  sc.g.FLKX[3] = 1279;
  sc.g.FLKDX[3] = 1;  // wraps round the band's width
  sc.g.FLKX[4] = 500;
  sc.g.FLKDX[4] = 0;
  sc.g.FLKX[5] = -1500;  // far off to the left comes back in from the right
  sc.g.FLKDX[5] = 0;
  sc.g.FLKY[5] = 700;
  const int dy0 = sc.g.FLKDY[0], dy2 = sc.g.FLKDY[2];
  sc.Frame();
  // A flake exactly at the bottom falls on; only one strictly past it restarts.
  EXPECT_EQ(sc.g.FLKY[0], bottom + dy0);
  EXPECT_LT(sc.g.FLKY[1], vy);
  EXPECT_EQ(sc.g.FLKY[2], 805 + dy2);
  // 1279 + 1 reaches the band's width of 1280 and wraps to 0; -1500 comes back as -1500 + 2 x 1280
  // = 1060.
  EXPECT_EQ(sc.g.FLKX[3], 0);
  EXPECT_EQ(sc.g.FLKX[4], 500);
  EXPECT_EQ(sc.g.FLKX[5], 1060);

  // The flakes drift against the driven train's motion on EVEN frames only.
  sc.g.XTd[1] = 10;  // drift 0.42 x 0.375 x 10 = 1.575
  sc.g.FLKY[4] = 700;
  sc.g.EVEN = 0;
  sc.Frame();
  // On a frame with EVEN 0 the flakes neither drift nor fall, yet all 26 are still drawn.
  EXPECT_EQ(sc.g.FLKX[4], 500);
  EXPECT_EQ(sc.g.FLKY[4], 700);
  EXPECT_EQ(sc.Draws(sc.A.SNOW).size(), 26u);
  sc.g.EVEN = 1;
  sc.Frame();
  // On the EVEN frame the drift of 1.575 against the train takes 500 to 498.425, kept as 498.
  EXPECT_EQ(sc.g.FLKX[4], 498);
}

TEST(SideWeather, NoFlakesIndoorsAndNoMoreThanTheTablesHold) {
  {
    SideScene sc;
    sc.g.TULF = 4000;
    sc.g.TURT = 6000;
    sc.PlaceTrain(5000);
    sc.g.YSNO[1] = 40;
    sc.g.YRAN[1] = 40;
    sc.Frame();
    EXPECT_TRUE(sc.Draws(sc.A.SNOW).empty());
    // Indoors neither flakes nor rain streaks are drawn.
    EXPECT_EQ(ScreenLines(sc), 0);
  }
  {
    SideScene sc;
    sc.PlaceTrain(5000);
    sc.g.YSNO[1] = 200;  // only a damaged saved game holds this much
    sc.Frame();
    // YSNO 200 would ask for 2600 flakes; the count stops at the 2048 the tables hold.
    EXPECT_EQ(sc.Draws(sc.A.SNOW).size(), 2048u);
  }
}

TEST(SideWeather, RainStreaksLeanWithTheTrainAndTheRainSound) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.g.YRAN[1] = 40;
  sc.g.XTd[1] = 20;  // drift 3.15
  sc.g.EVEN = 1;
  sc.Frame();
  std::vector<const DrawCall*> drops;
  for (const DrawCall* l : sc.Lines())
    if (l->state.zoom == 1) drops.push_back(l);
  ASSERT_EQ(drops.size(), 520u);
  // The rain scale is the square root of the scene's zoom times 0.625, which also sets the line
  // width and the fall speed.
  const float fs = std::sqrt(0.375f) * 0.625f;
  for (int i = 0; i < 520; ++i) {
    EXPECT_EQ(drops[i]->x, sc.g.FLKX[i]);
    EXPECT_EQ(drops[i]->y, sc.g.FLKY[i]);
    // Each streak leans by the drift, 0.42 x 0.375 x 20 = 3.15, and reaches 18 pixels up.
    EXPECT_NEAR(drops[i]->w - drops[i]->x, 3.15, 1e-4);
    EXPECT_FLOAT_EQ(drops[i]->h - drops[i]->y, -18);
    EXPECT_GE(sc.g.FLKDY[i], 8);  // int(22..28 x fs)
    EXPECT_LE(sc.g.FLKDY[i], 10);
  }
  EXPECT_FLOAT_EQ(drops[0]->state.lineWidth, 3 * fs);
  EXPECT_FLOAT_EQ(drops[0]->state.scaleX, fs);
  EXPECT_EQ(drops[0]->state.alpha, 0.75f);
  EXPECT_EQ(drops[0]->state.b, 255);
  // Channel 9 carries the rain at 0.0125 per unit of intensity: 40 gives 0.5.
  EXPECT_FLOAT_EQ(sc.Chan(9).volume, 0.5f);
  EXPECT_FALSE(sc.Chan(9).paused);

  // Into a tunnel: no drops and the rain falls silent.
  sc.g.TULF = 4000;
  sc.g.TURT = 6000;
  sc.Frame();
  EXPECT_EQ(ScreenLines(sc), 0);
  EXPECT_TRUE(sc.Chan(9).paused);
}

TEST(SideWeather, RainVolumeFollowsTheIntensity) {
  for (int rain : {1, 9, 40, 72, 88}) {
    SideScene sc;
    sc.PlaceTrain(5000);
    sc.g.YRAN[1] = static_cast<byte>(rain);
    sc.Frame();
    // The product stored once: for 9 that is 0.112499997, where float steps give 0.112500004.
    EXPECT_EQ(sc.Chan(9).volume, static_cast<float>(rain * 0.0125)) << rain;
  }
}

TEST(SideWeather, RainSoundOptionOffLeavesTheChannelPausedButSetsItsVolume) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.g.YRAN[1] = 20;
  sc.g.OSND = 0;
  sc.Frame();
  EXPECT_TRUE(sc.Chan(9).paused);
  // With the sound option off the volume still follows the rain, 20 x 0.0125 = 0.25, so turning
  // the option on resumes it at the right level.
  EXPECT_FLOAT_EQ(sc.Chan(9).volume, 0.25f);
  sc.g.OSND = 1;
  sc.Frame();
  EXPECT_FALSE(sc.Chan(9).paused);
  // No rain pauses the channel again, whatever the option.
  sc.g.YRAN[1] = 0;
  sc.Frame();
  EXPECT_TRUE(sc.Chan(9).paused);
}

// Channel 10 follows the nearest car other than the focus car, once a second.
TEST(SideSound, ClankFollowsTheNearestCar) {
  struct Case {
    float xtd;
    bool playing;
    float rate;
  } cases[] = {{10, true, 0.25f}, {2, false, 0.25f}, {-40, true, 1.0f}, {200, true, 3.0f}};
  for (const Case& c : cases) {
    SideScene sc;
    sc.PlaceTrain(5000);
    sc.Settle();
    sc.g.XTd[5] = c.xtd;  // the tender, 36 behind
    // COUNT1 24 is the frame on which the once-a-second update runs.
    sc.g.COUNT1 = 24;
    sc.Frame();
    const plat::ChannelInfo ch = sc.Chan(10);
    EXPECT_EQ(!ch.paused, c.playing) << c.xtd;
    EXPECT_FLOAT_EQ(ch.volume, 1 - 36.0f * 36 / 1000000);
    EXPECT_FLOAT_EQ(ch.pan, -0.036f);
    EXPECT_FLOAT_EQ(ch.rate, c.rate) << c.xtd;
  }
}

TEST(SideSound, ClankKeepsItsStateOffTheSecondOrWithoutANearCar) {
  struct Case {
    int count1, osnd;
    bool alone;
  } cases[] = {{23, 1, false}, {24, 0, false}, {24, 1, true}};
  for (const Case& c : cases) {
    SideScene sc;
    if (c.alone) {
      sc.Car(1, 5000, 200, 1);
      sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    } else {
      sc.PlaceTrain(5000);
    }
    sc.g.XTd[1] = sc.g.XTd[5] = 30;
    // Channel 10 starts with odd settings so that any change by the pass would show.
    sc.mix.setChannelVolume(sc.A.Chan[10], 0.3f);
    sc.mix.setChannelPan(sc.A.Chan[10], 0.2f);
    sc.mix.setChannelRate(sc.A.Chan[10], 1.7f);
    sc.g.COUNT1 = c.count1;
    sc.g.OSND = static_cast<byte>(c.osnd);
    sc.Frame();
    const plat::ChannelInfo ch = sc.Chan(10);
    EXPECT_TRUE(ch.paused);
    EXPECT_FLOAT_EQ(ch.volume, 0.3f);
    EXPECT_FLOAT_EQ(ch.pan, 0.2f);
    EXPECT_FLOAT_EQ(ch.rate, 1.7f);
  }
}

TEST(SideOverlay, MailStopFramesAroundUnservedStopsNearTheMailCar) {
  SideScene sc;
  sc.PlaceTrain(5000);
  // The mail car, slot 70, runs in the focus train 40 units behind the locomotive.
  sc.Car(70, 4960, 200, 1);
  sc.g.MODE = 3;
  struct Stop {
    int m;
    float x;
    int dsp, tk;
  } stops[] = {
      {74, 5100, 1, 1}, {75, 5200, 0, 1}, {76, 4679, 1, 1}, {78, 4681, 0, 1}, {77, 5000, 1, 2}};
  // Only stop 74 is served by the frame: 75 and 78 have DSP 0, 76 lies 281 behind the mail car and
  // 77 stands on track 2.
  for (const Stop& s : stops) {
    sc.g.XX[s.m] = s.x;
    sc.g.DSP[s.m] = static_cast<byte>(s.dsp);
    sc.g.TK[s.m] = static_cast<byte>(s.tk);
  }
  sc.g.SS[1] = 2;
  sc.Settle();
  std::vector<const DrawCall*> frame;
  for (const DrawCall* l : sc.Lines())
    if (l->state.lineWidth == 2) frame.push_back(l);
  ASSERT_EQ(frame.size(), 4u);
  // Stop 74 is 140 ahead of the mail car, so the frame is centred at 10.8 x 140 from the car's XS
  // and runs 210 to each side, from -200 down to 24.
  const float x = static_cast<float>(Trunc(10.8 * 140 + sc.g.XS[70]));
  const float want[4][4] = {{x - 210, -200, x - 210, 24},
                            {x + 210, -200, x + 210, 24},
                            {x - 210, 24, x + 210, 24},
                            {x - 210, -200, x + 210, -200}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(frame[i]->x, want[i][0]);
    EXPECT_EQ(frame[i]->y, want[i][1]);
    EXPECT_EQ(frame[i]->w, want[i][2]);
    EXPECT_EQ(frame[i]->h, want[i][3]);
    EXPECT_EQ(frame[i]->state.zoom, 0.375f);
    // The frame is drawn under the side camera, so it carries the scene's zoom and the slope SS as
    // screen rotation.
    EXPECT_EQ(frame[i]->state.screenRotation, 2);
  }
  // Not when the mail car runs in another train.
  sc.g.TRAIN[70] = 3;
  sc.Frame();
  for (const DrawCall* l : sc.Lines()) EXPECT_NE(l->state.lineWidth, 2);
}

TEST(SideOverlay, CursorInTheSideBand) {
  struct Case {
    int arrL, arrR, show;
    int triangle;  // frame, -1 none
    int circle;    // segments drawn
  } cases[] = {{0, 0, 0, -1, 0}, {3, 2, 1, 3, 0}, {0, 2, 1, 2, 0}, {0, 0, 5, -1, 36}};
  // ArrL gives triangle frame 3, 8 pixels right of the mouse, and ArrR frame 2, 8 pixels left;
  // when both are set ArrL wins. ShowCurs 5 draws a 36-segment circle of radius 7 around the mouse
  // instead.
  for (const Case& c : cases) {
    SideScene sc;
    sc.PlaceTrain(5000);
    sc.input.mouseMovedTo(300, 700);
    sc.g.ArrL = static_cast<byte>(c.arrL);
    sc.g.ArrR = static_cast<byte>(c.arrR);
    sc.g.ShowCurs = static_cast<byte>(c.show);
    sc.Frame();
    const auto tri = sc.Draws(sc.A.Triangle);
    ASSERT_EQ(tri.size(), c.triangle < 0 ? 0u : 1u);
    if (c.triangle >= 0) {
      EXPECT_EQ(tri[0]->frame, c.triangle);
      EXPECT_EQ(tri[0]->x, c.triangle == 3 ? 308 : 292);
      EXPECT_EQ(tri[0]->y, 700);
      EXPECT_EQ(tri[0]->state.zoom, 1);
      EXPECT_EQ(tri[0]->state.r, 200);
    }
    int segments = 0;
    for (const DrawCall* l : sc.Lines())
      if (l->state.zoom == 1) {
        ++segments;
        EXPECT_NEAR(std::hypot(l->x - 300, l->y - 700), 7, 1e-3);
        EXPECT_EQ(l->state.lineWidth, 3);
      }
    EXPECT_EQ(segments, c.circle);
  }
}

TEST(SideOverlay, CrashTextUnderTheDataBar) {
  struct Case {
    int rain;
    float alpha;
  } cases[] = {{0, 0.875f}, {10, 0.75f}};
  for (const Case& c : cases) {
    SideScene sc;
    sc.PlaceTrain(5000);
    sc.g.YRAN[1] = static_cast<byte>(c.rain);
    sc.Settle();
    // Before the crash the pass draws no text at all.
    EXPECT_TRUE(sc.gfx.find(DrawCall::Text).empty());
    plat::ImageFont font;
    sc.gfx.setImageFont(&font);  // the top view leaves its font current
    sc.g.CRASH = 1;
    sc.Frame();
    const auto text = sc.gfx.texts("CRASH  >>>  ENTER");
    ASSERT_EQ(text.size(), 1u);
    // The caption sits at x 542, y 624.5, in screen pixels under the data bar.
    EXPECT_EQ(text[0]->x, 542);
    EXPECT_EQ(text[0]->y, 624.5f);
    const plat::RenderState& st = text[0]->state;
    EXPECT_EQ(st.blend, Blend::Light);
    EXPECT_EQ(st.r, 255);
    EXPECT_EQ(st.g, 0);
    // It keeps the font left current and draws with the light blend, less opaque in rain: 0.875
    // dry, 0.75 with rain.
    EXPECT_EQ(st.font, &font);
    EXPECT_EQ(st.alpha, c.alpha);
    EXPECT_EQ(st.scaleX, 1);
    EXPECT_EQ(st.zoom, 1);
    EXPECT_EQ(st.focusX, 0);
  }
}

}  // namespace
