// The last drawing step of a frame: the frame clock, the day clock, the data bar with the driven
// locomotive's gauges, the countdowns, the crash sound and the weather at the locomotives.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assets/assets.h"
#include "draw/draw.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/maths.h"
#include "platform/mixer.h"
#include "sim/sim.h"

namespace {

using plat::Graphics;

void FrameClock(Game& g) {
  plat::Clock& clock = *g.sys.clock;
  g.EVEN = g.EVEN == 0;
  ++g.COUNT;
  g.MSLAST = g.MSNOW;
  g.MSNOW = clock.milliSecs();
  // However long the frame took, the simulation steps at most 54 ms.
  g.dT = static_cast<float>(std::min(54, plat::ElapsedMs(g.MSNOW, g.MSLAST)) * 0.001);
  g.T += g.dT;

  if (plat::ElapsedMs(g.SECNOW, g.SECBEG) > 999) {
    // A 30 or 60 Hz display reads 30 or 60 whether its second held one frame more or not.
    if (g.COUNT1 == 29 || g.COUNT1 == 59) ++g.COUNT1;
    g.FPS = std::to_string(g.COUNT1);
    g.SECBEG = g.SECNOW;
    g.COUNT1 = 0;
    g.XdirtR = 0;
    g.XdirtL = 0;
    for (int k = 1; k <= 4; ++k) {
      g.SMDN[k] = 0;
      g.FUELON[k] = 0;
    }
    if (g.XX[4] < 5) g.sys.mixer->pauseChannel(g.A->Chan[4]);
  } else {
    g.SECNOW = clock.milliSecs();
    ++g.COUNT1;
  }
}

void DayClock(Game& g) {
  if (g.DAYNIT == 0) return;
  if (++g.DAYFRM >= 720) {
    ++g.CLOK;
    g.DAYFRM = 0;
  }
  if (g.CLOK >= 360) g.CLOK = 0;
}

// A fraction of the bar level, as the bar's colours are given.
int Part(double f, int w) {
  return Trunc(f * w);
}

// Draws the decimal text at a bar position given in design units.
void Figure(Graphics& gfx, int value, double x, double y, float sx, float sy) {
  gfx.drawText(std::to_string(value), static_cast<float>(x * sx), static_cast<float>(y * sy));
}

void DataBar(Game& g) {
  Graphics& gfx = *g.sys.gfx;
  const Assets& A = *g.A;
  const int ll = g.LL;
  const int top = Trunc(static_cast<double>(g.GG) * g.GHH * 0.9375);
  const int height = Trunc(g.GHH * 0.125);
  const float sx = static_cast<float>(g.GW / 1920.0), sy = static_cast<float>(g.GH / 1080.0);
  const int w = Trunc(63 + 192 * static_cast<double>(g.LGHT));
  const auto at = [&](double x, double y, auto draw) {
    draw(static_cast<float>(x * sx), static_cast<float>(y * sy));
  };
  const int grey = Part(0.875, w);
  const auto setGrey = [&] { gfx.setColor(grey, grey, grey); };
  const auto setGreen = [&] { gfx.setColor(0, grey, 0); };
  const auto setRed = [&] { gfx.setColor(grey, 0, 0); };
  const auto setYellow = [&] { gfx.setColor(grey, grey, 0); };

  // The alpha is left as the side view set it, so the pictures below are drawn opaque.
  gfx.setViewport(0, top - 1, g.GW, height + 1);
  gfx.setBlend(plat::Blend::Mask);
  gfx.setImageFont(A.font32);

  // Green flashes during a rewind, red after a crash.
  const bool flash = g.COUNT % 48 < 24;
  int br = w, bg = w, bb = w;
  if (g.RWND != 0 && flash) {
    br = Part(0.5, w);
    bb = Part(0.5, w);
  } else if (g.CRASH != 0 && flash) {
    bg = Part(0.5, w);
    bb = Part(0.5, w);
  }
  gfx.setColor(br, bg, bb);
  gfx.setLineWidth(3);
  gfx.setOrigin(static_cast<float>(g.GWH), static_cast<float>(top));
  gfx.setRotation(0);
  gfx.setScale(sx, sy);

  const plat::Image* bar = A.DataBarE;
  if (g.MODE == 2 || g.MODE == 4) bar = A.DataBarD;
  if (g.MODE == 3 || g.MODE == 5) bar = A.DataBarM;
  gfx.drawImage(bar, -0.25f, 0, 0);

  // Where each locomotive is along the line; the whole line spans 1.075 screen widths.
  for (int k = 1; k <= 4; ++k) {
    switch (k) {
      case 1:
        gfx.setColor(Part(0.75, w), 0, 0);
        break;
      case 2:
        gfx.setColor(0, Part(0.4375, w), 0);
        break;
      case 3:
        gfx.setColor(0, 0, Part(0.875, w));
        break;
      default:
        gfx.setColor(0, 0, 0);
        break;
    }
    const double x = 1.075 * (g.XX[k] / 15360.0 - 1) * g.GWH - 7;
    gfx.drawRect(static_cast<float>(x), 0, 14, 8.2f);
    if (k == ll) at(-40, 29, [&](float x, float y) { gfx.drawRect(x, y, 80, 32.2f); });
  }

  const int icon = Part(0.975, w);
  gfx.setColor(icon, icon, icon);
  if (g.BRAKE[ll]) at(-148, 47, [&](float x, float y) { gfx.drawImage(A.Stop, x, y); });
  int sign = -1;  // the switch and robot sign
  if (g.ROBO[ll] == 1)
    sign = 0;
  else if (g.SWUP == 1)
    sign = 1;
  else if (g.SWDN == 1)
    sign = 0;
  if (sign >= 0) at(-279, 45, [&](float x, float y) { gfx.drawImage(A.Triangle, x, y, sign); });

  // Warning-whistle latches toward the west and the east.
  gfx.setColor(Part(0.875, w), 0, 0);
  if (g.AWL[ll] != 0) at(-910, 36, [&](float x, float y) { gfx.drawImage(A.Triangle, x, y, 2); });
  if (g.AWR[ll] != 0) at(910, 36, [&](float x, float y) { gfx.drawImage(A.Triangle, x, y, 3); });

  gfx.setBlend(plat::Blend::Light);
  gfx.setAlpha(0.875f);

  // Gauges: magnitudes only, the sign shows in the colour.
  setGrey();
  Figure(gfx, g.POWER[ll] ? Trunc(g.PB[ll]) : 0, 488, 27.5, sx, sy);

  if (g.MODE == 1 || g.MODE == 2) {
    setGrey();
    Figure(gfx, (g.CLOK * 24 / 360 + 11) % 24 + 1, 654, 27.5, sx, sy);
  } else {
    if (g.SCHED >= 0)
      setGreen();
    else
      setRed();
    Figure(gfx, std::abs(Trunc(0.1 * g.SCHED) * 10), 654, 27.5, sx, sy);
  }

  if (g.MODE == 1) {
    setGrey();
    at(810, 27.5, [&](float x, float y) { gfx.drawText(g.FPS, x, y); });
  } else {
    if (g.SCORE >= 0)
      setGreen();
    else
      setRed();
    Figure(gfx, std::abs(g.SCORE), 810, 27.5, sx, sy);
  }

  // Water and sand go a brighter red than coal when low.
  const auto supply = [&](int v, bool brightRed) {
    if (v < 20) {
      if (brightRed)
        gfx.setColor(Part(0.999, w), 0, 0);
      else
        setRed();
    } else if (v < 40) {
      setYellow();
    } else {
      setGreen();
    }
  };
  supply(g.WATER[ll], true);
  Figure(gfx, g.WATER[ll], -863, 27.5, sx, sy);
  supply(g.COALS[ll], false);
  Figure(gfx, g.COALS[ll], -735, 27.5, sx, sy);
  supply(g.SANDS[ll], true);
  Figure(gfx, g.SANDS[ll], -611, 27.5, sx, sy);

  if (g.SANDON[ll] && g.SANDS[ll] != 0) {
    gfx.setColor(Part(0.75, w), Part(0.75, w), 0);
    at(-536, 29, [&](float x, float y) { gfx.drawRect(x, y, 5, 32.2f); });
  }

  // Grade in percent of the car the side view follows; a positive grade raises the right end.
  const float slope = g.SS[g.NOS];
  const int grade = Trunc(100 * SinD(slope) + 0.5 * Sgn(slope));
  gfx.setColor(0, Part(0.5, w), 0);
  const float gx = static_cast<float>(-420.0 * sx), gy = static_cast<float>(46.0 * sy);
  gfx.drawLine(gx, gy, static_cast<float>(-457.0 * sx),
               static_cast<float>(46.0 * sy + 2.4 * grade));
  gfx.drawLine(gx, gy, static_cast<float>(-384.0 * sx),
               static_cast<float>(46.0 * sy - 2.4 * grade));
  setGrey();
  Figure(gfx, std::abs(grade), -430, 27.5, sx, sy);

  const int v = g.THROT[ll] * 10 * g.EW[ll];  // forward positive
  if (v > 0)
    setGreen();
  else if (v < 0)
    setRed();
  else
    setGrey();
  Figure(gfx, std::abs(v), 153, 27.5, sx, sy);

  // Speed, with a warning when a fast train meets a sharp change of heading ahead.
  if (g.COUNT1 == 12) {
    g.HDGOLD = g.HDGNOW;
    const int e = g.XTd[ll] > 0 ? g.NOSR[g.TR] : g.NOSL[g.TR];
    const int x = std::clamp(Trunc(g.XX[e]), 0, kMapWidth - 1);
    const int tk = std::min<int>(g.TK[e], kTracks - 1);
    g.HDGNOW = Trunc(g.gRang[x][tk]);
  }
  float s = static_cast<float>(g.XTd[ll] * 0.681818 * g.EW[ll]);
  if (std::fabs(s) > 49 && std::abs(g.HDGNOW - g.HDGOLD) > 28) {
    setRed();
    at(312, 29, [&](float x, float y) { gfx.drawRect(x, y, 80, 32.2f); });
    setYellow();
  } else if (s > 1) {
    setGreen();
  } else if (s < -1) {
    setRed();
  } else {
    setGrey();
  }
  if (g.KPHOUR) s = static_cast<float>(s * 1.609344);
  Figure(gfx, Trunc(std::fabs(s)), 334, 27.5, sx, sy);

  gfx.setColor(w, w, w);
  gfx.setImageFont(A.font14);
  if (g.AUTO) at(-104, 36, [&](float x, float y) { gfx.drawText("AUTO", x, y); });
  if (g.ROBO[ll]) at(-22.5, 36, [&](float x, float y) { gfx.drawText("ROBO", x, y); });
  if (g.SLIP[ll]) at(66, 36, [&](float x, float y) { gfx.drawText("SLIP", x, y); });

  gfx.setAlpha(0.925f);
  gfx.setOrigin(0, 0);
  gfx.setViewport(0, 0, g.GW, g.GH);
}

}  // namespace

void DRAWMid(Game& g) {
  FrameClock(g);
  DayClock(g);
  DataBar(g);

  ScoreCompletion(g);

  if (g.SWTRN != 0 && --g.SWTRN == 0) Trains(g);
  if (g.COUPLE != 0) --g.COUPLE;

  if (g.OSND && g.CRASH != 0 && g.CRASH != g.CRASHOLD)
    g.sys.mixer->playSound(g.A->CrashSnd, g.A->Chan[5]);
  g.CRASHOLD = g.CRASH;

  if (g.EVEN == 0) WeatherAtEngines(g);
}
