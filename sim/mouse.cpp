// Coupling and uncoupling cars with the mouse in the top view.
#include <cmath>
#include <cstdlib>

#include "platform/input.h"
#include "platform/maths.h"
#include "sim/sim.h"

void MouseCouple(Game& g) {
  plat::Input& in = *g.sys.input;

  // Map units per screen pixel of the top view, and the pointer on the map.
  const float f = static_cast<float>(352.0 / (g.GG * static_cast<double>(g.GHH) * 0.9375));
  const int mx = Trunc((in.mouseX() - g.GWH) * static_cast<double>(f) + g.XM + g.XOT);
  const int my = Trunc(in.mouseY() * static_cast<double>(f));

  // The first pair, lowest right-hand car i first, whose facing ends both lie under the pointer.
  // Cars off the layout keep stale end points, so they take no part.
  const auto near = [](float v, int m) { return std::fabs(static_cast<double>(v) - m) < 10; };
  int pi = -1, pl = -1;
  for (int i = 0; i < kCars && pi < 0; ++i) {
    if (g.XX[i] <= 5 || !near(g.XL[i], mx) || !near(g.YL[i], my)) continue;
    for (int l = 0; l < kCars; ++l)
      if (l != i && g.XX[l] > 5 && near(g.XR[l], mx) && near(g.YR[l], my)) {
        pi = i;
        pl = l;
        break;
      }
  }
  if (pi < 0) {
    g.COPLR = 0;
    in.flushMouse();  // a click away from any pair is discarded
    return;
  }
  const int i = pi, l = pl;
  g.COPLR = (g.COR[l] == 0 && g.COL[i] == 0) ? 1 : 2;

  if (in.mouseHit(1) && Trunc(g.XTd[i]) == 0) {
    if (g.COR[l] != 0 && g.COL[i] != 0) {
      const bool ownTender = i < 10 && l < 10 && std::abs(i - l) == 4;
      const bool mailJoint =
          (g.TRAIN[l] == g.TRAIN[70] && l < 10) || (g.TRAIN[i] == g.TRAIN[70] && i < 10);
      if (!ownTender && (g.MODE != 3 || mailJoint)) {
        g.COR[l] = 0;
        g.COL[i] = 0;
        g.COUPLE = 4;
      }
    } else {
      g.COR[l] = static_cast<byte>(i);
      g.COL[i] = static_cast<byte>(l);
      g.COUPLE = 4;
    }
    g.ShowCurs = static_cast<byte>(g.ShowCurs + 60);
    Trains(g);
  }
}
