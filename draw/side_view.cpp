// The side view: the light of the band, where each car stands in it (XS), which cars are drawn in
// which depth layer and how opaque (Bal), and the rolling clank of the nearest car.
#include <algorithm>
#include <cmath>

#include "assets/assets.h"
#include "draw/draw.h"
#include "draw/side_camera.h"
#include "draw/side_scenery.h"
#include "draw/side_stock.h"
#include "platform/graphics.h"
#include "platform/maths.h"
#include "platform/mixer.h"

namespace {

// Chimney points of the four locomotives, for their side-view smoke.
constexpr int kSmokeOX[5] = {0, 79, 74, 69, 79};
constexpr int kSmokeOY[5] = {0, -185, -186, -185, -185};
constexpr int kPilotX = 196;  // the snow-spray point, the cowcatcher's tip

constexpr int kNear = 640;  // map units around the focus car that the side view shows

// Channel 10 follows car k, the nearest car other than the focus car, once a second.
void RollingSound(Game& g, int k) {
  if (g.COUNT1 != 24 || g.OSND == 0) return;
  plat::Mixer& m = *g.sys.mixer;
  plat::Channel* c = g.A->Chan[10];
  if (std::fabs(g.XTd[k]) > 3)
    m.resumeChannel(c);
  else
    m.pauseChannel(c);
  const double d = g.DIST[k];
  m.setChannelVolume(c, static_cast<float>(1 - d * d / 1000000.0));
  m.setChannelPan(c, static_cast<float>(0.001 * (static_cast<double>(g.XX[k]) - g.XX[g.NOS])));
  m.setChannelRate(c,
                   static_cast<float>(std::min(3.0, std::max(0.25, std::fabs(0.025 * g.XTd[k])))));
}

float Opacity(double off2) {
  return static_cast<float>(1 - std::max(0.01, std::min(0.99, off2)));
}

// A car of another train takes its layer and opacity from the nearest car of the focus train, and
// on the focus track it is kept clear of that car.
void PlaceOtherTrainCar(Game& g, int k) {
  g.OwnList.clear();
  for (const SVW& r : g.NearList) {
    const int j = r.ORD;
    if (j == k || g.TRAIN[j] != g.TRAIN[g.NOS]) continue;
    const double ix = Trunc(static_cast<double>(g.XX[k]) - g.XX[j]);
    const double iy = Trunc(static_cast<double>(g.YY[k]) - g.YY[j]);
    g.OwnList.addFirst({static_cast<byte>(j), Trunc(std::sqrt(ix * ix + iy * iy))});
  }
  // Only when the followed car has just been replaced by the crashed one can this be empty.
  if (g.OwnList.size() == 0) return;
  g.OwnList.sort(true, CompareSVW);
  const SVW& o = *g.OwnList.begin();
  const int j = o.ORD;
  const int a =
      Trunc(ATan2D(static_cast<double>(g.YY[k]) - g.YY[j], static_cast<double>(g.XX[k]) - g.XX[j]));
  g.LAYER[k] = static_cast<byte>(Trunc(2 - Sgn(SinD(Trunc(g.RR[j] - a)))));
  const int off = Trunc(o.Mag * SinD(static_cast<double>(g.RR[j]) - a));
  g.Bal[k] = Opacity(static_cast<double>(off) * off * 0.000125);
  if (g.TK[k] == g.TK[g.NOS]) {
    const double xs = g.XS[j];
    if (g.XX[k] - g.XX[j] < 0)
      g.XS[k] = std::min(g.XS[k], static_cast<float>(xs - g.LS[k] - g.LS[j]));
    else
      g.XS[k] = std::max(g.XS[k], static_cast<float>(xs + g.LS[k] + g.LS[j]));
    g.LAYER[k] = 2;
  }
}

void Place(Game& g) {
  g.DIST.fill(0);
  g.ANG.fill(0);
  g.COSREL.fill(0);
  g.SINOFF.fill(0);
  g.LAYER.fill(0);
  g.FIRST.fill(0);

  const int f = g.NOS;
  for (int k = 1; k < kCars; ++k) {
    const double dx = static_cast<double>(g.XX[k]) - g.XX[f];
    const double dy = static_cast<double>(g.YY[k]) - g.YY[f];
    g.DIST[k] = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    g.ANG[k] = static_cast<float>(ATan2D(dy, dx));
    g.COSREL[k] = static_cast<float>(CosD(static_cast<double>(g.ANG[k]) - g.RR[f]));
    g.SINOFF[k] = static_cast<float>(g.DIST[k] * SinD(static_cast<double>(g.RR[f]) - g.ANG[k]));
    if (g.DIST[k] < kNear) g.LAYER[k] = 2;
    if (g.SWTRN != 0) g.XS[k] = static_cast<float>(10.8 * g.DIST[k] * g.COSREL[k]);
  }

  // Nearest first; equal distances keep slot order.
  g.NearList.clear();
  for (int k = 1; k < kCars; ++k) {
    const SVW r{static_cast<byte>(k), Trunc(g.DIST[k])};
    if (r.Mag < kNear) g.NearList.addLast(r);
  }
  g.NearList.sort(true, CompareSVW);

  int handled = 0;
  for (const SVW& r : g.NearList) {
    const int k = r.ORD;
    if (g.FIRST[g.TK[k]] == 0 && g.TRAIN[k] != g.TRAIN[g.NOS])
      g.FIRST[g.TK[k]] = static_cast<byte>(k);

    // Move by the speed relative to the focus car; pull toward the geometric place once the car
    // is 20 or more side units off it.
    int pull = 0;
    if (g.SWTRN == 0)
      pull = Trunc(0.05 *
                   ((static_cast<double>(g.XS[k]) - g.XS[g.NOS]) - 10.8 * g.DIST[k] * g.COSREL[k]));
    g.XS[k] = static_cast<float>(
        g.XS[k] + 10.8 * (static_cast<double>(g.XTd[k]) - g.XTd[g.NOS]) * g.dT - pull);

    if (handled == 1) RollingSound(g, k);
    ++handled;

    // Snap to the neighbour toward the focus car, already placed since records come nearest
    // first. Neighbours outside the car tables (a damaged saved game) are ignored.
    if (k != g.NOS && k != g.FIRST[g.TK[k]] &&
        (g.COR[k] != 0 || g.BUR[k] != 0 || g.COL[k] != 0 || g.BUL[k] != 0)) {
      const double off = std::fabs(static_cast<double>(g.ANG[k]) - g.RR[g.NOS]);
      if (off > 90) {
        const int R = std::max(g.COR[k], g.BUR[k]);
        if (R != 0 && R < kCars)
          g.XS[k] = static_cast<float>(static_cast<double>(g.XS[R]) - g.LS[k] - g.LS[R]);
      } else if (off < 90) {
        const int L = std::max(g.COL[k], g.BUL[k]);
        if (L != 0 && L < kCars)
          g.XS[k] = static_cast<float>(static_cast<double>(g.XS[L]) + g.LS[k] + g.LS[L]);
      }
    }

    if (g.TRAIN[k] == g.TRAIN[g.NOS]) {
      g.LAYER[k] = 2;
      g.Bal[k] = 1;
    }

    if (g.CRASH != 0) {
      g.NOS = g.CRASH;
      g.XS[k] = static_cast<float>(g.XS[g.NOS] + 10.8 * g.DIST[k] * g.COSREL[k]);
      g.LAYER[k] = static_cast<byte>(2 - Sgn(Trunc(g.SINOFF[k])));
      const double s = g.SINOFF[k];
      g.Bal[k] = Opacity(s * s / 8000);
    }

    if (g.TRAIN[k] != g.TRAIN[g.NOS]) PlaceOtherTrainCar(g, k);
  }
}

void DrawCars(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  gfx.setLineWidth(static_cast<float>(4.75 * g.GB));
  for (int layer = 1; layer <= 3; ++layer)
    for (int k = 1; k < kCars; ++k) {
      if (g.LAYER[k] != layer || !(g.XX[k] > 5)) continue;
      gfx.setBlend(plat::Blend::Alpha);
      gfx.setAlpha(g.Bal[k]);
      const byte grey = ColorSIDE(g, k);
      gfx.setColor(grey, grey, grey);
      SideCar(g, k, grey);
      if (k <= 4) {
        SmoSIDE(g, k, kSmokeOX[k], kSmokeOY[k]);
        SnowSIDE(g, k, kPilotX);
      }
      if (g.ONTR[k] == 0) DusSIDE(g, k);
    }
}

}  // namespace

