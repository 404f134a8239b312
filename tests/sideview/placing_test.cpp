// The side view's camera, its depth order and where each car stands in it.
#include <cmath>

#include "platform/graphics.h"
#include "tests/sideview/side_scene.h"

namespace {

using plat::DrawCall;

TEST(SideCamera, RailAtTheScrollPointSitsAt95PercentOfTheScreenForAnySlope) {
  struct Screen {
    int gw, gh;
    float gg, gb;
    int vy, vh;
  } screens[] = {{1280, 800, 1.5f, 0.375f, 612, 287}, {1920, 1080, 1.115f, 1.125f, 631, 583}};
  for (const Screen& s : screens)
    for (float slope : {0.0f, 3.5f, -6.0f, 12.0f})
      for (float xos : {0.0f, 1234.5f, -800.0f}) {
        SideScene sc;
        sc.g.GW = s.gw;
        sc.g.GH = s.gh;
        sc.g.GWH = s.gw / 2;
        sc.g.GHH = s.gh / 2;
        sc.g.GG = s.gg;
        sc.g.GB = s.gb;
        sc.PlaceTrain(5000);
        sc.g.SS[1] = slope;
        sc.g.XOS = xos;
        sc.Frame();
        const DrawCall* body = sc.Body(1);
        ASSERT_NE(body, nullptr);
        const plat::RenderState& st = body->state;
        EXPECT_EQ(st.vpX, 0);
        EXPECT_EQ(st.vpY, s.vy);
        EXPECT_EQ(st.vpW, s.gw);
        EXPECT_EQ(st.vpH, s.vh);
        EXPECT_FLOAT_EQ(st.zoom, s.gb);
        EXPECT_FLOAT_EQ(st.screenRotation, slope);
        plat::RenderState at = st;
        at.originX = at.originY = 0;
        const plat::Vec2 p = plat::TransformPoint(at, xos, 0);
        EXPECT_NEAR(p.y, 0.95 * s.gh, 1e-2) << slope << " " << xos;
        if (slope == 0) {
          EXPECT_NEAR(p.x, s.gw / 2, 1e-2);
        }
        // A rail point further along stays on the tilted rail line through the scroll point.
        const plat::Vec2 q = plat::TransformPoint(at, xos + 1000, 0);
        EXPECT_NEAR((q.y - p.y) / (q.x - p.x), -std::tan(slope * kPi / 180), 1e-4);
      }
}

TEST(SideCamera, ViewIsIdentityAgainWhenThePassEnds) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.g.SS[1] = 5;
  sc.g.MODE = 3;
  sc.Frame();
  const plat::RenderState& st = sc.gfx.state();
  EXPECT_EQ(st.zoom, 1);
  EXPECT_EQ(st.screenRotation, 0);
  EXPECT_EQ(st.focusX, 0);
  EXPECT_EQ(st.focusY, 0);
  EXPECT_EQ(st.rotation, 0);
}

TEST(SideDepth, NearListIsNearestFirstWithTiesInSlotOrderAndEndsBelow640) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.Car(20, 5050, 200, 0, 2);        // 50 ahead
  sc.Car(15, 4950, 200, 0, 2);        // 50 behind: same whole distance, lower slot
  sc.Car(40, 5639.9f, 200, 0, 2);     // just inside
  sc.Car(41, 5640, 200, 0, 2);        // just outside
  sc.Car(42, 5000, 200 + 700, 0, 3);  // far away across the yard
  sc.Settle();
  std::vector<int> order;
  for (const SVW& r : sc.g.NearList) order.push_back(r.ORD);
  EXPECT_EQ(order, (std::vector<int>{1, 5, 15, 20, 10, 12, 40}));
  EXPECT_NE(sc.Body(40), nullptr);
  EXPECT_TRUE(sc.Draws(sc.A.SIDE[41]).empty());  // slot 41 is a box car; only 40 shows
  EXPECT_EQ(sc.g.LAYER[41], 0);
  EXPECT_EQ(sc.g.LAYER[42], 0);
}

TEST(SideDepth, CarsOffTheLayoutAreNotDrawn) {
  SideScene sc;
  sc.PlaceTrain(400);  // the view at the west end, where parked-away cars lie at x 5 or less
  sc.Car(40, 5, 200, 0, 2);
  sc.Car(20, 6, 200, 0, 2);
  sc.Settle();
  EXPECT_TRUE(sc.Draws(sc.A.SIDE[40]).empty());
  EXPECT_NE(sc.Body(20), nullptr);
}

