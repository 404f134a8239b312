// The pictures of each car in the side view.
#include <cmath>

#include "platform/graphics.h"
#include "tests/sideview/side_scene.h"

namespace {

using plat::Blend;
using plat::DrawCall;

// A locomotive alone, followed by the side view, at XS 0.
struct LocoScene : SideScene {
  // Settle runs one pass with SWTRN set, so the engine starts at its geometric place and has XS 0.
  // A test that changes a field after construction must call Frame again before that field shows
  // in the recording.
  explicit LocoScene(int k, int ew = 1) {
    Car(k, 5000, 200, k, 1, 0, ew);
    g.NOS = g.LL = g.TR = static_cast<byte>(k);
    Settle();
  }
};

// Expected draw geometry for each locomotive, relative to the body's XS. Horizontal values are
// given for an engine facing east (ew 1), and the tests multiply them by ew.
struct LocoConst {
  int k;
  float bellX, bellY;
  std::vector<float> pilots, drivers;
  // crank is the pin radius r in the crank formula. crossX is the crosshead's x for an east-facing
  // engine, and pistonX is the far end of the piston rod; both mirror with ew.
  float axleY, scale, crank, crossX, pistonX;
  // wheel picks the A.WHEL picture. mainPin is the joint where the main rod ends: joint 0 is the
  // crosshead, and joint i + 1 is the pin of driver i.
  int wheel, mainPin;
  std::vector<int> pinOrder;  // joints in the order their pins are drawn
};

// clang-format off
const LocoConst kLocos[] = {
    {1, 40, -120, {116.3f, 47.3f}, {-47, -138}, -35.5f, 0.7f, 20.625f, 29.5f, 58.5f, 1, 1, {0, 1, 2}},
    {2, 26, -124, {119.55f}, {12, -58.5f, -146}, -30.25f, 0.6f, 17.875f, 25, 50, 1, 2, {1, 3, 2, 0}},
    {3, 30, -126, {115.5f}, {17, -41, -96, -158}, -24, 0.51f, 13.75f, 28, 48.5f, 3, 2, {1, 4, 3, 2, 0}},
    {4, 40, -120, {115.3f, 46.3f}, {-49, -138}, -35.5f, 0.7f, 20.625f, 29.5f, 58.5f, 4, 1, {0, 1, 2}},
};
// clang-format on

TEST(SideEngine, BodyBellAndPilotsMirrorWithTheFacingButDrivingWheelsDoNot) {
  // RB, XT and RW are set to distinct values so each can be traced to its own draw. RB 3 shows up
  // as the bell's frame, and RW 0.5 rad shows up as the wheels' rotation of 28.64789 degrees (0.5
  // × 180 / π).
  for (const LocoConst& L : kLocos)
    for (int ew : {1, -1}) {
      LocoScene sc(L.k, ew);
      sc.g.RB[L.k] = 3;
      sc.g.XT[L.k] = 2;
      sc.g.RW[L.k] = 0.5f;
      sc.Frame();
      const std::string at = "loco " + std::to_string(L.k) + " ew " + std::to_string(ew);

      // Mirroring is done through the render state: the body stays at the origin, and only scaleX
      // takes the sign of ew.
      const auto body = sc.Draws(sc.A.SIDE[L.k]);
      ASSERT_EQ(body.size(), 1u) << at;
      EXPECT_EQ(body[0]->x, 0);
      EXPECT_EQ(body[0]->y, 0);
      EXPECT_EQ(body[0]->state.scaleX, ew) << at;
      EXPECT_EQ(body[0]->state.scaleY, 1);

      const auto bell = sc.Draws(sc.A.Bell);
      ASSERT_EQ(bell.size(), 1u);
      EXPECT_FLOAT_EQ(bell[0]->x, L.bellX * ew) << at;
      EXPECT_FLOAT_EQ(bell[0]->y, L.bellY);
      EXPECT_EQ(bell[0]->frame, 3);
      EXPECT_EQ(bell[0]->state.scaleX, ew);
      EXPECT_LT(sc.Index(bell[0]), sc.Index(body[0])) << "the bell hangs behind the boiler";

      // The pilots mirror in x and scaleX, but their y of -14.5 and rotation of 51 do not depend
      // on the facing.
      const auto pilots = sc.Draws(sc.A.PILOT);
      ASSERT_EQ(pilots.size(), L.pilots.size()) << at;
      for (std::size_t i = 0; i < pilots.size(); ++i) {
        EXPECT_FLOAT_EQ(pilots[i]->x, L.pilots[i] * ew) << at;
        EXPECT_FLOAT_EQ(pilots[i]->y, -14.5f);
        EXPECT_EQ(pilots[i]->state.scaleX, ew);
        EXPECT_FLOAT_EQ(pilots[i]->state.rotation, 51);
      }

      // The driver x positions flip with ew, but scaleX stays the positive L.scale. A wheel is
      // therefore moved to the other side without being drawn as a mirror image.
      const auto wheels = sc.Draws(sc.A.WHEL[L.wheel]);
      ASSERT_EQ(wheels.size(), L.drivers.size()) << at;
      for (std::size_t i = 0; i < wheels.size(); ++i) {
        EXPECT_FLOAT_EQ(wheels[i]->x, L.drivers[i] * ew) << at;
        EXPECT_FLOAT_EQ(wheels[i]->y, L.axleY);
        EXPECT_FLOAT_EQ(wheels[i]->state.scaleX, L.scale) << at;
        EXPECT_FLOAT_EQ(wheels[i]->state.scaleY, L.scale);
        EXPECT_FLOAT_EQ(wheels[i]->state.rotation, 28.64789f) << at;
      }
    }
}

// The crank pins ride the wheels: centre + r (-sin a, cos a) for wheel angle a, the same on an
// engine facing either way; the crosshead swings with the front pin.
TEST(SideEngine, RodsFollowTheWheelAngle) {
  // The four wheel angles put the crank in every quadrant; 4.4 rad is past π.
  for (const LocoConst& L : kLocos)
    for (int ew : {1, -1})
      for (float rw : {0.0f, 0.5f, 2.0f, 4.4f}) {
        LocoScene sc(L.k, ew);
        sc.g.RW[L.k] = rw;
        sc.Frame();
        const std::string at = "loco " + std::to_string(L.k) + " ew " + std::to_string(ew) +
                               " rw " + std::to_string(rw);
        const auto wheels = sc.Draws(sc.A.WHEL[L.wheel]);
        const auto pins = sc.Draws(sc.A.PINS);
        ASSERT_EQ(pins.size(), L.pinOrder.size()) << at;
        // The offset does not depend on ew, which is why both facings share it. For engine 1 at rw
        // 0 it is (0, 20.625); at rw 0.5 it is about (-9.89, 18.10).
        const double ox = -L.crank * std::sin(rw), oy = L.crank * std::cos(rw);
        // Five joints are needed at most: the crosshead plus engine 3's four drivers.
        float jx[5], jy[5];
        // The crosshead takes only the horizontal part of the crank offset. Its y stays on the
        // axle line.
        jx[0] = static_cast<float>(L.crossX * ew + ox);
        jy[0] = L.axleY;
        // Pin centres are built from the recorded wheel positions, so this relies on the wheels
        // being drawn in the order the previous test checks.
        for (std::size_t i = 0; i < wheels.size(); ++i) {
          jx[i + 1] = static_cast<float>(wheels[i]->x + ox);
          jy[i + 1] = static_cast<float>(wheels[i]->y + oy);
        }
        // Pins are compared in draw order against L.pinOrder. Engine 2, for example, draws joint 1
        // first, then 3 and 2, and the crosshead 0 last.
        for (std::size_t n = 0; n < pins.size(); ++n) {
          const int j = L.pinOrder[n];
          EXPECT_NEAR(pins[n]->x, jx[j], 1e-3) << at << " pin " << j;
          EXPECT_NEAR(pins[n]->y, jy[j], 1e-3) << at << " pin " << j;
          EXPECT_EQ(pins[n]->state.scaleX, 0.5f);
          EXPECT_EQ(pins[n]->state.r, 255);
        }

        // Piston rod (black), side rod and main rod (rod colour), nothing else: the engine
        // stands alone.
        const auto lines = sc.Lines();
        // Exactly three lines are drawn, because the scene holds no other car that could add
        // coupling bars.
        ASSERT_EQ(lines.size(), 3u) << at;
        const int n = static_cast<int>(wheels.size());
        // The expected rods are: the piston rod from the crosshead to the fixed piston end, the
        // side rod from the first to the last driver pin, and the main rod from the crosshead to
        // joint mainPin.
        struct Want {
          float x1, y1, x2, y2;
        } want[] = {{jx[0], jy[0], L.pistonX * ew, L.axleY},
                    {jx[1], jy[1], jx[n], jy[n]},
                    {jx[0], jy[0], jx[L.mainPin], jy[L.mainPin]}};
        for (int i = 0; i < 3; ++i) {
          EXPECT_NEAR(lines[i]->x, want[i].x1, 1e-3) << at << " rod " << i;
          EXPECT_NEAR(lines[i]->y, want[i].y1, 1e-3) << at << " rod " << i;
          EXPECT_NEAR(lines[i]->w, want[i].x2, 1e-3) << at << " rod " << i;
          EXPECT_NEAR(lines[i]->h, want[i].y2, 1e-3) << at << " rod " << i;
          EXPECT_EQ(lines[i]->state.scaleX, 1);
          EXPECT_EQ(lines[i]->state.rotation, 0);
          // Rod width scales with GB: 4.75 × 0.375 = 1.78125.
          EXPECT_FLOAT_EQ(lines[i]->state.lineWidth, 4.75f * 0.375f);
        }
        EXPECT_EQ(lines[0]->state.r + lines[0]->state.g + lines[0]->state.b, 0);
        // Full-daylight rod colour per engine, indexed by k; row 0 is unused. Engine 4's rods stay
        // black.
        const int rod[5][3] = {{}, {96, 0, 0}, {0, 64, 0}, {0, 0, 64}, {0, 0, 0}};
        for (int i = 1; i < 3; ++i) {
          EXPECT_EQ(lines[i]->state.r, rod[L.k][0]) << at;
          EXPECT_EQ(lines[i]->state.g, rod[L.k][1]) << at;
          EXPECT_EQ(lines[i]->state.b, rod[L.k][2]) << at;
        }
        // On the Mogul and the Consolidation the first pin lies under the main rod.
        if (L.mainPin == 2) {
          EXPECT_LT(sc.Index(pins[0]), sc.Index(lines[2]));
        }
        // On every engine the last pin is drawn after the main rod, so it lies on top of it.
        EXPECT_GT(sc.Index(pins.back()), sc.Index(lines[2]));
      }
}

// The two LGHT values 0.4746 and 0.4725 lie on either side of the threshold the test name gives.
// When the lights are on, the lamp and cab both carry red 120.
TEST(SideEngine, NightLightsStartBelowGrey121) {
  struct Case {
    int ew;
    float lght;
    bool lit;
  } cases[] = {{1, 0.4746f, false}, {1, 0.4725f, true}, {-1, 0.4725f, true}};
  for (const Case& c : cases) {
    LocoScene sc(1, c.ew);
    sc.g.LGHT = c.lght;
    sc.Frame();
    const auto lamps = sc.Draws(sc.A.HeadLight);
    const auto rects = sc.Rects();
    const auto body = sc.Draws(sc.A.SIDE[1]);
    if (!c.lit) {
      EXPECT_TRUE(lamps.empty());
      // With the lights off, no cab rectangle is drawn; the cab is found by its y of -135.
      for (const DrawCall* r : rects) EXPECT_NE(r->y, -135);
      continue;
    }
    ASSERT_EQ(lamps.size(), 1u);
    // The lamp's x, scaleX and rotation all change sign with the facing. Its colour stays 120 red
    // and 60 blue.
    EXPECT_FLOAT_EQ(lamps[0]->x, 140.5f * c.ew);
    EXPECT_EQ(lamps[0]->y, -121);
    EXPECT_EQ(lamps[0]->state.blend, Blend::Light);
    EXPECT_FLOAT_EQ(lamps[0]->state.scaleX, 1.5625f * c.ew);
    EXPECT_FLOAT_EQ(lamps[0]->state.rotation, -77.0f * c.ew);
    EXPECT_EQ(lamps[0]->state.r, 120);
    EXPECT_EQ(lamps[0]->state.b, 60);
    const DrawCall* cab = nullptr;
    for (const DrawCall* r : rects)
      if (r->y == -135) cab = r;
    ASSERT_NE(cab, nullptr);
    // The cab's x and width both mirror. Facing west, it starts at 169 and extends -59.
    EXPECT_EQ(cab->x, -169 * c.ew);
    EXPECT_EQ(cab->w, 59 * c.ew);
    EXPECT_EQ(cab->h, 34);
    EXPECT_EQ(cab->state.r, 120);  // the engine's own grey
    // The cab glow is drawn before the body, so the body picture covers it. The body keeps alpha
    // blending and no rotation.
    EXPECT_LT(sc.Index(cab), sc.Index(body[0]));
    EXPECT_EQ(body[0]->state.blend, Blend::Alpha);
    EXPECT_EQ(body[0]->state.rotation, 0);
  }
}

// The rods darken with the side view's light, the band's own (darker in a tunnel), not the
// daylight alone.
TEST(SideEngine, RodColourFollowsTheBandsLight) {
  // Each expected channel is int(base × light). Engine 2 at 0.5 gives 64 × 0.5 = 32, engine 3 at
  // 0.25 gives 64 × 0.25 = 16, and engine 4's black stays 0 at any light.
  struct Case {
    int k;
    float lght;
    bool tunnel;  // deep inside a main-line tunnel: 0.05 of the daylight
    int r, g, b;
  } cases[] = {
      {1, 1, false, 96, 0, 0},
      {2, 0.5f, false, 0, 32, 0},
      {3, 0.25f, false, 0, 0, 16},
      {4, 1, false, 0, 0, 0},
      {1, 1, true, 4, 0, 0},              // int(96 x 0.05)
      {2, 1, true, 0, 3, 0},              // int(64 x 0.05)
      {1, 0.104166664f, false, 9, 0, 0},  // 9.99999975, not the 10 that float steps give
  };
  for (const Case& c : cases) {
    LocoScene sc(c.k);
    sc.g.LGHT = c.lght;
    if (c.tunnel) {
      // The tunnel bounds 4000 and 6000 enclose the engine at x 5000, so the whole band lies
      // inside the tunnel.
      sc.g.TULF = 4000;
      sc.g.TURT = 6000;
    }
    sc.Frame();
    const auto lines = sc.Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 1; i < 3; ++i) {  // side rod and main rod
      EXPECT_EQ(lines[i]->state.r, c.r) << c.k << " " << c.lght << " " << c.tunnel;
      EXPECT_EQ(lines[i]->state.g, c.g) << c.k << " " << c.lght;
      EXPECT_EQ(lines[i]->state.b, c.b) << c.k << " " << c.lght;
    }
  }
}

