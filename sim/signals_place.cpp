// Block signals: placed once per run where the main line and the track beside it are 17 apart.
#include <cmath>

#include "platform/maths.h"
#include "sim/sim.h"

void PlaceSignals(Game& g) {
  constexpr int kMinSpacing = 320;
  const int slots = static_cast<int>(g.Xsg.size());
  g.Xsg[0] = -400;  // sentinel west of the map
  byte n = 1;
  for (int x = 0; x < kMapWidth; ++x) {
    // A full table places no more signals.
    if (n >= slots) break;
    const double r1 = g.gRail[x][1];
    const double r2 = g.gRail[x][2];
    if (std::abs(Trunc(r1 - r2)) != 17 || x - g.Xsg[n - 1] <= kMinSpacing) continue;
    g.Xsg[n] = x;
    g.Ysg[n] = Trunc(0.5 * (r1 + r2));
    g.Rsg[n] = Trunc(0.5 * (static_cast<double>(g.gRang[x][1]) + g.gRang[x][2])) + 90;
    // Facing the other way where the tracks draw apart toward the east.
    if (x + 1 < kMapWidth &&
        std::abs(static_cast<double>(g.gRail[x + 1][1]) - g.gRail[x + 1][2]) > std::abs(r1 - r2))
      g.Rsg[n] += 180;
    ++n;
  }
}