TEST(SideDepth, LayersAreDrawnFarFirstAndSlotOrderWithinALayer) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.Car(40, 5100, 150, 2, 2);  // far side of the focus train
  sc.Car(30, 5100, 260, 2, 3);  // near side
  sc.Car(70, 5200, 200, 2, 2);  // on a line with it
  sc.Settle();
  EXPECT_EQ(sc.g.LAYER[40], 1);
  EXPECT_EQ(sc.g.LAYER[30], 3);
  EXPECT_EQ(sc.g.LAYER[70], 2);
  const int drawn[] = {40, 1, 5, 10, 12, 70, 30};
  for (int n = 1; n < 7; ++n) {
    const DrawCall* a = sc.Body(drawn[n - 1]);
    const DrawCall* b = sc.Body(drawn[n]);
    ASSERT_NE(a, nullptr) << drawn[n - 1];
    ASSERT_NE(b, nullptr) << drawn[n];
    EXPECT_LT(sc.Index(a), sc.Index(b)) << drawn[n - 1] << " before " << drawn[n];
  }
}

// An other-train car between two focus-train cars at the same whole distance from it takes its
// side from the one met later in the near list (farther from the focus car), whatever the slots.
TEST(SideDepth, OwnTrainTieGoesToTheCarMetLastInTheNearList) {
  struct Case {
    int nearSlot, farSlot;
  } cases[] = {{10, 12}, {12, 10}};
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, 200, 1);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Car(c.nearSlot, 5100, 200, 1);  // 100 from the focus car; the other car lies on its far side
    sc.Car(c.farSlot, 5100, 100, 1);   // 141 from the focus car; the other car on its near side
    sc.Car(40, 5100, 150, 2, 2);       // 50 from both
    sc.Settle();
    EXPECT_EQ(sc.g.LAYER[40], 3) << c.nearSlot;
    EXPECT_FLOAT_EQ(sc.g.Bal[40], 0.6875f) << c.nearSlot;
  }
}

TEST(SideDepth, OtherTrainOpacityAndLayerFromTheNearestFocusTrainCar) {
  struct Case {
    float x, y;
    int layer;
    float bal;
  } cases[] = {
      {5000, 200 - 89.4f, 1, 0.01f},  // 89 across on the far side: nearly invisible
      {5000, 200 + 89.4f, 3, 0.01f},  // the same on the near side
      {5300, 200, 2, 0.99f},          // straight ahead on another track: never quite opaque
      {5000, 250, 3, 0.6875f},        // 50 across: 1 - 50^2 / 8000
      {5200, 150, 1, 0.699875f},      // ahead and across: off = int(206 sin 14) = 49
  };
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, 200, 1);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Car(40, c.x, c.y, 2, 2);
    sc.Settle();
    EXPECT_EQ(sc.g.LAYER[40], c.layer) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(sc.g.Bal[40], c.bal) << c.x << "," << c.y;
    const DrawCall* body = sc.Body(40);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->state.alpha, c.bal);
    EXPECT_EQ(body->state.blend, plat::Blend::Alpha);
    EXPECT_FLOAT_EQ(sc.Body(1)->state.alpha, 1.0f);  // the focus train is opaque
  }
}

TEST(SideDepth, OtherTrainOnTheFocusTrackIsKeptClearOfTheFocusTrain) {
  struct Case {
    float x;
    float focusXS;  // where the locomotive stands in the view after the first pass
    float xs;       // the geometric place, or the nearest place clear of the locomotive
  } cases[] = {
      {5030, 0, 425},
      {4970, 0, -425},
      {5050, 0, 540},
      {4950, 0, -540},
      // The clearance is summed in double and stored once: in float steps it would round to
      // 423 and -427.
      {5030, -1.99998462f, static_cast<float>(-1.99998462f + 225.0 + 200)},
      {4970, -1.99998462f, static_cast<float>(-1.99998462f - 225.0 - 200)},
  };
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, 200, 1);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Car(40, c.x, 200, 2, 1);
    sc.Settle();
    if (c.focusXS != 0) {
      sc.g.XS[1] = c.focusXS;
      sc.Frame();
    }
    EXPECT_EQ(sc.g.XS[40], c.xs) << c.x << " " << c.focusXS;
    EXPECT_EQ(sc.g.LAYER[40], 2);
  }
}