// The sand trail is the one rectangle of height 4. Its start x mirrors with the facing (-22
// against 22), while the sign of its width follows XTd, not ew. XTd 0 gives zero width. XTd 10 and
// -10 give -140 and 152, which shows the width stops growing at the cap.
TEST(SideEngine, SandTrailsBehindTheWheelsUpTo4FeetPerSecond) {
  struct Case {
    int k, ew;
    float xtd, x, w;
  } cases[] = {{1, 1, 0, -22, 0},     {1, 1, 10, -22, -140}, {2, 1, 2, -38, -70},
               {3, 1, -10, -22, 152}, {3, -1, -4, 22, 152},  {4, -1, 1.5f, 22, -52.5f}};
  for (const Case& c : cases) {
    LocoScene sc(c.k, c.ew);
    sc.g.SANDON[c.k] = 1;
    sc.g.SANDS[c.k] = 50;
    sc.g.XTd[c.k] = c.xtd;
    sc.Frame();
    const DrawCall* sand = nullptr;
    for (const DrawCall* r : sc.Rects())
      if (r->h == 4) sand = r;
    ASSERT_NE(sand, nullptr) << c.k << " " << c.xtd;
    EXPECT_FLOAT_EQ(sand->x, c.x);
    EXPECT_EQ(sand->y, 0);
    EXPECT_FLOAT_EQ(sand->w, c.w) << c.k << " " << c.xtd;
    EXPECT_EQ(sand->state.b, 127);
  }
  // SANDS 0 suppresses the trail even while SANDON is set.
  LocoScene empty(1);
  empty.g.SANDON[1] = 1;
  empty.g.SANDS[1] = 0;
  empty.Frame();
  for (const DrawCall* r : empty.Rects()) EXPECT_NE(r->h, 4);
}

