#include <gtest/gtest.h>

#include <cmath>

#include "top_scene.h"

using plat::Blend;
using plat::DrawCall;

// Checks the smoke, dust, steam and snow-spray drawers against a TopScene. Each test sets a few
// Game fields, calls DRAWTop or one side-view drawer, and reads the draw calls recorded for one
// image through s.Draws. The expected numbers are traced by hand from the fields set. Several
// tests also check that the drawer puts alpha, origin, scale and blend back afterwards.
TEST(SmokeTop, OldestFirstAndTheNextColumnLeftOut) {
  TopScene s;
  s.PlaceTrain(9000, 150);
  // Column 10 is the next one written, so it is left out and the oldest puff is column 11. With
  // 256 columns, that leaves 255 puffs.
  s.g.HISTCNT = 10;
  for (int c = 0; c < 256; ++c) {
    s.g.XSM[1][c] = 0.5f * c;
    s.g.YSM[1][c] = -1;
    s.g.XXO[1][c] = 9000;
    s.g.YYO[1][c] = 150;
  }
  s.g.XXO[1][9] = 8900;  // the column written this frame, where the engine stood then
  DRAWTop(s.g);
  auto puffs = s.Draws(s.art.Smoke);
  ASSERT_EQ(puffs.size(), 255u);
  for (auto* p : puffs) EXPECT_NE(p->x, 5.0f);  // column 10 is next to be written
  const DrawCall* oldest = puffs.front();
  const DrawCall* newest = puffs.back();
  // Column 11 sits at 0.5 x 11 = 5.5.
  EXPECT_FLOAT_EQ(oldest->x, 5.5f);
  EXPECT_FLOAT_EQ(oldest->state.scaleX, 0.71f);
  // The age weight runs from 5 for the oldest puff to 5 + 254 = 259 for the newest. The 22 is the
  // density divisor at rest.
  EXPECT_NEAR(oldest->state.alpha, 0.00175 * 5 * (1 - 19.0 / 22), 1e-7);
  // Column 9 holds 4.5, shifted by the 100 units its XXO (8900) stood behind the engine's 9000.
  EXPECT_FLOAT_EQ(newest->x, 4.5f - 100);
  EXPECT_FLOAT_EQ(newest->y, -1);
  EXPECT_FLOAT_EQ(newest->state.scaleX, 0.202f);
  EXPECT_NEAR(newest->state.alpha, 0.00175 * 259 * (1 - 19.0 / 22), 1e-7);
  // Emitted at the chimney, 8 units ahead of the engine's centre.
  EXPECT_FLOAT_EQ(newest->state.originX, 8);
  EXPECT_FLOAT_EQ(newest->state.originY, 150.5f);
  EXPECT_EQ(newest->state.blend, Blend::Alpha);
  // The top view puts origin and scale back after the smoke.
  EXPECT_FLOAT_EQ(s.gfx.state().originX, 0);
  EXPECT_FLOAT_EQ(s.gfx.state().scaleX, 1);
}

TEST(SmokeTop, RunningEngineSmokesDenser) {
  TopScene s;
  s.PlaceTrain(9000, 150);
  s.g.XTd[1] = 50;
  DRAWTop(s.g);
  auto puffs = s.Draws(s.art.Smoke);
  ASSERT_EQ(puffs.size(), 255u);
  // The divisor grows with speed, 22 + 50 = 72: the factor goes from about 0.136 to about 0.736,
  // some 5.4 times denser.
  EXPECT_NEAR(puffs.back()->state.alpha, 0.00175 * 259 * (1 - 19.0 / 72), 1e-7);
}

