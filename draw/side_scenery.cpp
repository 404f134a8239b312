// The side view's surroundings: sky, tunnels, fuelling station, track bed, roundhouse walls, rail
// ends, snow bank, falling snow and rain, the mail-stop frames, the cursor and the crash text; with
// the rain and coal-slide sounds.
#include "draw/side_scenery.h"

#include <algorithm>
#include <cmath>

#include "assets/assets.h"
#include "draw/side_camera.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/maths.h"
#include "platform/mixer.h"
#include "platform/random.h"

namespace {

constexpr int kFlakes = 2048;  // the flake tables; stronger stored weather draws no more than this

// The tunnel near the focus car is drawn on the main line, and on track 2 only at the one tunnel
// it passes near x 24500.
bool NearTunnel(const Game& g) {
  const int t = g.TK[g.NOS];
  return t == 1 || (t == 2 && std::fabs(g.XX[g.NOS] - 24500.0) < 400);
}

// The three ways the view meets a tunnel: its west portal, its east portal, or deep inside.
// Fills the band from y -250 down (h > 0) or up (h < 0) on the tunnel side; returns the portal
// drawn at (0 none, 1 west, 2 east).
int TunnelBand(Game& g, float h) {
  plat::Graphics& gfx = *g.sys.gfx;
  const double x = g.XX[g.NOS];
  if (g.TULF - x > -160) {
    gfx.drawRect(static_cast<float>(SideP(g, g.TULF)), -250, 8.0f * g.GW, h);
    return 1;
  }
  if (g.TURT - x < 160) {
    gfx.drawRect(static_cast<float>(SideP(g, g.TURT)), -250, -8.0f * g.GW, h);
    return 2;
  }
  if (g.TULF < x && x < g.TURT) gfx.drawRect(-4.0f * g.GW, -250, 8.0f * g.GW, h);
  return 0;
}

// Rail that is not there, or outside the track tables, reads as no rail.
float Rail(const Game& g, int x, int t) {
  if (x < 0 || x >= kMapWidth || t < 0 || t >= kTracks) return 0;
  return g.gRail[x][t];
}

// Where the focus car's rail ends within 159 map units in direction dir (+1 ahead, -1 behind);
// a junction with another track there is no end. Leaves `end` as it was when the rail goes on.
void RailEnd(const Game& g, int dir, std::int32_t& end) {
  const int tk = g.TK[g.NOS];
  const double x0 = g.XX[g.NOS];
  int test = Trunc(x0 + 159 * dir);
  for (int i = 0; i <= 159; ++i) {
    const int x = Trunc(x0 + i * dir);
    if (Rail(g, x, tk) < 1) {
      end = x;
      test = x - 2 * dir;
      break;
    }
  }
  for (int t = 1; t <= 7; ++t) {
    if (t == tk) continue;
    if (std::fabs(static_cast<double>(Rail(g, test, tk)) - Rail(g, test, t)) < 16) {
      end = 0;
      break;
    }
  }
}

// Flakes and drops start above the band on an EVEN frame once they have left it (or never
// started), and otherwise drift with the driven train and fall.
void MoveFlake(Game& g, int i, int vy, int vh, int vw, double drift, int dyLo, int dyHi,
               double fs) {
  plat::Random& rng = *g.sys.rng;
  if (g.FLKY[i] == 0 || g.FLKY[i] > vy + vh) {
    g.FLKX[i] = rng.rand(1, vw + 62) - 31;
    g.FLKDX[i] = rng.rand(-1, 1);
    g.FLKY[i] = vy - rng.rand(1, vy + vh);
    g.FLKDY[i] = Trunc(rng.rand(dyLo, dyHi) * fs);
  } else {
    g.FLKX[i] = Trunc(g.FLKX[i] + (g.FLKDX[i] - drift));
    if (vw > 0) g.FLKX[i] = (g.FLKX[i] + 8 * vw) % vw;
    g.FLKY[i] += g.FLKDY[i];
  }
}

int FlakeCount(int intensity) {
  return std::min(kFlakes, 13 * intensity);
}

}  // namespace

void SideSky(Game& g) {
  const int s = g.YSNO[g.LL] + g.YRAN[g.LL];
  const double l = g.LGHT;
  g.sys.gfx->setClsColor(Trunc(160 * l), Trunc(160 * l), Trunc((255 - s * 95 / 80.0) * l));
}