// Steam is 256 SNOW draws, and the whistle position is carried in the render origin. Only the
// first draw's origin is checked.
TEST(SideEngine, WhistleSteamComesFromTheWhistle) {
  struct Case {
    int k, ew;
    float xs;
    int x, y;
  } cases[] = {
      {1, 1, 0, -76, -170},
      {2, -1, 0, 84, -168},
      {3, 1, 0, -87, -168},
      {4, -1, 0, 77, -173},
      // Whole units of the exact sum: -76.99999994 is -76, 84.99999994 is 84 (a float sum would
      // round them to -77 and 85 first).
      {1, 1, -0.99999994f, -76, -170},
      {2, -1, 0.99999994f, 84, -168},
  };
  for (const Case& c : cases) {
    LocoScene sc(c.k, c.ew);
    sc.g.WHISTL[c.k] = 9;
    sc.g.XS[c.k] = c.xs;  // the focus car keeps its place
    sc.Frame();
    const auto steam = sc.Draws(sc.A.SNOW);
    ASSERT_EQ(steam.size(), 256u);
    EXPECT_EQ(steam[0]->state.originX, c.x) << c.k << " " << c.xs;
    EXPECT_EQ(steam[0]->state.originY, c.y);
  }
}

// The scene has four couplings: 1–5, 5–10, 10–12 and 40–41. Each pair must produce exactly one
// bar, drawn by one of its two cars.
TEST(SideStock, CouplingBarsAtTheEndsThatAreCoupled) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.Car(40, 5000, 100, 3, 3);
  sc.Car(41, 5040, 100, 3, 3);
  sc.g.COR[40] = 41;
  sc.g.COL[41] = 40;
  sc.Settle();
  struct Bar {
    float x1, x2;
  };
  std::vector<Bar> want = {
      {sc.g.XS[1] - 144, sc.g.XS[1] - 219},    // the engine's tender end
      {sc.g.XS[5] - 159, sc.g.XS[5] - 183},    // the tender's rear, a coach behind it
      {sc.g.XS[12] + 236, sc.g.XS[12] + 260},  // coach to coach; coach 10 leaves it to the tender
      {sc.g.XS[40] + 213, sc.g.XS[40] + 235},  // freight
  };
  const auto lines = sc.Lines();
  std::vector<Bar> got;
  // A bar is a horizontal line with both ends at height -40. The line's w and h hold the second
  // endpoint.
  for (const DrawCall* l : lines)
    if (l->y == -40 && l->h == -40) {
      got.push_back({l->x, l->w});
      EXPECT_EQ(l->state.r + l->state.g + l->state.b, 0);
    }
  ASSERT_EQ(got.size(), want.size());
  for (const Bar& w : want) {
    bool found = false;
    // The match ignores draw order but compares floats exactly.
    for (const Bar& b : got) found |= b.x1 == w.x1 && b.x2 == w.x2;
    EXPECT_TRUE(found) << w.x1 << ".." << w.x2;
  }
}