TEST(SmokeTop, NoneAfterCrashWithoutSteamOrOptionOff) {
  struct Case {
    byte power, shosmk, crash;
    bool drawn;
  } cases[] = {{1, 1, 0, true}, {0, 1, 0, false}, {1, 0, 0, false}, {1, 1, 40, false}};
  for (const Case& c : cases) {
    TopScene s;
    s.PlaceTrain(9000, 150);
    s.g.POWER[1] = c.power;
    s.g.SHOSMK = c.shosmk;
    s.g.CRASH = c.crash;
    DRAWTop(s.g);
    EXPECT_EQ(s.Draws(s.art.Smoke).size(), c.drawn ? 255u : 0u);

    // Clearing the recording keeps the top view's puffs out of the side-view count.
    s.gfx.clear();
    s.g.XS[1] = 100;
    SmoSIDE(s.g, 1, 79, -185);
    EXPECT_EQ(s.Draws(s.art.Smoke).size(), c.drawn ? 255u : 0u);
  }
}

TEST(SmokeSide, TrailPlacedByDistanceRunAndCulled) {
  TopScene s;
  s.g.POWER[2] = 1;
  s.g.XS[2] = 1000;
  s.g.EW[2] = -1;
  s.g.XT[2] = 500;
  s.g.XTd[2] = -10;
  s.g.Bal[2] = 0.5f;
  // With HISTCNT at 0 the newest column is 255, and column 0 is left out as next to be written.
  // Together with the two culled columns, that gives 256 - 3 = 253.
  s.g.HISTCNT = 0;
  for (int c = 0; c < 256; ++c) s.g.XTO[2][c] = 500;
  s.g.XTO[2][255] = 520;  // the newest column, 20 feet back along the run
  s.g.XSM[2][255] = 4;
  s.g.ZSM[2][255] = -3;
  s.g.ZSM[2][100] = -55;     // 220 units up: not drawn
  s.g.XTO[2][101] = 833.4f;  // 3600 units off: not drawn
  SmoSIDE(s.g, 2, 74, -186);
  auto puffs = s.Draws(s.art.Smoke);
  ASSERT_EQ(puffs.size(), 253u);
  const DrawCall* newest = puffs.back();
  // 20 is XTO[255] - XT = 520 - 500, so x = 10.8 x 21 = 226.8, truncated to 226.
  EXPECT_FLOAT_EQ(newest->x, static_cast<float>(static_cast<int>(10.8 * (1 + 20))));
  // -12 - 0.25 x 20 = -17.
  EXPECT_FLOAT_EQ(newest->y, static_cast<float>(static_cast<int>(-12 - 0.25 * 20)));
  // The origin is the engine's XS less the offset passed in: 1000 - 74 = 926.
  EXPECT_FLOAT_EQ(newest->state.originX, 1000 - 74);
  EXPECT_FLOAT_EQ(newest->state.originY, -186);
  EXPECT_FLOAT_EQ(newest->state.scaleX, 2.1375f);
  // The divisor is 22 + |XTd| = 32 here, and Bal halves the result.
  EXPECT_NEAR(newest->state.alpha, 0.001625 * 259 * (1 - 19.0 / 32) * 0.5, 1e-7);
  EXPECT_FLOAT_EQ(s.gfx.state().alpha, 0.925f);
  EXPECT_FLOAT_EQ(s.gfx.state().scaleX, 1);
  EXPECT_FLOAT_EQ(s.gfx.state().originX, 0);
}

