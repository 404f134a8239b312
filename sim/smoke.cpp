// Chimney smoke: each engine's ring of 256 particles, one born per frame in place of the oldest.
#include <cmath>

#include "platform/random.h"
#include "sim/sim.h"

void Smokey(Game& g, int k) {
  // Inside a roundhouse the smoke is held down.
  const float x = g.XX[k];
  if (g.TK[k] > 4 && ((x > 2424 && x < 2554) || (x > 28176 && x < 28306))) g.SMDN[k] = 1;

  plat::Random& rng = *g.sys.rng;
  const double speed = std::abs(g.XTd[k]);
  const float dT = g.dT;
  for (int p = 0; p < 256; ++p) {
    const int s = (g.NSM[k] + p) & 255;
    float& xs = g.XSM[k][s];
    float& ys = g.YSM[k][s];
    float& zs = g.ZSM[k][s];
    float& xd = g.XSMd[k][s];
    float& yd = g.YSMd[k][s];
    float& zd = g.ZSMd[k][s];
    if (p == 0) {
      xs = float(rng.rand(-3, 3));
      xd = float(rng.rand(-3, 3));
      ys = float(rng.rand(-3, 3));
      yd = float(rng.rand(-3, 3));
      zs = float(rng.rand(-4, 0));
      zd = float(rng.rand(-32, -16) - 0.5 * speed);
      if (speed < 3) xd = float(xd + rng.rand(-24, 24));
      if (g.SMDN[k] != 0) zd = float(rng.rand(-20, -10) - 4.0 * zs);
    } else {
      // Relaxes toward a slow sink by 1 % per frame, whatever the frame time.
      zd = float(zd + 0.025 - 0.01 * zd);
    }
    xs = float(xs + double(xd) * dT);
    ys = float(ys + double(yd) * dT);
    zs = float(zs + double(zd) * dT);
  }
  g.NSM[k] += 1;
}