// The engine is at XS 0, so its single bar toward the tender starts at -144. No bar is drawn at
// its other end.
TEST(SideStock, EngineCoupledOnlyToItsTenderDrawsTheOneBar) {
  SideScene sc;
  sc.Car(1, 5000, 200, 1);
  sc.Car(5, 4964, 200, 1);
  sc.g.COL[1] = 5;
  sc.g.COR[5] = 1;
  sc.g.NOS = sc.g.LL = sc.g.TR = 1;
  sc.Settle();
  std::vector<float> starts;
  for (const DrawCall* l : sc.Lines())
    if (l->y == -40) starts.push_back(l->x);
  EXPECT_EQ(starts, std::vector<float>{-144});
}

// The slots follow BodyPicture. 29 maps to 20 + 2 = 22. 45 maps to 40 + (5 % 6) / 2 = 42. 49 maps
// to 40 + 3 / 2 = 41. 73 maps to 71.
TEST(SideStock, EachCarShowsItsKindsPicture) {
  struct Case {
    int slot, picture;
  } cases[] = {{5, 5},   {8, 8},   {11, 10}, {13, 12}, {21, 20}, {29, 22}, {30, 30},
               {39, 32}, {45, 42}, {47, 40}, {49, 41}, {68, 42}, {70, 70}, {73, 71}};
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, 200, 1);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    // The car is placed in train 0 on track 2, away from the followed engine. Only its own picture
    // is looked up.
    sc.Car(c.slot, 5100, 150, 0, 2);
    sc.Settle();
    const auto d = sc.Draws(sc.A.SIDE[c.picture]);
    ASSERT_EQ(d.size(), 1u) << c.slot;
    EXPECT_EQ(d[0]->x, sc.g.XS[c.slot]);
    EXPECT_EQ(d[0]->y, 0);
    EXPECT_EQ(d[0]->state.scaleX, 1);
  }
}

