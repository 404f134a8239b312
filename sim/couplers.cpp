// Couplers tie the separately simulated cars together with spring-damper forces; Trains derives
// which cars belong to which locomotive from the coupling links.
#include <algorithm>
#include <cmath>

#include "assets/assets.h"
#include "platform/maths.h"
#include "platform/mixer.h"
#include "sim/sim.h"

namespace {

constexpr double kRest = 12;          // facing end points of a coupled pair at rest
constexpr double kStiffness = 31250;  // lbf per map unit of gap
constexpr double kDamping = 5000;     // lbf per ft/s of relative speed
constexpr double kCollision = 14;     // car centres closer than this collide
constexpr double kBangForce = 50000;  // impact sound above this force

// A distance is at least its x part, so pairs farther apart in x than these limits can skip the
// square root: their centres do not collide, and their ends are beyond any reach (12 + 36).
constexpr float kFarCentres = 14;
constexpr float kFarEnds = 48;

void Bang(Game& g) {
  if (g.A == nullptr || g.sys.mixer == nullptr) return;
  plat::Channel* ch = g.A->Chan[12];
  if (ch == nullptr || g.sys.mixer->channelPlaying(ch)) return;
  g.sys.mixer->playSound(g.A->CarBang, ch);
}

}  // namespace

void Couplers(Game& g) {
  // Cars on the layout, in slot order.
  int cars[73];
  int n = 0;
  for (int c = 1; c <= 73; ++c)
    if (g.XX[c] > 5) cars[n++] = c;

  const float reach = g.T < 1 ? 12 + 24 : 12;
  for (int a = 0; a < n; ++a) {
    const int i = cars[a];
    for (int b = 0; b < n; ++b) {
      if (a == b) continue;
      const int j = cars[b];
      if (g.EVEN != 0 && std::fabs(g.XX[i] - g.XX[j]) < kFarCentres) {
        const double cx = static_cast<double>(g.XX[i]) - g.XX[j];
        const double cy = static_cast<double>(g.YY[i]) - g.YY[j];
        if (std::sqrt(cx * cx + cy * cy) < kCollision) {
          g.ONTR[i] = g.ONTR[j] = 0;
          if (g.CRASH == 0) g.CRASH = static_cast<byte>(j);
        }
      }

      if (!(g.XX[j] > g.XX[i])) continue;

      const float dx = g.XL[j] - g.XR[i];
      if (std::fabs(dx) < kFarEnds) {
        const float dy = g.YL[j] - g.YR[i];
        const float gap = static_cast<float>(
            std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) - kRest);
        if (gap < reach) {
          if (gap < 0) {
            g.BUL[j] = static_cast<byte>(i);
            g.BUR[i] = static_cast<byte>(j);
          } else if (g.BUL[j] != 0 && g.BUR[i] != 0) {
            g.BUL[j] = g.BUR[i] = 0;
          }
          const bool coupled = g.COL[j] == i && g.COR[i] == j;
          if (coupled || (g.BUL[j] != 0 && g.BUR[i] != 0)) {
            g.FR[i] = static_cast<float>(kStiffness * gap +
                                         kDamping * (static_cast<double>(g.XTd[j]) - g.XTd[i]));
            g.FL[j] = g.FR[i];
            g.FTL[j] = static_cast<float>(g.FL[j] * SinD(ATan2D(dy, dx) - g.RR[j]));
            if (g.SWTRN == 0 && g.T > 1 && std::fabs(g.FR[i]) > kBangForce) Bang(g);
          }
          continue;
        }
      }
      // Beyond reach: a coupling stretched this far breaks.
      if (g.COL[j] == i || g.COR[i] == j) g.COL[j] = g.COR[i] = 0;
    }
  }
}

void Trains(Game& g) {
  for (int c = 0; c <= 73; ++c) g.TRAIN[c] = 0;
  for (int t = 1; t <= 4; ++t) {
    g.XOSL[t] = g.XOSR[t] = 0;
    g.NOSL[t] = g.NOSR[t] = 0;
  }

  // The express engine forms no train while it is off the layout.
  for (int t = g.XX[4] < 5 ? 3 : 4; t >= 1; --t) {
    g.TRAIN[t] = static_cast<byte>(t);
    int c = t;
    for (int step = 0; step < 74; ++step) {
      const int d = g.COL[c];
      if (d == 0 || d == c || d >= kCars || g.COR[d] != c) break;
      g.TRAIN[d] = static_cast<byte>(t);
      g.XOSL[t] = static_cast<float>(g.XOSL[t] - (g.LS[c] + g.LS[d]));
      g.NOSL[t] = static_cast<byte>(d);
      c = d;
    }
    c = t;
    for (int step = 0; step < 74; ++step) {
      const int d = g.COR[c];
      if (d == 0 || d == c || d >= kCars || g.COL[d] != c) break;
      g.TRAIN[d] = static_cast<byte>(t);
      g.XOSR[t] = static_cast<float>(g.XOSR[t] + (g.LS[c] + g.LS[d]));
      g.NOSR[t] = static_cast<byte>(d);
      c = d;
    }
    g.NOSR[t] = std::max<byte>(static_cast<byte>(t), g.NOSR[t]);
    g.NOSL[t] = std::max<byte>(static_cast<byte>(t), g.NOSL[t]);
  }

  if (g.MODE == 2) {
    int n = 0;
    for (int c = 1; c <= 73; ++c)
      if (g.DSP[c] != 0 && g.TRAIN[c] == g.LL) ++n;
    if (g.T > 5) g.SCORE += 10 * (n - g.NDSPOLD);
    g.NDSPOLD = n;
  }
}