void SideBehind(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  const int colt = g.COLT;
  if (NearTunnel(g)) {
    gfx.setColor(20, 20, 0);
    switch (TunnelBand(g, 300)) {
      case 1:
        gfx.setScale(-1, 1);
        gfx.setColor(colt, colt, colt);
        gfx.drawImage(g.A->Portal, static_cast<float>(SideP(g, g.TULF)), 0);
        break;
      case 2:
        gfx.setColor(colt, colt, colt);
        gfx.drawImage(g.A->Portal, static_cast<float>(SideP(g, g.TURT)), 0);
        break;
      default:
        break;
    }
    gfx.setScale(1, 1);
    gfx.setColor(colt, colt, colt);
  }

  if (g.Xfuel != 0) {
    const double dx = g.XX[g.NOS] - static_cast<double>(g.Xfuel);
    const double dy = g.YY[g.NOS] - static_cast<double>(g.Yfuel);
    const double a = 1 - std::max(0.01, std::min(0.925, (dx * dx + dy * dy) / 16000));
    if (a > 0.08) {
      const float px = static_cast<float>(SideP(g, g.Xfuel));
      // Lit as the band on every track: only the tunnel step above sets this grey, and most
      // fuelling points lie on yard tracks.
      gfx.setColor(colt, colt, colt);
      gfx.setAlpha(static_cast<float>(a));
      gfx.drawImage(g.A->Fueling, px, 0);
      // Any locomotive fuelling raises the door; the coal slide ignores the sound option.
      const bool fuelling = g.FUELON[1] || g.FUELON[2] || g.FUELON[3] || g.FUELON[4];
      gfx.drawImage(g.A->FuelDoor, px, fuelling ? -44 : 0);
      if (fuelling)
        g.sys.mixer->resumeChannel(g.A->Chan[11]);
      else
        g.sys.mixer->pauseChannel(g.A->Chan[11]);
    }
    gfx.setAlpha(0.925f);
  }
}

void SideFront(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  const int f = g.NOS;
  const int colt = g.COLT;
  const double l = g.LGHT;

  // The track bed scrolls with the driven train's distance run.
  gfx.setColor(colt, colt, colt);
  gfx.setBlend(plat::Blend::Alpha);
  gfx.setAlpha(0.875f);
  const int n0 = Trunc(g.XOS / 512.0);
  const double phase = std::fmod(10.8 * g.XT[g.TR], 512.0);
  for (int n = n0 - 6; n <= n0 + 5; ++n)
    gfx.drawImage(g.A->TrackSide, static_cast<float>(512.0 * n - phase), 0);

  gfx.setBlend(plat::Blend::Mask);

  // Turntable pit and roundhouse, on the turntable roads only.
  gfx.setColor(Trunc(120 * l), Trunc(80 * l), Trunc(80 * l));
  if (g.TK[f] > 4 && std::fabs(2342.0 - g.XX[f]) < 200) {
    const float x1 = static_cast<float>(10.8 * (2342.0 - g.XX[f]) + g.XS[f]);
    gfx.drawImage(g.A->TTwall, x1, 28);
    gfx.drawImage(g.A->RHside, x1 + 1690, -154);
  }
  if (g.TK[f] > 4 && std::fabs(28390.0 - g.XX[f]) < 200) {
    const float x2 = static_cast<float>(10.8 * (28390.0 - g.XX[f]) + g.XS[f]);
    gfx.drawImage(g.A->TTwall, x2, 28);
    gfx.setScale(-1, 1);
    gfx.drawImage(g.A->RHside, x2 - 1750, -154);
    gfx.setScale(1, 1);
  }

  // The rock above the tunnel, in front of the trains.
  if (NearTunnel(g)) {
    gfx.setColor(0, 0, 0);
    TunnelBand(g, -250);
  }

  // Earth over the track bed beyond the end of the rail.
  if (std::fabs(g.XdirtR - static_cast<double>(g.XX[f])) > 100) RailEnd(g, 1, g.XdirtR);
  if (std::fabs(static_cast<double>(g.XX[f]) - g.XdirtL) > 100) RailEnd(g, -1, g.XdirtL);
  gfx.setColor(Trunc(60 * l), Trunc(60 * l), 0);
  if (g.XdirtR != 0) gfx.drawRect(static_cast<float>(SideP(g, g.XdirtR)), 2, 16.0f * g.GW, 24);
  if (g.XdirtL != 0) gfx.drawRect(static_cast<float>(SideP(g, g.XdirtL)), 2, -4.0f * g.GW, 24);

  if (g.ONTR[f] == 0) {
    gfx.setColor(0, 0, 0);
    gfx.drawRect(g.XS[f] - 4.0f * g.GW, 0, 8.0f * g.GW, 64);
  }

  if (g.WEATHR != 0 && g.YSNO[g.LL] != 0 && g.INDOOR == 0) {
    const int c = std::min(255, colt + 20);
    gfx.setColor(c, c, c);
    gfx.drawRect(g.XS[f] - 2.0f * g.GW, 228, 4.0f * g.GW, static_cast<float>(-g.YSNO[g.LL] - 202));
  }
}