// The three cases fit y = -36 - 0.6 × COALS; for example, 50 gives -66. COALS is indexed 2, which
// is the tk given to car 6.
TEST(SideStock, TenderCoalStandsHigherTheFullerAndMirrorsWithIt) {
  struct Case {
    int ew, coals;
    float y;
  } cases[] = {{1, 0, -36}, {1, 100, -96}, {-1, 50, -66}};
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, 200, 1);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Car(6, 5100, 150, 0, 2, 0, c.ew);
    sc.g.COALS[2] = static_cast<byte>(c.coals);
    sc.Settle();
    const auto coal = sc.Draws(sc.A.COAL);
    const auto body = sc.Draws(sc.A.SIDE[6]);
    ASSERT_EQ(coal.size(), 1u);
    EXPECT_FLOAT_EQ(coal[0]->y, c.y);
    EXPECT_EQ(coal[0]->state.scaleX, c.ew);
    EXPECT_EQ(body[0]->state.scaleX, c.ew);
    EXPECT_LT(sc.Index(coal[0]), sc.Index(body[0]));
  }
}

// LGHT 0.5 counts as night and 0.62 as day. Coach 10 in a train is lit, but coach 22 without a
// train is not. Slots 70 and 71 are lit without a train, and freight car 40 stays dark even in
// one.
TEST(SideStock, WindowsAreLitAtNightForCarsInATrainAndAlwaysOnMailAndExpress) {
  struct Case {
    int slot, train;
    float lght;
    bool lit;
  } cases[] = {{10, 1, 0.5f, true},  {22, 0, 0.5f, false}, {70, 0, 0.5f, true},
               {71, 0, 0.5f, true},  {40, 1, 0.5f, false}, {10, 1, 0.62f, false},
               {70, 0, 0.62f, false}};
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, 200, 1);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.g.LGHT = c.lght;
    sc.Car(c.slot, 5100, 150, c.train, 2);
    sc.Settle();
    const auto w = sc.Draws(sc.A.WINDS);
    ASSERT_EQ(w.size(), c.lit ? 1u : 0u) << c.slot << " " << c.lght;
    if (!c.lit) continue;
    EXPECT_EQ(w[0]->x, sc.g.XS[c.slot]);
    // The windows are drawn before the car body, so the body frames them.
    EXPECT_LT(sc.Index(w[0]), sc.Index(sc.Body(c.slot)));
  }
}

