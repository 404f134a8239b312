// The side view's camera: how the band turns and scales with the focus car, and where a map x
// stands in it.
#include "draw/side_camera.h"

#include "platform/graphics.h"
#include "platform/maths.h"

void SideTransform(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  const double q = g.SS[g.NOS];
  gfx.setZoom(g.GB);
  gfx.setScreenRotation(g.SS[g.NOS]);
  gfx.setScreenFocus(static_cast<float>(g.GWH - static_cast<double>(g.XOS) * g.GB),
                     static_cast<float>(0.95 * g.GH + SinD(q) * g.XOS * g.GB));
}

double SideP(const Game& g, double mx) {
  const int f = g.NOS;
  return g.XS[f] + 10.8 * (mx - g.XX[f]) / CosD(g.RR[f]);
}
