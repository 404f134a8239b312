// Soft effects of both views: chimney smoke, dust at derailed cars, whistle steam and the snow
// thrown up at the pilot. Each routine puts the drawing origin at its emitter.
#include <cmath>

#include "assets/assets.h"
#include "draw/draw.h"
#include "platform/graphics.h"
#include "platform/maths.h"
#include "platform/random.h"

namespace {

using plat::Blend;

// Top-view camera x, XM plus XOT; every top-view origin subtracts it from map x.
double Cam(const Game& g) {
  return static_cast<double>(g.XM) + g.XOT;
}

float F(double v) {
  return static_cast<float>(v);
}

// Puffs fade with age and are faint while the locomotive stands.
double SmokeStrength(const Game& g, int k) {
  // At standstill this gives 1 - 19/22, about 0.14; at |XTd| 16 it gives 1 - 19/38 = 0.5, and it
  // approaches 1 at speed.
  return 1 - 19 / (std::abs(static_cast<double>(g.XTd[k])) + 22);
}

// Only tracks above 4, in two x windows; Steam uses it to flatten the whistle's plume.
bool InRoundhouse(const Game& g, int k) {
  const double x = g.XX[k];
  return g.TK[k] > 4 && ((x > 2424 && x < 2554) || (x > 28176 && x < 28306));
}

}  // namespace

void SmoTOP(Game& g, int k) {
  plat::Graphics& gfx = *g.sys.gfx;
  const double cam = Cam(g);
  // reach takes EW's sign, so the emitter moves to the other end of the car when EW flips.
  const double reach = (g.LT[k] - 6.0) * g.EW[k];
  gfx.setOrigin(F(g.XX[k] + reach * CosD(g.RR[k]) - cam), F(g.YY[k] + reach * SinD(g.RR[k]) + 0.5));
  const double strength = SmokeStrength(g, k);
  // The newest column is the one written this frame; the one at HISTCNT is next to be written.
  for (int n = 255; n >= 1; --n) {
    // The byte cast wraps into the 256-column history: with HISTCNT 3 and n 5, s is 254. The
    // oldest puff (n 255) is drawn first, so newer puffs cover it.
    const int s = static_cast<byte>(g.HISTCNT - n);
    // Alpha falls with age from 0.45 × strength at n 1 to about 0.009 × strength at n 255, while
    // scale grows from 0.202 to 0.71.
    gfx.setAlpha(F(0.00175 * (260 - n) * strength));
    const float sc = F(0.2 + 0.002 * n);
    gfx.setScale(sc, sc);
    // Subtracting XX cancels the car position held in the origin, so stored puffs stay where they
    // were emitted as the car moves on.
    gfx.drawImage(g.A->Smoke, F(static_cast<double>(g.XSM[k][s]) + g.XXO[k][s] - g.XX[k]),
                  F(static_cast<double>(g.YSM[k][s]) + g.YYO[k][s] - g.YY[k]));
  }
}

void SmoSIDE(Game& g, int k, int ox, int oy) {
  // No smoke from unpowered cars, with the smoke option off, or after a crash.
  if (g.POWER[k] == 0 || g.SHOSMK == 0 || g.CRASH != 0) return;
  plat::Graphics& gfx = *g.sys.gfx;
  gfx.setOrigin(F(static_cast<double>(g.XS[k]) + ox * g.EW[k]), static_cast<float>(oy));
  gfx.setBlend(Blend::Alpha);
  const double strength = SmokeStrength(g, k);
  const double sign = Sgn(g.XTd[k]);
  for (int n = 255; n >= 1; --n) {
    const int s = static_cast<byte>(g.HISTCNT - n);
    gfx.setAlpha(F(0.001625 * (260 - n) * strength * g.Bal[k]));
    const float sc = F(2.125 + 0.0125 * n);
    gfx.setScale(sc, sc);
    // run is the distance driven since the puff; 10.8 turns map units into side units, as in
    // SideP, and the sign term tilts older puffs with the direction of travel.
    const double run = static_cast<double>(g.XTO[k][s]) - g.XT[k];
    const int x = Trunc(10.8 * (0.25 * g.XSM[k][s] + run));
    const int y = Trunc(4.0 * g.ZSM[k][s] + sign * 0.25 * run);
    // Puffs far off to either side or more than 220 above are skipped.
    if (std::abs(x) < 3600 && y > -220)
      gfx.drawImage(g.A->Smoke, static_cast<float>(x), static_cast<float>(y));
  }
  // Alpha, scale and origin return to the defaults other passes expect; blend is left Alpha.
  gfx.setAlpha(0.925f);
  gfx.setScale(1, 1);
  gfx.setOrigin(0, 0);
}

void DusTOP(Game& g, int i) {
  plat::Graphics& gfx = *g.sys.gfx;
  gfx.setBlend(Blend::Alpha);
  gfx.setOrigin(F(g.XX[i] - Cam(g)), g.YY[i]);
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  const double c = g.LT[i] * CosD(g.RR[i]), s = g.LT[i] * SinD(g.RR[i]);
  for (int n = 15; n >= 0; --n) {
    // Even n lands at +LT along the heading and odd n at -LT, so both ends get dust; alpha runs
    // 0.0875 to 0.275 and scale 0.45 to 0.9, largest first.
    const int d = n % 2 ? -1 : 1;
    gfx.setAlpha(F(0.0125 * (n + 7)));
    const float sc = F(0.9 - 0.03 * n);
    gfx.setScale(sc, sc);
    gfx.drawImage(g.A->DUST, F(d * c), F(d * s));
  }
  gfx.setBlend(Blend::Mask);
  gfx.setAlpha(0.925f);
  gfx.setOrigin(0, 0);
  gfx.setScale(1, 1);
}

