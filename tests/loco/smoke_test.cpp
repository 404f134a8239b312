/*
 * Tests Smokey, which adds one smoke particle per call to an engine's ring of 256 slots, indexed
 * by the byte NSM, and moves the particles already in it. NewParticle reads the slot that the call
 * just filled. The tests bound its start position and speeds over many calls, and check the
 * per-call settling of older particles against worked numbers.
 */
#include <gtest/gtest.h>

#include "tests/loco/rig.h"

namespace {

struct Born {
  float x, xd, y, yd, z, zd;
};

// NSM is advanced by each call, so the new particle sits at NSM - 1. The byte cast turns 0 into
// slot 255.
Born NewParticle(const Game& g, int k) {
  const int s = byte(g.NSM[k] - 1);
  return {g.XSM[k][s], g.XSMd[k][s], g.YSM[k][s], g.YSMd[k][s], g.ZSM[k][s], g.ZSMd[k][s]};
}

// A standing engine spreads its new particles' xd to ±27, and a running one keeps them within ±3.
// Inside a roundhouse on track 5 or 7, the rise is held (zd + 4z between -20 and -10) and SMDN is
// set. At the door (x 2554), or on track 4, it is not.
TEST(Smokey, NewParticleAtTheChimney) {
  struct Case {
    const char* what;
    float x, v;
    byte tk;
    float xdLo, xdHi, zdLo, zdHi;
    bool held;
  } cases[] = {
      {"running at 20 ft/s", 10000, 20, 1, -3, 3, -42, -26, false},
      {"running west at 20 ft/s", 10000, -20, 1, -3, 3, -42, -26, false},
      {"standing: drifts along x", 10000, 0, 1, -27, 27, -32, -16, false},
      {"standing in the west roundhouse", 2500, 0, 5, -27, 27, -20, 6, true},
      {"in the east roundhouse", 28200, 0, 7, -27, 27, -20, 6, true},
      {"at the roundhouse door", 2554, 0, 5, -27, 27, -32, -16, false},
      {"beside the roundhouse on track 4", 2500, 0, 4, -27, 27, -32, -16, false},
  };
  for (const Case& c : cases) {
    LocoRig r;
    Game& g = r.g;
    g.XX[2] = c.x;
    g.TK[2] = c.tk;
    g.XTd[2] = c.v;
    // Starting at 250 makes the 300 calls wrap the ring, ending at byte(550) = 38.
    g.NSM[2] = 250;
    bool xdSpread = false;
    for (int n = 0; n < 300; ++n) {
      Smokey(g, 2);
      const Born b = NewParticle(g, 2);
      ASSERT_GE(b.x, -3) << c.what;
      ASSERT_LE(b.x, 3) << c.what;
      ASSERT_GE(b.y, -3) << c.what;
      ASSERT_LE(b.y, 3) << c.what;
      ASSERT_GE(b.yd, -3) << c.what;
      ASSERT_LE(b.yd, 3) << c.what;
      ASSERT_GE(b.z, -4) << c.what;
      ASSERT_LE(b.z, 0) << c.what;
      ASSERT_GE(b.xd, c.xdLo) << c.what;
      ASSERT_LE(b.xd, c.xdHi) << c.what;
      ASSERT_GE(b.zd, c.zdLo) << c.what;
      ASSERT_LE(b.zd, c.zdHi) << c.what;
      if (b.xd < -3 || b.xd > 3) xdSpread = true;
      if (c.held) {
        ASSERT_GE(b.zd + 4 * b.z, -20) << c.what;
        ASSERT_LE(b.zd + 4 * b.z, -10) << c.what;
      }
    }
    EXPECT_EQ(g.SMDN[2], c.held ? 1 : 0) << c.what;
    EXPECT_EQ(xdSpread, c.xdLo < -3) << c.what;
    EXPECT_EQ(g.NSM[2], byte(250 + 300)) << c.what;
  }
}

// Each call moves ZSMd 1% of the way to 2.5: -20 + 0.225 = -19.775. Positions then step by speed
// times dT, so x goes 1 + 5 × 0.02 = 1.1. With NSM 255 the new particle fills slot 255, and slot 0
// is treated as old.
TEST(Smokey, OlderParticlesSinkSlowlyAndMove) {
  LocoRig r;
  Game& g = r.g;
  g.dT = 0.02f;
  g.NSM[1] = 255;  // the ring wraps: slot 0 is the particle after the new one
  g.ZSMd[1][0] = -20;
  g.ZSM[1][0] = -10;
  g.XSMd[1][0] = 5;
  g.XSM[1][0] = 1;
  g.YSMd[1][0] = -4;
  g.ZSMd[1][254] = 2.5f;  // already at the resting speed
  g.ZSMd[1][5] = -20;
  Smokey(g, 1);
  EXPECT_FLOAT_EQ(g.ZSMd[1][0], -19.775f);
  EXPECT_FLOAT_EQ(g.ZSM[1][0], -10 - 19.775f * 0.02f);
  EXPECT_FLOAT_EQ(g.XSM[1][0], 1.1f);
  EXPECT_FLOAT_EQ(g.YSM[1][0], -0.08f);
  EXPECT_FLOAT_EQ(g.ZSMd[1][254], 2.5f);
  EXPECT_EQ(g.NSM[1], 0);

  // The relaxation is per call, not per second.
  g.dT = 0.05f;
  Smokey(g, 1);
  EXPECT_FLOAT_EQ(g.ZSMd[1][5], -19.775f + 0.025f + 0.19775f);
}

// Even with its engine at x 0, the ring still advances and receives a rising particle.
TEST(Smokey, RingOfAnEngineOffTheLayoutStillTurns) {
  LocoRig r;
  r.g.XX[3] = 0;
  r.g.NSM[3] = 17;
  Smokey(r.g, 3);
  EXPECT_EQ(r.g.NSM[3], 18);
  EXPECT_NE(r.g.ZSMd[3][17], 0) << "a new particle rises";
}

}  // namespace