TEST(Dust, DerailedCarShowsFixedDiscsAtBothEnds) {
  TopScene s;
  s.g.XM = 9000;
  s.g.XX[40] = 9100;
  s.g.YY[40] = 120;
  s.g.RR[40] = 90;
  s.g.ONTR[40] = 0;
  DRAWTop(s.g);
  auto dust = s.Draws(s.art.DUST);
  // Eight discs at each end of the car, drawn with n running down from 15 to 0. Odd n falls 14
  // units to one side, even n to the other.
  ASSERT_EQ(dust.size(), 16u);
  for (int k = 0; k < 16; ++k) {
    const int n = 15 - k;
    const int d = n % 2 ? -1 : 1;
    EXPECT_NEAR(dust[k]->y, d * 14.0, 1e-4) << n;
    EXPECT_NEAR(dust[k]->x, 0.0, 1e-4) << n;
    EXPECT_NEAR(dust[k]->state.scaleX, 0.9 - 0.03 * n, 1e-6);
    EXPECT_NEAR(dust[k]->state.alpha, 0.0125 * (n + 7), 1e-6);
    // 100 is the car's XX less the view's XM: 9100 - 9000.
    EXPECT_FLOAT_EQ(dust[k]->state.originX, 100);
    EXPECT_FLOAT_EQ(dust[k]->state.originY, 120);
    EXPECT_EQ(dust[k]->state.blend, Blend::Alpha);
  }
  // The first disc drawn has n = 15: alpha 0.0125 x 22 = 0.275 and scale 0.9 - 0.45 = 0.45.
  EXPECT_FLOAT_EQ(dust[0]->state.alpha, 0.275f);
  EXPECT_FLOAT_EQ(dust[0]->state.scaleX, 0.45f);

  // Side view: the same pattern, larger, the far discs mirrored.
  s.gfx.clear();
  s.g.XS[40] = 300;
  s.g.COLT = 77;
  DusSIDE(s.g, 40);
  auto side = s.Draws(s.art.DUST);
  ASSERT_EQ(side.size(), 16u);
  // The negative scale mirrors the far discs. x is -0.65 x 225 = -146.25.
  EXPECT_FLOAT_EQ(side[0]->state.scaleX, -6.5f);
  EXPECT_FLOAT_EQ(side[0]->x, -0.65f * 225);
  // COLT sets both the alpha (77 / 100) and the red value checked below.
  EXPECT_FLOAT_EQ(side[0]->state.alpha, 0.77f);
  EXPECT_FLOAT_EQ(side[15]->state.scaleX, 8.5f);
  EXPECT_FLOAT_EQ(side[15]->x, 0.65f * 225);
  EXPECT_FLOAT_EQ(side[15]->state.originX, 300);
  EXPECT_EQ(side[15]->state.r, 77);
  EXPECT_FLOAT_EQ(s.gfx.state().originX, 0);
  EXPECT_FLOAT_EQ(s.gfx.state().scaleX, 1);
}

TEST(Steam, OneRingSharedByAllWhistles) {
  TopScene s;
  s.g.GB = 0.75f;
  s.g.TK[1] = 1;
  s.g.XX[1] = 9000;
  Steam(s.g, 1, 400, -170);
  // Each call rebirths four particles and moves the shared head STMHD on by 4.
  EXPECT_EQ(s.g.STMHD, 4);
  auto jets = s.Draws(s.art.SNOW);
  ASSERT_EQ(jets.size(), 256u);
  // The four oldest are reborn at the whistle.
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(jets[i]->x, -1);
    EXPECT_LE(jets[i]->x, 1);
    EXPECT_GE(-jets[i]->y, 1);
    EXPECT_LE(-jets[i]->y, 3);
  }
  EXPECT_FLOAT_EQ(jets[0]->state.originX, 400);
  EXPECT_FLOAT_EQ(jets[0]->state.originY, -170);
  // Scale and alpha as drawn when GB is 0.75.
  EXPECT_FLOAT_EQ(jets[0]->state.scaleX, 0.315f);
  EXPECT_FLOAT_EQ(jets[0]->state.alpha, 0.625f);
  // Track 1 holds no steam down, so SMDN stays 0.
  EXPECT_EQ(s.g.SMDN[1], 0);

  // A second locomotive in the same frame advances the same ring.
  Steam(s.g, 2, -300, -168);
  // It goes on from 4, not from the start, because both engines share one ring.
  EXPECT_EQ(s.g.STMHD, 8);
  // A particle rises while it lives: by more than 2.67 x GB per call, truncated.
  const int born = s.g.STMY[0];
  Steam(s.g, 1, 400, -170);
  EXPECT_GE(s.g.STMY[0], born + 2);
  EXPECT_LE(s.g.STMY[0], born + 4);
  // Sixty-four calls take the ring round once.
  for (int n = 0; n < 61; ++n) Steam(s.g, 1, 400, -170);
  EXPECT_EQ(s.g.STMHD, 0);
  EXPECT_FLOAT_EQ(s.gfx.state().alpha, 0.925f);
  EXPECT_FLOAT_EQ(s.gfx.state().originX, 0);
}