// The steps trace the door over the countdown. WAIT 5 opens it by 1 per frame (10 after 10
// frames). WAIT 3 keeps opening it up to a cap of 42, and WAIT 2 holds it there. WAIT 1 closes it
// by 1 per frame (37 after 5 frames), WAIT 2 then holds 37, and WAIT 0 shuts it at once.
TEST(SideStock, MailDoorSlidesWithTheStopCountdown) {
  SideScene sc;
  sc.Car(1, 5000, 200, 1);
  sc.g.NOS = sc.g.LL = sc.g.TR = 1;
  sc.Car(70, 5100, 150, 0, 2);
  sc.Settle();
  ASSERT_EQ(sc.g.DOORX, 0);
  struct Step {
    int wait, frames, doorx;
  } steps[] = {{5, 10, 10}, {3, 40, 42}, {2, 5, 42}, {1, 5, 37}, {2, 3, 37}, {0, 1, 0}};
  for (const Step& s : steps) {
    sc.g.WAIT = static_cast<byte>(s.wait);
    for (int f = 0; f < s.frames; ++f) sc.Frame();
    EXPECT_EQ(sc.g.DOORX, s.doorx) << "wait " << s.wait;
    const auto door = sc.Draws(sc.A.MailDoor);
    ASSERT_EQ(door.size(), 1u);
    // The door is drawn at XS - 1 + DOORX, and it is drawn before the body.
    EXPECT_FLOAT_EQ(door[0]->x, sc.g.XS[70] - 1 + s.doorx);
    EXPECT_EQ(door[0]->y, -88);
    EXPECT_LT(sc.Index(door[0]), sc.Index(sc.Body(70)));
  }
  // Not drawn, not moved.
  sc.g.WAIT = 5;
  // DOORX is already 0 after the last step. It stays 0 under WAIT 5 because car 70 is out of view,
  // which shows the door moves only while it is drawn.
  sc.g.XX[70] = 9000;
  sc.Frame();
  EXPECT_EQ(sc.g.DOORX, 0);
}