void DusSIDE(Game& g, int i) {
  plat::Graphics& gfx = *g.sys.gfx;
  gfx.setBlend(Blend::Alpha);
  gfx.setOrigin(g.XS[i], 0);
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  for (int n = 15; n >= 0; --n) {
    const int d = n % 2 ? -1 : 1;
    gfx.setAlpha(F(0.035 * (n + 7)));
    // Past n = 8 the scale turns negative and the disc is drawn mirrored.
    gfx.setScale(F(8.5 - n), F(8.5 - n));
    // Discs alternate between the two ends at ±0.65 × LS.
    gfx.drawImage(g.A->DUST, F(0.65 * g.LS[i] * d), 0);
  }
  gfx.setOrigin(0, 0);
  gfx.setScale(1, 1);
}

void Steam(Game& g, int k, int x, int y) {
  plat::Graphics& gfx = *g.sys.gfx;
  plat::Random& rng = *g.sys.rng;
  // SMDN is set here and not cleared in this routine.
  if (InRoundhouse(g, k)) g.SMDN[k] = 1;
  gfx.setBlend(Blend::Alpha);
  gfx.setAlpha(0.625f);
  gfx.setOrigin(static_cast<float>(x), static_cast<float>(y));
  const float sc = F(0.42 * g.GB);
  gfx.setScale(sc, sc);
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  const double drift = g.XTd[g.TR];
  for (int i = 0; i <= 255; ++i) {
    // Ring of 256 read from STMHD; STMHD advances by 4 each call, so each particle lives 64 calls
    // before it is reborn.
    const int s = (g.STMHD + i) % 256;
    if (i < 4) {
      // The four oldest particles are reborn at the whistle.
      g.STMX[s] = rng.rand(-1, 1);
      g.STMY[s] = rng.rand(1, 3);
    } else {
      const int wobble = rng.rand(-4, 4);
      // Sideways drift follows the driven train TR's speed, not locomotive k's.
      g.STMX[s] = Trunc(g.STMX[s] + wobble - 0.0005 * g.STMY[s] * drift);
      const int lift = rng.rand(1, 3);
      // Rise per call is GB × 3.67 to 5.67; y grows upward and is drawn negated.
      g.STMY[s] = Trunc(g.STMY[s] + g.GB * (2.67 + lift));
      // With SMDN set, the plume spreads sideways and its height shrinks 0.75% per call.
      if (g.SMDN[k] != 0) {
        g.STMX[s] += rng.rand(-7, 7);
        g.STMY[s] = Trunc(g.STMY[s] - 0.0075 * g.STMY[s]);
      }
    }
    gfx.drawImage(g.A->SNOW, static_cast<float>(g.STMX[s]), static_cast<float>(-g.STMY[s]));
  }
  g.STMHD = (g.STMHD + 4) % 256;
  gfx.setOrigin(0, 0);
  gfx.setScale(1, 1);
  gfx.setAlpha(0.925f);
}

void SnowSIDE(Game& g, int k, int ox) {
  plat::Graphics& gfx = *g.sys.gfx;
  plat::Random& rng = *g.sys.rng;
  const int ew = g.EW[k];
  const double v = g.XTd[k];
  // No spray under 32 of snow, indoors, or unless moving along EW at 2 or more; velocities are
  // zeroed so a restart carries no old speed.
  if (g.YSNO[k] < 32 || g.INDOOR != 0 || ew * v < 2) {
    g.SPRVX[k].fill(0);
    g.SPRVY[k].fill(0);
    return;
  }
  gfx.setOrigin(F(static_cast<double>(g.XS[k]) + ox * ew), static_cast<float>(32 - g.YSNO[k]));
  // Spray scales with depth: 32 gives 2.4.
  const float sc = F(0.075 * g.YSNO[k]);
  gfx.setScale(sc, sc);
  gfx.setBlend(Blend::Mask);
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  gfx.setAlpha(g.Bal[k]);
  const double dT = g.dT;
  for (int i = 0; i <= 63; ++i) {
    // SPRHD moves by one per call, so slot i 0 is the oldest and each particle lives 64 calls.
    const int s = (g.SPRHD[k] + i) % 64;
    float& px = g.SPRX[k][s];
    float& py = g.SPRY[k][s];
    float& vx = g.SPRVX[k][s];
    float& vy = g.SPRVY[k][s];
    if (i == 0) {
      // The new particle takes the place of the oldest.
      px = F(-rng.rand(1, 6) * ew);
      py = F(rng.rand(-3, 3));
      // v has EW's sign here, so both terms throw the spray opposite to EW.
      vx = F(-rng.rand(1, 6) * ew - 8 * v);
      vy = F(rng.rand(-6, 6) + 2.5 * std::abs(v));
    } else {
      vx = F(vx + rng.rand(-2, 2));
      vy = F(vy + rng.rand(-3, 3));
    }
    px = F(px + vx * dT);
    // The fall is per call, not per second: spray far from the pilot drops fast.
    py = F(py + vy * dT - 0.022 * std::abs(px));
    gfx.drawImage(g.A->SNOW, px, -py);
  }
  g.SPRHD[k] = static_cast<byte>((g.SPRHD[k] + 1) % 64);
  gfx.setBlend(Blend::Alpha);
  gfx.setAlpha(0.925f);
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  gfx.setScale(1, 1);
  gfx.setOrigin(0, 0);
}