// The whole-unit offsets of the own-train distance are taken from the exact difference of the
// two positions: 520 - 150.0000153 is 369.99998, whole 369, even though it rounds to 370 in
// float.
TEST(SideDepth, OwnTrainDistanceUsesTheExactDifference) {
  struct Case {
    float focusY;
    float bal;
  } cases[] = {
      {150, 1 - 74 * 74 * 0.000125f},                    // off = int(370 sin -11.55) = -74
      {150.0000152587890625f, 1 - 73 * 73 * 0.000125f},  // off = int(369 sin -11.55) = -73
  };
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, c.focusY, 1, 1, 78.45f);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Car(40, 5000, 520, 2, 2);
    sc.Settle();
    EXPECT_EQ(sc.g.LAYER[40], 3);
    EXPECT_FLOAT_EQ(sc.g.Bal[40], c.bal) << c.focusY;
  }
}

TEST(SidePlacing, DriftAndPullTowardTheGeometricPlace) {
  struct Case {
    float offPlace;  // side units off the geometric place before the pass
    float xtd;       // speed of the car; the focus car stands
    float want;      // offset after the pass
  } cases[] = {
      {19, 0, 19},    // the pull truncates to nothing below 20 units
      {20, 0, 19},    // one unit per frame from 20
      {-20, 0, -19},  //
      {60, 0, 57},    // 0.05 of the distance, truncated
      {0, 5, 1.08f},  // 10.8 x 5 ft/s x 0.02 s
      {19, -5, 17.92f},
  };
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, 200, 1);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Car(10, 5100, 200, 1);  // not coupled, so never snapped
    sc.Settle();
    ASSERT_FLOAT_EQ(sc.g.XS[10], 1080);
    sc.g.XS[10] = 1080 + c.offPlace;
    sc.g.XTd[10] = c.xtd;
    sc.Frame();
    EXPECT_NEAR(sc.g.XS[10] - 1080, c.want, 1e-3) << c.offPlace << " " << c.xtd;
  }
}

TEST(SidePlacing, ViewChangePutsCarsOnTheirPlaceThenMovesThem) {
  SideScene sc;
  sc.Car(1, 5000, 200, 1);
  sc.g.NOS = sc.g.LL = sc.g.TR = 1;
  sc.Car(10, 5100, 250, 1);
  sc.g.XS[1] = 777;
  sc.g.XS[10] = -5000;
  sc.g.XTd[10] = 5;
  sc.g.SWTRN = 3;
  sc.Frame();
  EXPECT_EQ(sc.g.XS[1], 0);
  const double place = 10.8 * std::sqrt(100.0 * 100 + 50 * 50) * CosD(ATan2D(50, 100));
  EXPECT_NEAR(sc.g.XS[10], place + 1.08, 1e-3);
}

TEST(SidePlacing, FocusCarIsNeverMoved) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.Settle();
  sc.g.XS[1] = 123.5f;
  sc.g.XTd[1] = 40;
  sc.Frame();
  EXPECT_EQ(sc.g.XS[1], 123.5f);
  EXPECT_EQ(sc.g.NearList.begin()->ORD, 1);
}

TEST(SidePlacing, CoupledCarsLineUpEndToEndFromTheFocusCar) {
  // The train follows its locomotive at once, whatever its geometric place. Each end-to-end sum
  // is taken in double and stored once (in float steps -1.99998462 - 171 - 200 gives -373).
  for (float x : {50.0f, -1.99998462f}) {
    SideScene sc;
    sc.PlaceTrain(5000);
    sc.Settle();
    sc.g.XS[1] = x;
    sc.Frame();
    const float xs5 = static_cast<float>(static_cast<double>(x) - 200 - 171);
    const float xs10 = static_cast<float>(static_cast<double>(xs5) - 171 - 247);
    const float xs12 = static_cast<float>(static_cast<double>(xs10) - 247 - 247);
    EXPECT_EQ(sc.g.XS[5], xs5) << x;
    EXPECT_EQ(sc.g.XS[10], xs10) << x;
    EXPECT_EQ(sc.g.XS[12], xs12) << x;
  }
}

TEST(SidePlacing, CoupledCarExactlyAbeamIsNotSnapped) {
  struct Case {
    float x;
    bool snapped;
  } cases[] = {{5000, false}, {4999, true}};
  for (const Case& c : cases) {
    SideScene sc;
    sc.Car(1, 5000, 200, 1);
    sc.g.NOS = sc.g.LL = sc.g.TR = 1;
    sc.Car(10, c.x, 300, 1, 2);  // directly across the track from the focus car, or just behind
    sc.g.COR[10] = 1;
    sc.g.COL[10] = 12;  // coupled both ways, so neither neighbour may be taken at 90
    sc.Settle();
    sc.g.XS[10] = 3000;  // far off, so the pull alone would not bring it back
    sc.Frame();
    const float want = c.snapped ? 0 - 247 - 200 : 3000 - 150;  // else only pulled
    EXPECT_NEAR(sc.g.XS[10], want, 1e-3) << c.x;
  }
}