// At night, during a stop (WAIT 4), the mail car shows a 50 × 80 lit rectangle centred on its XS
// and a flattened light cone at y -129. The body keeps alpha blending.
TEST(SideStock, MailDoorLightAtNightDuringAStop) {
  SideScene sc;
  sc.Car(1, 5000, 200, 1);
  sc.g.NOS = sc.g.LL = sc.g.TR = 1;
  sc.Car(70, 5100, 150, 0, 2);
  sc.g.LGHT = 0.5f;
  sc.g.WAIT = 4;
  sc.Settle();
  const float xs = sc.g.XS[70];
  const DrawCall* lit = nullptr;
  for (const DrawCall* r : sc.Rects())
    if (r->y == -129) lit = r;
  ASSERT_NE(lit, nullptr);
  EXPECT_EQ(lit->x, xs - 25);
  EXPECT_EQ(lit->w, 50);
  EXPECT_EQ(lit->h, 80);
  const auto cone = sc.Draws(sc.A.HeadLight);
  ASSERT_EQ(cone.size(), 1u);
  EXPECT_EQ(cone[0]->x, xs - 1);
  EXPECT_EQ(cone[0]->y, -129);
  EXPECT_EQ(cone[0]->state.blend, Blend::Light);
  EXPECT_FLOAT_EQ(cone[0]->state.scaleX, 0.7f);
  EXPECT_FLOAT_EQ(cone[0]->state.scaleY, 0.35f);
  EXPECT_EQ(sc.Body(70)->state.blend, Blend::Alpha);
  EXPECT_EQ(sc.Body(70)->state.scaleX, 1);
}