void SideWeather(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  gfx.setScreenFocus(0, 0);
  gfx.setZoom(1);
  gfx.setScreenRotation(0);
  gfx.setRotation(0);
  gfx.setBlend(plat::Blend::Alpha);
  gfx.setLineWidth(1);

  const int colt = g.COLT;
  const int light = std::min(255, colt + 20);
  const double drift = 0.42 * g.GB * g.XTd[g.TR];
  int vx, vy, vw, vh;

  if (g.YSNO[g.LL] != 0 && g.INDOOR == 0) {
    gfx.getViewport(vx, vy, vw, vh);
    const double fs = std::sqrt(static_cast<double>(g.GB)) * 0.875;
    gfx.setScale(static_cast<float>(fs), static_cast<float>(fs));
    gfx.setColor(light, light, light);
    gfx.setAlpha(0.875f);
    const int n = FlakeCount(g.YSNO[g.LL]);
    for (int i = 0; i < n; ++i) {
      if (g.EVEN) MoveFlake(g, i, vy, vh, vw, drift, 5, 8, fs);
      gfx.drawImage(g.A->SNOW, static_cast<float>(g.FLKX[i]), static_cast<float>(g.FLKY[i]));
    }
  }

  plat::Channel* rain = g.A->Chan[9];
  if (g.YRAN[g.LL] != 0 && g.INDOOR == 0) {
    gfx.getViewport(vx, vy, vw, vh);
    const double fs = std::sqrt(static_cast<double>(g.GB)) * 0.625;
    gfx.setScale(static_cast<float>(fs), static_cast<float>(fs));
    gfx.setLineWidth(static_cast<float>(3 * fs));
    gfx.setColor(colt, colt, light);
    gfx.setAlpha(0.75f);
    const float streak = static_cast<float>(-48.0 * g.GB);
    const int n = FlakeCount(g.YRAN[g.LL]);
    for (int i = 0; i < n; ++i) {
      if (g.EVEN) MoveFlake(g, i, vy, vh, vw, drift, 22, 28, fs);
      const float x = static_cast<float>(g.FLKX[i]), y = static_cast<float>(g.FLKY[i]);
      gfx.drawLine(x, y, static_cast<float>(x + drift), y + streak);
    }
    g.sys.mixer->setChannelVolume(rain, static_cast<float>(g.YRAN[g.LL] * 0.0125));
    if (g.OSND != 0) g.sys.mixer->resumeChannel(rain);
  } else {
    g.sys.mixer->pauseChannel(rain);
  }
}

void SideOverlay(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  const int colt = g.COLT;

  if (g.MODE == 3) {
    SideTransform(g);
    const int c = std::min(255, colt + 20);
    gfx.setColor(c, c, c);
    gfx.setScale(1, 1);
    gfx.setLineWidth(2);
    for (int m = 74; m <= 81; ++m) {
      if (g.DSP[m] == 0 || g.TK[m] != g.TK[70] || g.TRAIN[g.LL] != g.TRAIN[70] ||
          !(std::fabs(static_cast<double>(g.XX[70]) - g.XX[m]) < 280))
        continue;
      const float x =
          static_cast<float>(Trunc(10.8 * (static_cast<double>(g.XX[m]) - g.XX[70]) + g.XS[70]));
      gfx.drawLine(x - 210, -200, x - 210, 24);
      gfx.drawLine(x + 210, -200, x + 210, 24);
      gfx.drawLine(x - 210, 24, x + 210, 24);
      gfx.drawLine(x - 210, -200, x + 210, -200);
    }
    gfx.setScreenFocus(0, 0);
    gfx.setZoom(1);
    gfx.setScreenRotation(0);
  }

  const plat::Input& in = *g.sys.input;
  const float mx = static_cast<float>(in.mouseX()), my = static_cast<float>(in.mouseY());
  gfx.setColor(200, 200, 200);
  gfx.setScale(1, 1);
  gfx.setLineWidth(std::max(3.0f, 2 * g.GB));
  if (g.ArrL > 0) {
    gfx.drawImage(g.A->Triangle, mx + 8, my, 3);
  } else if (g.ArrR > 0) {
    gfx.drawImage(g.A->Triangle, mx - 8, my, 2);
  } else if (g.ShowCurs != 0) {
    gfx.setColor(colt, colt, colt);
    gfx.drawCircleOutline(mx, my, 7);
  }

  if (g.CRASH != 0) {
    gfx.setColor(255, 0, 0);
    gfx.setBlend(plat::Blend::Light);
    gfx.drawText(
        "CRASH  >>>  ENTER", static_cast<float>(g.GWH - 98),
        static_cast<float>(static_cast<double>(g.GG) * g.GHH * 0.9375 + g.GHH * 0.125 + 12));
  }
}