TEST(SidePlacing, FirstOtherTrainCarOnATrackIsPlacedGeometricallyAndItsTrainSnapsToIt) {
  SideScene sc;
  sc.Car(1, 5000, 200, 1);
  sc.g.NOS = sc.g.LL = sc.g.TR = 1;
  // A second train on track 2, its locomotive ahead with a coach coupled behind it.
  sc.Car(2, 5300, 150, 2, 2);
  sc.Car(20, 5256, 150, 2, 2);
  sc.g.COR[20] = 2;
  sc.g.COL[2] = 20;
  sc.Settle();
  sc.g.XS[20] = 0;
  sc.g.XS[2] = 3300;
  sc.Frame();
  // The coach is met first and is its track's first car: pulled, not snapped; the locomotive is
  // snapped ahead of it.
  // Its place is 10.8 x 256 ahead, so it is pulled by int(0.05 x -2764.8) = -138.
  EXPECT_EQ(sc.g.FIRST[2], 20);
  EXPECT_FLOAT_EQ(sc.g.XS[20], 138);
  EXPECT_FLOAT_EQ(sc.g.XS[2], 138 + 247 + 200);
}

TEST(SidePlacing, AfterACrashEveryNearCarIsOnItsGeometricPlaceEveryFrame) {
  SideScene sc;
  sc.PlaceTrain(5000);
  // The train curves away behind the crashed locomotive.
  sc.g.YY[10] = 230;
  sc.g.XX[10] = 4960;
  sc.Settle();
  sc.g.CRASH = 1;
  for (int f = 0; f < 2; ++f) {
    sc.g.XS[10] = 999;
    sc.g.XS[5] = -999;
    sc.Frame();
    EXPECT_NEAR(sc.g.XS[10], 10.8 * 50 * -0.8, 1e-3);
    EXPECT_NEAR(sc.g.XS[5], 10.8 * -36, 1e-3);
    EXPECT_EQ(sc.g.LAYER[10], 3);  // SINOFF = 50 sin(-143.13) = -30
    EXPECT_NEAR(sc.g.Bal[10], 1 - 900.0 / 8000, 1e-6);
    EXPECT_EQ(sc.g.LAYER[5], 2);
    EXPECT_FLOAT_EQ(sc.g.Bal[5], 0.99f);
  }
  EXPECT_EQ(sc.g.NOS, 1);
}

TEST(SidePlacing, CrashMovesTheFocusToTheCrashedCar) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.Settle();
  sc.g.CRASH = 10;
  sc.Frame();
  EXPECT_EQ(sc.g.NOS, 10);
}

// A crashed car far outside the view becomes the focus in the middle of the pass: its train has
// no car in the near list, so the cars already there keep the geometric layer and opacity of the
// crash step instead of following a nearest car that does not exist.
TEST(SidePlacing, CrashOfACarOutsideTheViewLeavesTheNearCarsOnTheirGeometricPlaces) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.g.YY[12] = 260;  // the last coach lies off to the near side
  sc.Car(41, 9000, 200, 2, 2);
  sc.Settle();
  sc.g.XS[41] = 500;
  sc.g.CRASH = 41;
  sc.Frame();
  EXPECT_EQ(sc.g.NOS, 41);
  for (int k : {1, 5, 10}) {
    EXPECT_FLOAT_EQ(sc.g.XS[k], static_cast<float>(500 + 10.8 * (sc.g.XX[k] - 5000))) << k;
    EXPECT_EQ(sc.g.LAYER[k], 2) << k;
    EXPECT_FLOAT_EQ(sc.g.Bal[k], 0.99f) << k;
  }
  const double d = std::hypot(118.0, 60.0), sinoff = d * SinD(-ATan2D(60, -118));
  EXPECT_EQ(sc.g.LAYER[12], 3);
  EXPECT_FLOAT_EQ(sc.g.Bal[12], static_cast<float>(1 - std::min(0.99, sinoff * sinoff / 8000)));
  EXPECT_NE(sc.Body(12), nullptr);
}

TEST(SidePlacing, DamagedCouplingsOutsideTheCarTablesAreIgnored) {
  SideScene sc;
  sc.PlaceTrain(5000);
  sc.g.TK[10] = 200;
  sc.g.COL[10] = 200;
  sc.g.COR[10] = 250;
  sc.Settle();
  sc.Frame();
  EXPECT_FLOAT_EQ(sc.g.XS[10], 10.8f * -74);  // stays on its place, not snapped to slot 250
}

}  // namespace