// NOSL[2] and NOSR[2] name the west and east end cars of train 2. The pair {12, 1} ends at engine
// 1, so only one lamp is drawn. The pair {22, 22} is a single car with a lamp at each end.
TEST(SideStock, TailLampsAtTrainEndsNeverOnAnEngine) {
  struct Case {
    int west, east;
    float westIn, eastIn;  // lamp distance in from the car's end
  } cases[] = {{12, 1, 9, 0}, {5, 10, 9, 9}, {22, 22, 15, 15}, {40, 71, 15, 15}};
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, 200, 1);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Car(c.west, 4900, 200, 1);
    if (c.east != 1) sc.Car(c.east, 5100, 200, 1);
    sc.g.NOSL[2] = static_cast<byte>(c.west);
    sc.g.NOSR[2] = static_cast<byte>(c.east);
    sc.Settle();
    const auto lamps = sc.Draws(sc.A.LANTRN);
    std::vector<float> xs;
    for (const DrawCall* l : lamps) {
      xs.push_back(l->x);
      EXPECT_EQ(l->y, -75);
    }
    // Each lamp sits inside its car's end: XS - LS + westIn at the west end, XS + LS - eastIn at
    // the east end. Expected positions are ordered by slot number, matching the draw order.
    std::vector<float> want = {sc.g.XS[c.west] - sc.g.LS[c.west] + c.westIn};
    if (c.east == c.west)
      want.push_back(sc.g.XS[c.east] + sc.g.LS[c.east] - c.eastIn);
    else if (c.east != 1)
      want.insert(c.east > c.west ? want.end() : want.begin(),
                  sc.g.XS[c.east] + sc.g.LS[c.east] - c.eastIn);
    EXPECT_EQ(xs, want) << c.west << " " << c.east;
    EXPECT_TRUE(sc.Draws(sc.A.HeadLight).empty());  // daylight: no glow
  }
}

// The red of the glow is int(160 × (1 - LGHT)). At 0.25 this is 160 × 0.75 = 120.
TEST(SideStock, TailLampsGlowRedAtNight) {
  struct Case {
    float lght;
    int red;
  } cases[] = {
      {0.25f, 120},          // int(160 x (1 - 0.25))
      {0.0125000002f, 157},  // 157.99999997; a float 1 - 0.0125 would give 158
  };
  for (const Case& c : cases) {
    SideScene sc;
    sc.PlaceTrain(5000);
    sc.g.NOSR[1] = 0;
    sc.Car(20, 5100, 200, 1);
    // Car 20, east of the engine, becomes train 1's east end in place of the engine itself. This
    // gives the train a tail lamp at each end.
    sc.g.NOSR[1] = 20;
    sc.g.LGHT = c.lght;
    sc.Settle();
    std::vector<const DrawCall*> glow;
    for (const DrawCall* h : sc.Draws(sc.A.HeadLight))
      if (h->y == -75) glow.push_back(h);
    ASSERT_EQ(glow.size(), 2u);
    // Slot 12 (the west end) is drawn before slot 20 (the east end).
    EXPECT_EQ(glow[0]->x, sc.g.XS[12] - 247 + 9);
    // The glows point away from the train: rotation 90 at the west end and -90 at the east end.
    EXPECT_EQ(glow[0]->state.rotation, 90);
    EXPECT_EQ(glow[1]->x, sc.g.XS[20] + 247 - 15);
    EXPECT_EQ(glow[1]->state.rotation, -90);
    for (const DrawCall* h : glow) {
      EXPECT_EQ(h->state.blend, Blend::Light);
      EXPECT_EQ(h->state.scaleX, 0.625f);
      EXPECT_EQ(h->state.r, c.red) << c.lght;
      EXPECT_EQ(h->state.g, 0);
    }
  }
}

}  // namespace