int CompareSVW(const SVW& a, const SVW& b) {
  return a.Mag - b.Mag;
}

byte ColorSIDE(Game& g, int i) {
  double f = g.LGHT;
  const double x = g.XX[i];
  if (g.TULF <= x && x <= g.TURT && g.TK[g.NOS] == 1) {
    if (g.TULF + 64 <= x && x <= g.TURT - 64)
      f = 0.05 * g.LGHT;
    else if (x < g.TULF + 64)
      f = g.LGHT * (1 - std::min(0.95, (x - g.TULF) / 64));
    else
      f = g.LGHT * (1 - std::min(0.95, (g.TURT - x) / 64));
    if (i < 5) g.SMDN[i] = 1;
  }
  return static_cast<byte>(Trunc(std::max(51.0, 255 * f)));
}

void DRAWBot(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;

  // The band under the data bar; its height reaches past the screen, which clips it.
  const double topBand = static_cast<double>(g.GG) * g.GHH * 0.9375;
  gfx.setViewport(0, Trunc(topBand + g.GHH * 0.125), g.GW, Trunc(g.GH - topBand + g.GHH * 0.125));
  SideTransform(g);
  gfx.setBlend(plat::Blend::Alpha);

  // Light: dark inside a main-line tunnel, fading over 32 map units at its portals.
  const int f = g.NOS;
  const double x = g.XX[f];
  g.INDOOR = (g.TULF <= x && x <= g.TURT && g.TK[f] == 1) ? 1 : 0;
  double lt = g.LGHT;
  if (g.INDOOR) {
    if (g.TULF + 32 <= x && x <= g.TURT - 32)
      lt = 0.05 * g.LGHT;
    else if (x < g.TULF + 32)
      lt = g.LGHT * (1 - std::min(0.95, (x - g.TULF) / 32));
    else
      lt = g.LGHT * (1 - std::min(0.95, (g.TURT - x) / 32));
  }
  g.SIDELT = static_cast<float>(lt);
  g.COLT = static_cast<byte>(Trunc(std::max(51.0, 255.0 * g.SIDELT)));
  gfx.setScale(1, 1);
  gfx.setAlpha(1);
  gfx.setRotation(0);
  SideSky(g);

  SideBehind(g);
  Place(g);
  DrawCars(g);
  SideFront(g);
  SideWeather(g);
  SideOverlay(g);
}