TEST(Steam, HeldDownInsideARoundhouse) {
  struct Case {
    int tk;
    float x;
    byte smdn;
  } cases[] = {{5, 2500, 1},  {5, 2424, 0}, {5, 2554, 0},
               {7, 28200, 1}, {1, 2500, 0}, {6, 28306, 0}};
  for (const Case& c : cases) {
    TopScene s;
    s.g.TK[3] = static_cast<byte>(c.tk);
    s.g.XX[3] = c.x;
    Steam(s.g, 3, 0, -168);
    EXPECT_EQ(s.g.SMDN[3], c.smdn) << c.tk << " " << c.x;
  }
}

TEST(SnowSpray, OnlyRunningForwardInDeepSnow) {
  struct Case {
    int ysno, ew;
    float speed;
    byte indoor;
    bool spray;
  } cases[] = {{40, 1, 0, 0, false},   {40, 1, 1.9f, 0, false}, {31, 1, 10, 0, false},
               {40, 1, 10, 1, false},  {40, -1, 10, 0, false},  {40, 1, 10, 0, true},
               {40, -1, -10, 0, true}, {32, 1, 2, 0, true}};
  for (const Case& c : cases) {
    TopScene s;
    s.g.YSNO[2] = static_cast<byte>(c.ysno);
    s.g.EW[2] = c.ew;
    s.g.XTd[2] = c.speed;
    s.g.INDOOR = c.indoor;
    s.g.XS[2] = 50;
    s.g.Bal[2] = 0.75f;
    s.g.dT = 0.016f;
    s.g.SPRHD[2] = 7;
    s.g.SPRVX[2].fill(3);
    s.g.SPRVY[2].fill(3);
    SnowSIDE(s.g, 2, 196);
    auto flakes = s.Draws(s.art.SNOW);
    ASSERT_EQ(flakes.size(), c.spray ? 64u : 0u) << c.ysno << " " << c.speed;
    // Without spray, every velocity is zeroed and the head SPRHD is left as it was.
    if (!c.spray) {
      for (int p = 0; p < 64; ++p) {
        EXPECT_EQ(s.g.SPRVX[2][p], 0);
        EXPECT_EQ(s.g.SPRVY[2][p], 0);
      }
      EXPECT_EQ(s.g.SPRHD[2], 7);
      continue;
    }
    // The head moves from 7 to 8 once slot 7 is refilled.
    EXPECT_EQ(s.g.SPRHD[2], 8);
    // The new particle in place of the oldest, thrown back from the pilot.
    const float vx = s.g.SPRVX[2][7];
    // The new velocity points against EW, between 1 + 8|XTd| and 6 + 8|XTd|.
    EXPECT_GE(vx * c.ew, -(6 + 8 * std::abs(c.speed)));
    EXPECT_LE(vx * c.ew, -(1 + 8 * std::abs(c.speed)));
    // The origin is 196 units ahead of XS in the direction faced. It drops with depth (32 - YSNO),
    // and the flakes grow with it (0.075 x YSNO).
    EXPECT_FLOAT_EQ(flakes[0]->state.originX, 50 + 196.0f * c.ew);
    EXPECT_FLOAT_EQ(flakes[0]->state.originY, 32.0f - c.ysno);
    EXPECT_FLOAT_EQ(flakes[0]->state.scaleX, 0.075f * c.ysno);
    EXPECT_EQ(flakes[0]->state.blend, Blend::Mask);
    EXPECT_FLOAT_EQ(flakes[0]->state.alpha, 0.75f);
    // Drawing begins at the slot just refilled, so the first flake drawn is slot 7.
    EXPECT_FLOAT_EQ(flakes[0]->x, s.g.SPRX[2][7]);
    EXPECT_FLOAT_EQ(flakes[0]->y, -s.g.SPRY[2][7]);
    // Mask blend is used only for the flakes; alpha blending is set again after them.
    EXPECT_EQ(s.gfx.state().blend, Blend::Alpha);
    EXPECT_FLOAT_EQ(s.gfx.state().scaleX, 1);
  }
}

