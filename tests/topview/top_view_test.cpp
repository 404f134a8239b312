/*
 * Checks what DRAWTop and Signals draw by reading the primitives the recording graphics keep. Each
 * test builds a new TopScene, usually places the three-car train from PlaceTrain, picks the light
 * level through CLOK, draws, and then counts, orders and measures the calls from Draws, Lines and
 * Rects. Draw order is judged by comparing call pointers, and a pointer difference of 1 means two
 * calls were drawn back to back. When a value depends on the frame before, DRAWTop runs twice with
 * the graphics cleared in between.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "top_scene.h"

using plat::Blend;
using plat::DrawCall;

namespace {

// Requires an exact tint on all three channels; the light tests use it to read the grey given by
// the time of day.
bool Grey(const DrawCall* c, int v) {
  return c->state.r == v && c->state.g == v && c->state.b == v;
}
bool Colour(const DrawCall* c, int r, int g, int b) {
  return c->state.r == r && c->state.g == g && c->state.b == b;
}

}  // namespace

// At CLOK 0, LGHT is 1 and every picture is tinted 255. With the train at 2600, tiles 2 to 7 each
// sit at 512 times their frame minus 2600. The shadow, grey 32 at alpha 0.28125, lies 2 west and 2
// north of the body at (0, 150).
TEST(TopView, NoonFullBrightnessWithShadowsAndNoLamps) {
  TopScene s;
  s.PlaceTrain(2600, 150);
  s.g.CLOK = 0;
  DRAWTop(s.g);

  EXPECT_FLOAT_EQ(s.g.LGHT, 1.0f);
  // 1280 pixels wide: two tiles to the left of the first one under the screen's left edge.
  auto tiles = s.Draws(s.art.BKTK);
  ASSERT_EQ(tiles.size(), 6u);
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    EXPECT_EQ(tiles[t]->frame, 2 + static_cast<int>(t));
    EXPECT_FLOAT_EQ(tiles[t]->x, 512.0f * tiles[t]->frame - 2600);
    EXPECT_TRUE(Grey(tiles[t], 255));
    EXPECT_EQ(tiles[t]->state.blend, Blend::Mask);
  }
  // The turntable follows tile 4, turned by its bridge angle.
  auto tt = s.Draws(s.art.TTable);
  ASSERT_EQ(tt.size(), 1u);
  EXPECT_GT(tt[0], tiles[2]);
  EXPECT_LT(tt[0], tiles[3]);

  // The locomotive: a shadow first, then the picture itself.
  auto loco = s.Draws(s.art.STOK[1]);
  ASSERT_EQ(loco.size(), 2u);
  EXPECT_EQ(loco[0]->state.blend, Blend::Alpha);
  EXPECT_FLOAT_EQ(loco[0]->state.alpha, 0.28125f);
  EXPECT_TRUE(Grey(loco[0], 32));
  EXPECT_FLOAT_EQ(loco[0]->x, -2);
  EXPECT_FLOAT_EQ(loco[0]->y, 148);
  EXPECT_EQ(loco[1]->state.blend, Blend::Mask);
  EXPECT_TRUE(Grey(loco[1], 255));
  EXPECT_FLOAT_EQ(loco[1]->x, 0);
  EXPECT_FLOAT_EQ(loco[1]->y, 150);
  EXPECT_FLOAT_EQ(loco[1]->state.scaleX, 0.4f);
  // The coach, then the tender, then the locomotive: lower slots on top.
  auto coach = s.Draws(s.art.STOK[10]);
  auto tender = s.Draws(s.art.STOK[5]);
  ASSERT_EQ(coach.size(), 2u);
  ASSERT_EQ(tender.size(), 2u);
  EXPECT_LT(coach[1], tender[1]);
  EXPECT_LT(tender[1], loco[1]);
  // A baggage car carries its roof vents.
  ASSERT_EQ(s.Draws(s.art.VENTS).size(), 1u);
  EXPECT_GT(s.Draws(s.art.VENTS)[0], coach[1]);

  EXPECT_TRUE(s.Draws(s.art.HeadLight).empty());
  EXPECT_TRUE(s.Draws(s.art.Lantern).empty());
  auto smoke = s.Draws(s.art.Smoke);
  ASSERT_EQ(smoke.size(), 255u);
  EXPECT_TRUE(Grey(smoke[0], 255));
  auto rh = s.Draws(s.art.RHouse);
  ASSERT_EQ(rh.size(), 1u);
  EXPECT_TRUE(Grey(rh[0], 255));
  // scaleX -1 mirrors the roundhouse at this west end; the east one is drawn with scaleX 1.
  EXPECT_FLOAT_EQ(rh[0]->state.scaleX, -1);

  // The view is left untransformed for the next drawing step.
  EXPECT_FLOAT_EQ(s.gfx.state().zoom, 1);
  EXPECT_FLOAT_EQ(s.gfx.state().focusX, 0);
  EXPECT_FLOAT_EQ(s.gfx.state().focusY, 0);
}

// At CLOK 180, LGHT is 0.14966, and 0.14966 × 255 = 38.2 gives the grey 38 of tiles and cars.
// Smoke is drawn at 48, the roundhouse at 96, and no shadow is drawn.
TEST(TopView, MidnightGreysLampsAndNoShadows) {
  TopScene s;
  s.PlaceTrain(2600, 150);
  s.g.CLOK = 180;
  DRAWTop(s.g);

  EXPECT_FLOAT_EQ(s.g.LGHT, 0.14966f);
  for (auto* t : s.Draws(s.art.BKTK)) EXPECT_TRUE(Grey(t, 38));
  auto loco = s.Draws(s.art.STOK[1]);
  ASSERT_EQ(loco.size(), 1u);  // no shadow
  EXPECT_TRUE(Grey(loco[0], 38));
  for (auto* c : s.Draws(s.art.STOK[10])) EXPECT_TRUE(Grey(c, 38));
  auto smoke = s.Draws(s.art.Smoke);
  ASSERT_FALSE(smoke.empty());
  EXPECT_TRUE(Grey(smoke[0], 48));
  auto rh = s.Draws(s.art.RHouse);
  ASSERT_EQ(rh.size(), 1u);
  EXPECT_TRUE(Grey(rh[0], 96));

  // Headlight of the locomotive and the tail lamp of the west end coach.
  auto lamps = s.Draws(s.art.HeadLight);
  ASSERT_EQ(lamps.size(), 2u);
  // The tail lamp comes before the headlight. Its x of -74 is 20 west of the coach at -54, and it
  // faces 90 against the headlight's -90.
  const DrawCall* tail = lamps[0];
  const DrawCall* head = lamps[1];
  EXPECT_TRUE(Colour(tail, 96, 0, 0));
  EXPECT_EQ(tail->state.blend, Blend::Light);
  EXPECT_FLOAT_EQ(tail->state.scaleX, 0.125f);
  EXPECT_FLOAT_EQ(tail->state.rotation, 90);
  EXPECT_FLOAT_EQ(tail->x, -54 - (16 + 4));
  EXPECT_TRUE(Colour(head, 227, 227, 142));
  EXPECT_EQ(head->state.blend, Blend::Light);
  EXPECT_FLOAT_EQ(head->state.scaleX, 0.4f);
  EXPECT_FLOAT_EQ(head->state.rotation, -90);
  EXPECT_FLOAT_EQ(head->x, 15);
  EXPECT_FLOAT_EQ(head->y, 150);

  // Station lamps and lit platforms, added as light.
  auto lanterns = s.Draws(s.art.Lantern);
  EXPECT_EQ(lanterns.size(), 35u);
  for (auto* l : lanterns) {
    EXPECT_EQ(l->state.blend, Blend::Light);
    EXPECT_TRUE(Grey(l, 192));
  }
  auto platforms = s.Rects();
  // Eight platforms are added as light at alpha 0.25; the first starts 518 west of the train and
  // is 92 wide.
  ASSERT_EQ(platforms.size(), 8u);
  EXPECT_FLOAT_EQ(platforms[0]->x, 2082 - 2600);
  EXPECT_FLOAT_EQ(platforms[0]->w, 92);
  for (auto* p : platforms) {
    EXPECT_EQ(p->state.blend, Blend::Light);
    EXPECT_FLOAT_EQ(p->state.alpha, 0.25f);
  }
}

// The thresholds mirror around 180. Shadows show up to 53 and from 307 (180 ± 127), headlights
// from 77 to 283 (180 ± 103), and station lamps from 89 to 271 (180 ± 91). A CLOK of -53 behaves
// like 53.
TEST(TopView, DaylightThresholds) {
  struct Case {
    int clok;
    bool shadow, headlight, stationLamps;
  } cases[] = {{53, true, false, false},   {54, false, false, false}, {76, false, false, false},
               {77, false, true, false},   {88, false, true, false},  {89, false, true, true},
               {271, false, true, true},   {272, false, true, false}, {283, false, true, false},
               {284, false, false, false}, {307, true, false, false}, {-53, true, false, false}};
  for (const Case& c : cases) {
    TopScene s;
    s.PlaceTrain(2600, 150);
    s.g.CLOK = c.clok;
    DRAWTop(s.g);
    EXPECT_EQ(s.Draws(s.art.STOK[1]).size(), c.shadow ? 2u : 1u) << c.clok;
    EXPECT_EQ(s.Draws(s.art.HeadLight).empty(), !c.headlight) << c.clok;
    EXPECT_EQ(s.Draws(s.art.Lantern).empty(), !c.stationLamps) << c.clok;
  }
}

// A screen of 1280 or 1299 pixels gets six tiles starting at frame 2, 1300 pixels gets five
// starting at frame 3, and GG 0.5 gets eight starting at frame 1. At cam 700 and at cam 29800 no
// turntable is drawn.
TEST(TopView, MapTilesAroundTheCamera) {
  struct Case {
    int gw;
    float gg, cam;
    int firstFrame, count;
    bool turntable;
  } cases[] = {
      {1280, 1, 2600, 2, 6, true},  // narrow screen: two tiles left of the first one seen
      {1299, 1, 2600, 2, 6, true},
      {1300, 1, 2600, 3, 5, true},  // from 1300 pixels one fewer on the left
      {1280, 0.5f, 2600, 1, 8, true},
      {1280, 1, 700, 0, 5, false},     // tiles west of the map's start are skipped
      {1280, 1, 29800, 55, 5, false},  // and so are those past tile 59
  };
  for (const Case& c : cases) {
    TopScene s;
    s.g.GW = c.gw;
    s.g.GWH = c.gw / 2;
    s.g.GG = c.gg;
    s.g.XM = c.cam;
    DRAWTop(s.g);
    auto tiles = s.Draws(s.art.BKTK);
    ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.count)) << c.gw << " " << c.cam;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      EXPECT_EQ(tiles[t]->frame, c.firstFrame + static_cast<int>(t)) << c.gw << " " << c.cam;
      EXPECT_FLOAT_EQ(tiles[t]->x, 512.0f * tiles[t]->frame - c.cam);
      EXPECT_FLOAT_EQ(tiles[t]->y, 0);
    }
    auto tt = s.Draws(s.art.TTable);
    ASSERT_EQ(tt.size(), c.turntable ? 1u : 0u) << c.gw << " " << c.cam;
    if (c.turntable) {
      EXPECT_FLOAT_EQ(tt[0]->state.scaleX, 0.4f);
    }
  }
}

// A car at RR 30 gets a red lamp west when it is a NOSL, east when it is a NOSR, and west when it
// is both. The lamp sits LT + 4 along 30 degrees, turned 30 + 90 = 120 when west and 30 - 90 = -60
// when east.
TEST(TopView, TailLampPointsAwayFromTheTrain) {
  enum End { None, West, East };
  struct Case {
    int slot, nosl, nosr;
    End lamp;
  } cases[] = {
      {10, 10, 0, West}, {10, 0, 10, East}, {10, 10, 10, West},
      {10, 0, 0, None},  {5, 0, 5, East},   {1, 1, 0, None},  // an engine shows its headlight
  };
  for (const Case& c : cases) {
    TopScene s;
    s.g.XM = 2600;
    s.g.CLOK = 180;
    const int i = c.slot;
    s.g.XX[i] = 2600;
    s.g.YY[i] = 150;
    s.g.RR[i] = 30;
    s.g.EW[i] = 1;
    s.g.ONTR[i] = 1;
    s.g.TK[i] = 1;
    s.g.NOSL[2] = static_cast<byte>(c.nosl);  // any of the four trains
    s.g.NOSR[4] = static_cast<byte>(c.nosr);
    DRAWTop(s.g);
    std::vector<const DrawCall*> red;
    for (auto* l : s.Draws(s.art.HeadLight))
      if (Colour(l, 96, 0, 0)) red.push_back(l);
    ASSERT_EQ(red.size(), c.lamp == None ? 0u : 1u) << c.slot << " " << c.nosl << " " << c.nosr;
    if (c.lamp == None) continue;
    const double reach = s.g.LT[i] + 4.0, sign = c.lamp == West ? -1 : 1;
    EXPECT_NEAR(red[0]->x, sign * reach * std::cos(30 * M_PI / 180), 1e-4);
    EXPECT_NEAR(red[0]->y, 150 + sign * reach * std::sin(30 * M_PI / 180), 1e-4);
    EXPECT_FLOAT_EQ(red[0]->state.rotation, c.lamp == West ? 120 : -60);
    EXPECT_FLOAT_EQ(red[0]->state.scaleX, 0.125f);
    EXPECT_EQ(red[0]->state.blend, Blend::Light);
  }
}

// The scale is 0.4 × 0.004448 × the distance to the portal plus 20 in the running direction. At
// 4900 that is 5020 - 4900 = 120; running west at 5990 it is 5990 - (6000 - 20) = 10. Inside the
// tunnel the scale is 0.05, except on TK 2.
TEST(TopView, HeadlightFadesAtTunnelPortal) {
  // Tunnel 0 from 5000 to 6000; TUL/TUR come from the tunnel search of the frame before.
  struct Case {
    float x;
    int ew, tk, smdn;
    float scale;
  } cases[] = {
      {4790, 1, 1, 0, 0.4f},                    // not yet near the portal
      {4900, 1, 1, 0, 0.4f * 0.004448f * 120},  // running into it
      {5019, 1, 1, 0, 0.4f * 0.004448f * 1},    // almost nothing left
      {5020, 1, 1, 0, 0.0f},                    // at the portal + 20
      {5500, 1, 1, 0, 0.05f},                   // inside
      {5990, 1, 1, 0, 0.4f},                    // leaving east: full at once
      {5990, -1, 1, 0, 0.4f * 0.004448f * 10},  // running west into the east portal
      {5500, 1, 2, 0, 0.4f},                    // the loop track keeps its light
      {6300, -1, 1, 0, 0.4f},                   // beyond the reach of the fade
  };
  for (const Case& c : cases) {
    TopScene s;
    s.PlaceTrain(c.x, 150);
    s.g.EW[1] = c.ew;
    s.g.TK[1] = static_cast<byte>(c.tk);
    s.g.SMDN[1] = static_cast<byte>(c.smdn);
    s.g.TunL[0] = 5000;
    s.g.TunR[0] = 6000;
    s.g.CLOK = 180;
    DRAWTop(s.g);  // finds the tunnel
    EXPECT_EQ(s.g.TUL[1], c.tk <= 2 ? 5000 : 0);
    s.gfx.clear();
    DRAWTop(s.g);
    const DrawCall* head = nullptr;
    for (auto* l : s.Draws(s.art.HeadLight))
      if (Colour(l, 227, 227, 142)) head = l;
    ASSERT_NE(head, nullptr) << c.x;
    // In every case scaleY matches scaleX, so the lamp shrinks evenly.
    EXPECT_NEAR(head->state.scaleX, c.scale, 1e-6) << c.x << " ew " << c.ew << " tk " << c.tk;
    EXPECT_FLOAT_EQ(head->state.scaleX, head->state.scaleY);
  }
}

// On TK 5, with TUL and TUR set by hand, the headlight drops to 0.05 only when SMDN is 1.
TEST(TopView, HeadlightInRoundhouseRoadNeedsSmokeHeldDown) {
  for (int smdn : {0, 1}) {
    TopScene s;
    s.PlaceTrain(5500, 150);
    s.g.TK[1] = 5;
    s.g.SMDN[1] = static_cast<byte>(smdn);
    s.g.TUL[1] = 5000;
    s.g.TUR[1] = 6000;
    s.g.CLOK = 180;
    DRAWTop(s.g);
    auto lamps = s.Draws(s.art.HeadLight);
    ASSERT_FALSE(lamps.empty());
    EXPECT_FLOAT_EQ(lamps.back()->state.scaleX, smdn ? 0.05f : 0.4f);
  }
}

TEST(TopView, CarsOffTheLayoutOrFarAwayAreNotDrawn) {
  struct Case {
    float x;
    bool drawn;
  } cases[] = {{5, false},           {5.5f, true},           {2600 - 1199, true},
               {2600 - 1200, false}, {2600 + 1199.5f, true}, {2600 + 1200, false}};
  for (const Case& c : cases) {
    TopScene s;
    s.g.XM = 2600;
    s.g.XOT = c.x < 1000 ? -2400 : 0;  // bring the layout's west end into view
    const float cam = s.g.XM + s.g.XOT;
    const float x = c.x;
    s.g.XX[40] = x;
    s.g.YY[40] = 100;
    s.g.ONTR[40] = 1;
    s.g.XR[40] = x + 14;
    s.g.COR[40] = 41;
    s.g.XX[41] = x + 40;
    s.g.XL[41] = x + 26;
    s.g.ONTR[41] = 1;
    DRAWTop(s.g);
    bool drawn = false;
    for (auto* d : s.Draws(s.art.STOK[40]))
      if (d->x == x - cam && d->state.blend == Blend::Mask) drawn = true;
    EXPECT_EQ(drawn, c.drawn) << c.x;
    bool line = false;
    for (auto* l : s.Lines())
      if (l->x == x + 14 - cam) line = true;
    EXPECT_EQ(line, c.drawn) << c.x;
  }
}

TEST(TopView, CouplingLineJoinsFacingEndsOfCarsOnTheRails) {
  TopScene s;
  s.PlaceTrain(2600, 150);
  DRAWTop(s.g);
  auto lines = s.Lines();
  ASSERT_EQ(lines.size(), 2u);  // coach to tender, tender to locomotive
  EXPECT_FLOAT_EQ(lines[0]->x, s.g.XR[5] - 2600);
  EXPECT_FLOAT_EQ(lines[0]->w, s.g.XL[1] - 2600);
  EXPECT_FLOAT_EQ(lines[0]->y, 149.75f);
  EXPECT_FLOAT_EQ(lines[0]->state.lineWidth, 6);
  EXPECT_TRUE(Grey(lines[0], 32));

  // A neighbour that has left the rails gets no line.
  TopScene d;
  d.PlaceTrain(2600, 150);
  // Only the locomotive leaves the rails, so only the coach-to-tender line remains.
  d.g.ONTR[1] = 0;
  DRAWTop(d.g);
  EXPECT_EQ(d.Lines().size(), 1u);
}

TEST(TopView, WeatherVeilFollowsDrivenEngineOrCamera) {
  struct Case {
    int ysno, yran;
    float xot;
    int cellSnow, cellRain;
    byte weathr;
    std::vector<float> alphas;
  } cases[] = {
      {40, 0, 0, 0, 0, 1, {0.53f}},
      {40, 0, 1023, 0, 0, 1, {0.53f}},
      {40, 0, 1500, 0, 0, 1, {}},  // scrolled away: the camera's cell has none
      {40, 0, 1500, 100, 0, 1, {0.625f}},
      {0, 0, 0, 20, 0, 1, {0.39f}},  // no snow at the engine: the camera's cell
      {0, 0, 0, 20, 0, 0, {}},       // without weather nothing
      {0, 20, 0, 0, 0, 1, {0.35f}},
      {0, 0, -1500, 0, 100, 1, {0.5f}},
      {10, 100, 0, 0, 0, 1, {0.32f, 0.5f}},
      {0, 0, -6004, 20, 0, 1, {0.39f}},  // camera at x -4: int(-4) div 8 is cell 0
  };
  for (const Case& c : cases) {
    TopScene s;
    s.PlaceTrain(6000, 150);
    s.g.YSNO[1] = static_cast<byte>(c.ysno);
    s.g.YRAN[1] = static_cast<byte>(c.yran);
    s.g.XOT = c.xot;
    s.g.WEATHR = c.weathr;
    const int cell = static_cast<int>(s.g.XM + s.g.XOT) / 8;
    s.g.YSNOW[cell] = static_cast<byte>(c.cellSnow);
    s.g.YRAIN[cell] = static_cast<byte>(c.cellRain);
    s.g.CLOK = 180;
    DRAWTop(s.g);
    std::vector<float> alphas;
    for (auto* r : s.Rects()) {
      if (r->w != 1280) continue;
      EXPECT_FLOAT_EQ(r->h, 375);
      EXPECT_EQ(r->state.blend, Blend::Alpha);
      EXPECT_TRUE(Grey(r, 96));  // the roundhouse grey
      EXPECT_FLOAT_EQ(r->state.zoom, 1);
      alphas.push_back(r->state.alpha);
    }
    ASSERT_EQ(alphas.size(), c.alphas.size()) << c.ysno << " " << c.xot;
    for (std::size_t i = 0; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i], c.alphas[i], 1e-6);
  }
}

// COPLR 0 draws a grey circle of radius 5.5, COPLR 1 the UNCOP cross, and COPLR 2 a yellow circle
// of radius 10; ShowCurs 0 hides them. An arrow replaces the cursor even when ShowCurs is 0: left
// is frame 3 at 308, right is frame 2 at 292, and left wins when both are set.
TEST(TopView, CursorByCouplerPairUnderTheMouse) {
  struct Case {
    byte show, arrowL, arrowR, coplr;
    int circleLines;
    float radius;
    bool yellow, cross;
    int arrowFrame;  // -1: none
  } cases[] = {
      {1, 0, 0, 0, 36, 5.5f, false, false, -1}, {1, 0, 0, 1, 0, 0, false, true, -1},
      {1, 0, 0, 2, 36, 10, true, false, -1},    {0, 0, 0, 2, 0, 0, false, false, -1},
      {1, 1, 0, 2, 0, 0, false, false, 3},      {0, 0, 1, 0, 0, 0, false, false, 2},
      {1, 1, 1, 0, 0, 0, false, false, 3},
  };
  for (const Case& c : cases) {
    TopScene s;
    s.g.GG = 0.75f;
    s.g.XM = 9000;
    s.g.CLOK = 180;  // letters and cursor at grey 128
    s.g.ShowCurs = c.show;
    s.g.ArrowL = c.arrowL;
    s.g.ArrowR = c.arrowR;
    s.g.COPLR = c.coplr;
    s.input.mouseMovedTo(300, 200);
    DRAWTop(s.g);

    std::vector<const DrawCall*> circle;
    // Only the cursor's lines are drawn at zoom 1 here, which sets them apart from the map's
    // coupling lines.
    for (auto* l : s.Lines())
      if (l->state.zoom == 1) circle.push_back(l);
    ASSERT_EQ(circle.size(), static_cast<std::size_t>(c.circleLines)) << int(c.coplr);
    if (!circle.empty()) {
      // The first of the 36 segments starts at 300 + 5.5 × 0.75 = 304.125, the radius times GG
      // east of the mouse.
      EXPECT_NEAR(circle[0]->x, 300 + c.radius * 0.75f, 1e-4);
      EXPECT_NEAR(circle[0]->y, 200, 1e-4);
      EXPECT_FLOAT_EQ(circle[0]->state.scaleX, 1.125f);
      EXPECT_FLOAT_EQ(circle[0]->state.lineWidth, 2.25f);
      EXPECT_EQ(circle[0]->state.focusX, 0);
      if (c.yellow)
        EXPECT_TRUE(Colour(circle[0], 128, 128, 0));
      else
        EXPECT_TRUE(Grey(circle[0], 128));
    }
    auto cross = s.Draws(s.art.UNCOP);
    EXPECT_EQ(cross.size(), c.cross ? 1u : 0u);
    if (c.cross) {
      EXPECT_FLOAT_EQ(cross[0]->x, 300);
      EXPECT_FLOAT_EQ(cross[0]->state.scaleX, 1.125f);
    }
    auto arrows = s.Draws(s.art.Triangle);
    ASSERT_EQ(arrows.size(), c.arrowFrame < 0 ? 0u : 1u);
    if (c.arrowFrame >= 0) {
      EXPECT_EQ(arrows[0]->frame, c.arrowFrame);
      EXPECT_FLOAT_EQ(arrows[0]->x, c.arrowFrame == 3 ? 308 : 292);
      EXPECT_FLOAT_EQ(arrows[0]->y, 200);
      EXPECT_TRUE(Grey(arrows[0], 200));
      EXPECT_FLOAT_EQ(arrows[0]->state.scaleX, 1);
      EXPECT_EQ(arrows[0]->state.zoom, 1);
    }
  }
}

// Tunnels 2 and 3 get covers. TULF, TURT and the locomotive's TUL and TUR all take tunnel 3. Its
// cover sits at 12500 - 12000 = 500 and TunT 40, at alpha 0.75 against 0.875 for tunnel 2. The
// portals take their y from gRail and their rotation from gRang at 12500 and 13000.
TEST(TopView, TunnelSpansForTheSideView) {
  TopScene s;
  s.PlaceTrain(12000, 150);
  s.g.TunL[2] = 11000;
  s.g.TunR[2] = 11800;
  s.g.TunL[3] = 12500;
  s.g.TunR[3] = 13000;
  s.g.TunL[4] = 13500;  // east end beyond cam + 2048
  s.g.TunR[4] = 14100;
  s.g.TunT[3] = 40;
  s.g.gRang[11800][1] = 25;  // the east portal drawn just before tunnel 3's cover
  s.g.gRang[12500][1] = 12;
  s.g.gRail[12500][1] = 77;
  s.g.gRang[13000][1] = -8;
  s.g.gRail[13000][1] = 210;
  DRAWTop(s.g);
  // Both near covers are drawn; the higher-numbered one names the span.
  EXPECT_EQ(s.Draws(s.art.TUNN[2]).size(), 1u);
  EXPECT_EQ(s.Draws(s.art.TUNN[3]).size(), 1u);
  EXPECT_EQ(s.Draws(s.art.TUNN[4]).size(), 0u);
  EXPECT_EQ(s.g.TULF, 12500);
  EXPECT_EQ(s.g.TURT, 13000);
  auto cover = s.Draws(s.art.TUNN[3])[0];
  EXPECT_FLOAT_EQ(cover->x, 500);
  EXPECT_FLOAT_EQ(cover->y, 40);
  EXPECT_FLOAT_EQ(s.Draws(s.art.TUNN[2])[0]->state.alpha, 0.875f);
  EXPECT_FLOAT_EQ(cover->state.alpha, 0.75f);
  auto portals = s.Draws(s.art.Ports);
  ASSERT_EQ(portals.size(), 4u);
  EXPECT_EQ(portals[2]->frame, 0);
  EXPECT_EQ(portals[3]->frame, 1);
  EXPECT_FLOAT_EQ(portals[3]->x, 1000);
  // Each portal sits on the main line's rail, turned to its heading; the next cover is upright.
  EXPECT_FLOAT_EQ(portals[2]->y, 77);
  EXPECT_FLOAT_EQ(portals[2]->state.rotation, 12);
  EXPECT_FLOAT_EQ(portals[3]->y, 210);
  EXPECT_FLOAT_EQ(portals[3]->state.rotation, -8);
  EXPECT_FLOAT_EQ(cover->state.rotation, 0);
  // The locomotive's nearest tunnel, by the same rule around its own x.
  EXPECT_EQ(s.g.TUL[1], 12500);
  EXPECT_EQ(s.g.TUR[1], 13000);

  // Nothing within 2048: no span.
  TopScene far;
  far.PlaceTrain(20000, 150);
  DRAWTop(far.g);
  EXPECT_EQ(far.g.TULF, 0);
  EXPECT_EQ(far.g.TURT, 0);
}

// A TK above 4 gives the roundhouse span, 2415 to 2745 in the west and 27900 to 28310 in the east;
// TK 1 gives 0. The east roundhouse is drawn unmirrored at 28384, 184 east of the train.
TEST(TopView, RoundhouseSpanOnlyForTurntableRoads) {
  for (int tk : {1, 5}) {
    TopScene s;
    s.PlaceTrain(2600, 150);
    s.g.TK[1] = static_cast<byte>(tk);
    DRAWTop(s.g);
    EXPECT_EQ(s.g.TULF, tk > 4 ? 2415 : 0);
    EXPECT_EQ(s.g.TURT, tk > 4 ? 2745 : 0);
    EXPECT_EQ(s.g.TUL[1], tk > 4 ? 2415 : 0);
  }
  TopScene e;
  e.PlaceTrain(28200, 150);
  e.g.TK[1] = 6;
  DRAWTop(e.g);
  EXPECT_EQ(e.g.TULF, 27900);
  EXPECT_EQ(e.g.TURT, 28310);
  auto rh = e.Draws(e.art.RHouse);
  ASSERT_EQ(rh.size(), 1u);
  EXPECT_FLOAT_EQ(rh[0]->state.scaleX, 1);
  EXPECT_FLOAT_EQ(rh[0]->x, 28384 - 28200);
}

// The lantern is drawn at zoom 1 at mouse x 100, scaled by GG 0.5. It needs CLOK 180, LAMPON and
// an XTd below 4 either way: ±3.9 lights it, 4 does not.
TEST(TopView, HandLanternAtTheMouseOnlyAtNightNearlyStanding) {
  struct Case {
    int clok;
    byte lampon;
    float speed;
    bool lit;
  } cases[] = {{180, 1, 0, true},  {180, 1, 3.9f, true}, {180, 1, -3.9f, true},
               {180, 1, 4, false}, {180, 0, 0, false},   {0, 1, 0, false}};
  for (const Case& c : cases) {
    TopScene s;
    s.PlaceTrain(9000, 150);
    s.g.CLOK = c.clok;
    s.g.LAMPON = c.lampon;
    s.g.XTd[1] = c.speed;
    s.g.GG = 0.5f;
    s.input.mouseMovedTo(100, 50);
    DRAWTop(s.g);
    int hand = 0;
    for (auto* l : s.Draws(s.art.Lantern))
      if (l->state.zoom == 1) {
        ++hand;
        EXPECT_FLOAT_EQ(l->x, 100);
        EXPECT_FLOAT_EQ(l->state.scaleX, 0.5f);
        EXPECT_EQ(l->state.blend, Blend::Light);
      }
    EXPECT_EQ(hand, c.lit ? 1 : 0) << c.clok << " " << c.speed;
  }
}

// Each turntable takes its angle from RTT[1] or RTT[2]. Pointer differences of 1 show that it is
// drawn between its tile and the next one, and that the next tile's rotation 0 and scale 1 are
// restored.
TEST(TopView, TurntablesTurnWithTheirBridgesAfterTheirTiles) {
  struct Case {
    float cam;
    int tile;
    float x, y, rotation;
  } cases[] = {{2600, 4, 2345 - 2600, 120, 37}, {28400, 55, 28392 - 28400, 104, 215}};
  for (const Case& c : cases) {
    TopScene s;
    s.g.XM = c.cam;
    s.g.RTT[1] = 37;
    s.g.RTT[2] = 215;
    DRAWTop(s.g);
    auto tt = s.Draws(s.art.TTable);
    ASSERT_EQ(tt.size(), 1u) << c.cam;
    EXPECT_FLOAT_EQ(tt[0]->x, c.x);
    EXPECT_FLOAT_EQ(tt[0]->y, c.y);
    EXPECT_FLOAT_EQ(tt[0]->state.rotation, c.rotation);
    EXPECT_FLOAT_EQ(tt[0]->state.scaleX, 0.4f);
    EXPECT_FLOAT_EQ(tt[0]->state.scaleY, 0.4f);
    // Right after its tile, and the next tile is drawn upright at full size again.
    const DrawCall* before = nullptr;
    const DrawCall* after = nullptr;
    for (auto* t : s.Draws(s.art.BKTK)) {
      if (t->frame == c.tile) before = t;
      if (t->frame == c.tile + 1) after = t;
    }
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(tt[0] - before, 1);
    EXPECT_EQ(after - tt[0], 1);
    EXPECT_FLOAT_EQ(after->state.rotation, 0);
    EXPECT_FLOAT_EQ(after->state.scaleX, 1);
  }
}

// Slots 11 and 12 both draw STOK[10], and NOSR[3] = 12 lights slot 12. Slot 11, drawn after that
// lamp, comes back in grey 38, mask blend, alpha 1, its own rotation 20 and scale 0.4, and its
// vents follow the lamp as well.
TEST(TopView, NextCarAfterATailLampIsDrawnInItsOwnGreyAndMask) {
  TopScene s;
  s.g.XM = 9000;
  s.g.CLOK = 180;
  for (int i : {11, 12}) {
    s.g.XX[i] = 9000 + 40.0f * (i - 11);
    s.g.YY[i] = 150;
    s.g.RR[i] = 10.0f * (i - 9);
    s.g.ONTR[i] = 1;
  }
  s.g.NOSR[3] = 12;
  DRAWTop(s.g);
  auto lamps = s.Draws(s.art.HeadLight);
  auto coach = s.Draws(s.art.STOK[10]);
  ASSERT_EQ(lamps.size(), 1u);
  ASSERT_EQ(coach.size(), 2u);  // slot 12, then slot 11 after its neighbour's lamp
  EXPECT_LT(lamps[0], coach[1]);
  const DrawCall* next = coach[1];
  EXPECT_FLOAT_EQ(next->x, 0);
  EXPECT_TRUE(Grey(next, 38));
  EXPECT_EQ(next->state.blend, Blend::Mask);
  EXPECT_FLOAT_EQ(next->state.alpha, 1);
  EXPECT_FLOAT_EQ(next->state.rotation, 20);
  EXPECT_FLOAT_EQ(next->state.scaleX, 0.4f);
  auto vents = s.Draws(s.art.VENTS);
  ASSERT_EQ(vents.size(), 1u);  // only slot 11 is a baggage car
  EXPECT_GT(vents[0], lamps[0]);
  EXPECT_TRUE(Grey(vents[0], 38));
  EXPECT_EQ(vents[0]->state.blend, Blend::Mask);
}

// All 35 lanterns are drawn at alpha 0.75 however far they are from 9000: 30 small ones, two large
// ones 160 inside each turntable, and three yard lamps at 0.8 by 0.5.
TEST(TopView, StationLampsBySize) {
  TopScene s;
  s.g.XM = 9000;
  s.g.CLOK = 180;
  DRAWTop(s.g);
  int small = 0, large = 0, yard = 0;
  for (auto* l : s.Draws(s.art.Lantern)) {
    EXPECT_FLOAT_EQ(l->state.alpha, 0.75f);
    if (l->state.scaleX == 1 && l->state.scaleY == 1) {
      ++small;
    } else if (l->state.scaleX == 2 && l->state.scaleY == 2) {
      ++large;
      EXPECT_TRUE((l->x == 2345 + 160 - 9000 && l->y == 120) ||
                  (l->x == 28392 - 160 - 9000 && l->y == 104))
          << l->x << " " << l->y;
    } else if (l->state.scaleX == 0.8f && l->state.scaleY == 0.5f) {
      ++yard;
      EXPECT_TRUE((l->x == 2345 - 140 - 9000 && l->y == 106) ||
                  (l->x == 28392 + 100 - 9000 && l->y == 90) ||
                  (l->x == 21840 - 9000 && l->y == 90))
          << l->x << " " << l->y;
    }
  }
  EXPECT_EQ(small, 30);
  EXPECT_EQ(large, 2);
  EXPECT_EQ(yard, 3);
}

// COLT is 128 at CLOK 180 and 160 at CLOK 60. Snow or rain of 30 at the engine raises it to 192 in
// both, but at noon it stays 255.
TEST(TopView, LettersAndCursorGreyByDaylightAndWeatherAtTheEngine) {
  struct Case {
    int clok, ysno, yran, grey;
  } cases[] = {{180, 0, 0, 128}, {180, 30, 0, 192}, {180, 0, 30, 192},
               {60, 0, 0, 160},  {60, 0, 30, 192},  {0, 30, 0, 255}};
  for (const Case& c : cases) {
    TopScene s;
    s.PlaceTrain(9000, 150);
    s.g.CLOK = c.clok;
    s.g.YSNO[1] = static_cast<byte>(c.ysno);
    s.g.YRAN[1] = static_cast<byte>(c.yran);
    s.g.ShowCurs = 1;
    DRAWTop(s.g);
    EXPECT_EQ(s.g.COLT, c.grey) << c.clok << " " << c.ysno << " " << c.yran;
    std::vector<const DrawCall*> circle;
    for (auto* l : s.Lines())
      if (l->state.zoom == 1) circle.push_back(l);
    ASSERT_EQ(circle.size(), 36u);
    EXPECT_TRUE(Grey(circle[0], c.grey)) << c.clok << " " << c.ysno << " " << c.yran;
  }
}

// The locomotive at 5500 sits inside the block from 5000 to 6000, yet Csg changes only on COUNT1
// 24. A red signal draws its lamp as light at 0.1 by 0.05 and its body in the same red. Lamp x is
// 5000 - 5500 = -500, and the second lamp is turned 180 by Rsg.
TEST(Signals, LocomotiveBetweenPairTurnsBothRedOnceASecond) {
  TopScene s;
  s.PlaceTrain(5500, 150);
  s.g.Xsg[1] = 5000;
  s.g.Xsg[2] = 6000;
  s.g.Ysg[1] = s.g.Ysg[2] = 100;
  s.g.Rsg[2] = 180;

  s.g.COUNT1 = 23;
  Signals(s.g);
  EXPECT_EQ(s.g.Csg[1], 0);
  EXPECT_EQ(s.g.Csg[2], 0);

  s.g.COUNT1 = 24;
  s.gfx.clear();
  Signals(s.g);
  EXPECT_EQ(s.g.Csg[1], 1);
  EXPECT_EQ(s.g.Csg[2], 1);
  auto lamps = s.Draws(s.art.HeadLight);
  auto bodies = s.Draws(s.art.SIGL);
  ASSERT_EQ(lamps.size(), 2u);
  ASSERT_EQ(bodies.size(), 2u);
  for (auto* l : lamps) {
    EXPECT_TRUE(Colour(l, 240, 0, 0));
    EXPECT_EQ(l->state.blend, Blend::Light);
    EXPECT_FLOAT_EQ(l->state.scaleX, 0.1f);
    EXPECT_FLOAT_EQ(l->state.scaleY, 0.05f);
    EXPECT_FLOAT_EQ(l->state.alpha, 0.875f);
  }
  EXPECT_FLOAT_EQ(lamps[0]->x, -500);
  EXPECT_FLOAT_EQ(lamps[1]->state.rotation, 180);
  EXPECT_TRUE(Colour(bodies[0], 240, 0, 0));
  EXPECT_EQ(bodies[0]->state.blend, Blend::Mask);
  EXPECT_FLOAT_EQ(bodies[0]->state.scaleX, 0.175f);

  // Gone from the block: still red until the next once-a-second frame, then green.
  s.g.XX[1] = 7000;
  for (int frame : {25, 0, 23}) {
    s.g.COUNT1 = frame;
    Signals(s.g);
    EXPECT_EQ(s.g.Csg[1], 1);
  }
  s.g.COUNT1 = 24;
  s.gfx.clear();
  Signals(s.g);
  EXPECT_EQ(s.g.Csg[1], 0);
  EXPECT_EQ(s.g.Csg[2], 0);
  // Green is (0, 160, 0), and Signals leaves rotation 0 and scale 1 behind.
  EXPECT_TRUE(Colour(s.Draws(s.art.HeadLight)[0], 0, 160, 0));
  EXPECT_EQ(s.gfx.state().rotation, 0);
  EXPECT_EQ(s.gfx.state().scaleX, 1);
}

// The block turns red only when the locomotive is more than 100 inside it: 5101 and 5899 do, 5100
// and 5900 do not. TK 2 and slots 5, 10 and 40 never count, but slot 4 does.
TEST(Signals, OnlyALocomotiveOnTheMainLineWellInsideTheBlock) {
  struct Case {
    int slot;
    float x;
    int tk;
    bool red;
  } cases[] = {{1, 5100, 1, false}, {1, 5101, 1, true},   {1, 5899, 1, true},
               {1, 5900, 1, false}, {1, 5500, 2, false},  {4, 5500, 1, true},
               {5, 5500, 1, false}, {10, 5500, 1, false}, {40, 5500, 1, false}};
  for (const Case& c : cases) {
    TopScene s;
    s.g.XM = 5500;
    s.g.Xsg[1] = 5000;
    s.g.Xsg[2] = 6000;
    s.g.XX[c.slot] = c.x;
    s.g.TK[c.slot] = static_cast<byte>(c.tk);
    s.g.COUNT1 = 24;
    Signals(s.g);
    EXPECT_EQ(s.g.Csg[1] == 1 && s.g.Csg[2] == 1, c.red) << c.slot << " " << c.x;
    EXPECT_EQ(s.g.Csg[1], s.g.Csg[2]);
  }
}

// Entries run from 3200 to 7800 in steps of 200, and those at exactly 3800 or 6200 are left out.
TEST(Signals, OnlySignalsNearTheCameraAreDrawn) {
  TopScene s;
  s.g.XM = 5000;
  s.g.Xsg[0] = -400;
  for (int i = 1; i <= 24; ++i) s.g.Xsg[i] = 3000 + 200 * i;
  Signals(s.g);
  // 3800 < x < 6200: signals 5..15.
  EXPECT_EQ(s.Draws(s.art.SIGL).size(), 11u);
}

// Entry 1 lies 1436 east of 600 and is not drawn, so only entries 0 and 25 appear, in table order.
TEST(Signals, SentinelAndUnpairedEntryDrawnAtTheWestEnd) {
  // Entry 0 at x -400 and entry 25 at x 0 are within reach of a camera at 600; the table's
  // unused entries beyond 25 are never drawn.
  TopScene s;
  s.g.XM = 600;
  s.g.Xsg[0] = -400;
  for (int i = 1; i <= 24; ++i) s.g.Xsg[i] = 2036 + 400 * (i - 1);
  Signals(s.g);
  auto bodies = s.Draws(s.art.SIGL);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_FLOAT_EQ(bodies[0]->x, -1000);
  EXPECT_FLOAT_EQ(bodies[1]->x, -600);
}