TEST(Steam, DriftsAgainstTheTrainAndIsHeldLowIndoors) {
  // One particle 1000 units up, away from the whistle's rebirth slots.
  struct Case {
    float speed;
    bool indoors;
    int xLo, xHi, yLo, yHi;
  } cases[] = {
      {40, false, -24, -16, 1002, 1004},  // drift 0.0005 x 1000 x 40 = 20 against the run
      {-40, false, 16, 24, 1002, 1004},
      {0, false, -4, 4, 1002, 1004},
      {40, true, -31, -9, 994, 996},  // spread by 7 more and 0.75 % lower
  };
  for (const Case& c : cases) {
    TopScene s;
    s.g.GB = 0.75f;
    // The drift reads the speed of engine TR (1), not that of engine 2, which makes the steam.
    s.g.TR = 1;
    s.g.XTd[1] = c.speed;
    // Track 5 at 2500 is the held-down roundhouse case above.
    s.g.TK[2] = c.indoors ? 5 : 1;
    s.g.XX[2] = 2500;
    s.g.STMX[10] = 0;
    s.g.STMY[10] = 1000;
    Steam(s.g, 2, 0, -168);
    EXPECT_GE(s.g.STMX[10], c.xLo) << c.speed << " " << c.indoors;
    EXPECT_LE(s.g.STMX[10], c.xHi) << c.speed << " " << c.indoors;
    EXPECT_GE(s.g.STMY[10], c.yLo) << c.speed << " " << c.indoors;
    EXPECT_LE(s.g.STMY[10], c.yHi) << c.speed << " " << c.indoors;
    auto jets = s.Draws(s.art.SNOW);
    ASSERT_EQ(jets.size(), 256u);
    EXPECT_FLOAT_EQ(jets[10]->x, s.g.STMX[10]);
    EXPECT_FLOAT_EQ(jets[10]->y, -s.g.STMY[10]);
  }
}

TEST(SnowSpray, FlakesFlyOnAndFallFasterFarFromThePilot) {
  TopScene s;
  s.g.YSNO[1] = 40;
  s.g.EW[1] = 1;
  s.g.XTd[1] = 10;
  s.g.Bal[1] = 1;
  s.g.dT = 0.02f;
  const float xs[] = {100, -100, 5};
  for (int n = 0; n < 3; ++n) {
    s.g.SPRX[1][5 + n] = xs[n];
    s.g.SPRY[1][5 + n] = 10;
    s.g.SPRVX[1][5 + n] = 50;
    s.g.SPRVY[1][5 + n] = 0;
  }
  SnowSIDE(s.g, 1, 196);
  auto flakes = s.Draws(s.art.SNOW);
  ASSERT_EQ(flakes.size(), 64u);
  for (int n = 0; n < 3; ++n) {
    const int p = 5 + n;
    // Velocity nudged by at most 2 across and 3 up, then one step of dT.
    EXPECT_GE(s.g.SPRVX[1][p], 48);
    EXPECT_LE(s.g.SPRVX[1][p], 52);
    // 50 x 0.02 = 1 unit of travel, plus at most 2 x dT of nudge.
    EXPECT_NEAR(s.g.SPRX[1][p], xs[n] + 50 * 0.02, 2 * 0.02 + 1e-4) << xs[n];
    // The fall of 0.022 x |x| comes whole on every call, not per second.
    const double fall = 0.022 * std::abs(xs[n] + 1);
    EXPECT_NEAR(s.g.SPRY[1][p], 10 - fall, 3 * 0.02 + 0.001) << xs[n];
    EXPECT_FLOAT_EQ(flakes[p]->x, s.g.SPRX[1][p]);
    EXPECT_FLOAT_EQ(flakes[p]->y, -s.g.SPRY[1][p]);
  }
}
