// The top view: the map strip around the camera with everything that stands on it, the daylight
// of the frame, the tunnel spans the side view darkens, and the block signals.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/assets.h"
#include "draw/draw.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/maths.h"
#include "sim/layout_points.h"

namespace {

using plat::Blend;

// The camera's map x: XM plus the scroll offset XOT. Every top-view picture subtracts it from a
// map x to get its x on screen, and WeatherVeil reads XOT alone as how far the view has scrolled.
double Cam(const Game& g) {
  return static_cast<double>(g.XM) + g.XOT;
}

// Height of the top band in pixels, the same figure DRAWBot uses for the top of the side band.
// DRAWTop zooms so that 352 map units fill it: with GG 1 and GHH 512 the band is 480 pixels and
// the zoom is 480/352.
double TopHeight(const Game& g) {
  return static_cast<double>(g.GG) * g.GHH * 0.9375;
}

float F(double v) {
  return static_cast<float>(v);
}

byte Grey(double v) {
  return static_cast<byte>(Trunc(v));
}

// The top-view picture of a car slot; null for slots that hold no car.
plat::Image* TopPicture(const Game& g, int slot) {
  // Slots 10–39 share one picture per ten, so slot 23 uses STOK[20]. Slots 40–69 cycle through
  // three pictures in pairs: (slot-40)%6/2 gives 0,0,1,1,2,2, so slot 44 uses STOK[42] and slot 47
  // uses STOK[40]. Slot 9 and slots above 73 give null, and the loops skip those.
  const Assets& A = *g.A;
  if (slot >= 1 && slot <= 8) return A.STOK[slot];
  if (slot >= 10 && slot <= 39) return A.STOK[slot / 10 * 10];
  if (slot >= 40 && slot <= 69) return A.STOK[40 + (slot - 40) % 6 / 2];
  if (slot == 70) return A.STOK[70];
  if (slot >= 71 && slot <= 73) return A.STOK[71];
  return nullptr;
}

bool IsBaggageCar(int i) {
  // The six slots that CarsAndShadows covers with the VENTS picture.
  return i == 10 || i == 11 || i == 20 || i == 21 || i == 30 || i == 31;
}

bool IsTrainEnd(const Table<byte, kLocos>& ends, int i) {
  // Only entries 1 to 4 are compared; entry 0 of the table is never looked at.
  for (int k = 1; k <= 4; ++k)
    if (ends[k] == i) return true;
  return false;
}

// The headlight's scale: it shrinks toward a tunnel portal the locomotive runs into and stays
// small inside; TUL/TUR are those found by the previous frame.
float HeadlightScale(const Game& g, int i) {
  const double x = g.XX[i];
  const int tul = g.TUL[i], tur = g.TUR[i];
  // Near means within 204.8 units of the tunnel span, and either on track 1 or on a track above 4
  // while SMDN is set for this slot.
  const bool near =
      x > tul - 204.8 && x < tur + 204.8 && (g.TK[i] == 1 || (g.TK[i] > 4 && g.SMDN[i] != 0));
  if (!near) return 0.4f;
  if (tul + 20 < x && x < tur - 20) return 0.05f;
  // This case is for positive EW at or before the west portal. At 204.8 units outside it the
  // distance term is 224.8, times 0.004448 gives about 1.0, so the scale is about 0.4. It falls to
  // 0 at 20 units inside, and negative EW is the mirror at TUR.
  if (g.EW[i] > 0 && x <= tul + 20) return F(0.4 * 0.004448 * (tul + 20 - x));
  if (g.EW[i] < 0 && x >= tur - 20) return F(0.4 * 0.004448 * (x - tur + 20));
  return 0.4f;
}

void NightLamps(Game& g, int i, double cam) {
  plat::Graphics& gfx = *g.sys.gfx;
  const Assets& A = *g.A;
  const double x = g.XX[i], y = g.YY[i], r = g.RR[i];
  if (i <= 4) {
    const int ew = g.EW[i];
    const float s = HeadlightScale(g, i);
    gfx.setColor(227, 227, 142);
    // Locomotives turn the lamp by 90 degrees with the sign of EW and move it 15 units ahead along
    // the heading. The yellow colour is left set; CarsAndShadows sets the colour again for slots
    // 1–8.
    gfx.setRotation(F(r - 90.0 * ew));
    gfx.setScale(s, s);
    gfx.drawImage(A.HeadLight, F(x - cam + 15.0 * ew * CosD(r)), F(y + 15.0 * ew * SinD(r)));
    gfx.setScale(1, 1);
    return;
  }
  // Tail lamps stand 4 units beyond LT from the car's centre: behind the car for a NOSL end, ahead
  // of it for a NOSR end. A car that ends no train returns without changing any state.
  const double reach = g.LT[i] + 4.0;
  if (IsTrainEnd(g.NOSL, i)) {
    gfx.setScale(0.125f, 0.125f);
    gfx.setRotation(F(r + 90));
    gfx.setColor(96, 0, 0);
    gfx.drawImage(A.HeadLight, F(x - cam - reach * CosD(r)), F(y - reach * SinD(r)));
  } else if (IsTrainEnd(g.NOSR, i)) {
    gfx.setScale(0.125f, 0.125f);
    gfx.setRotation(F(r - 90));
    gfx.setColor(96, 0, 0);
    gfx.drawImage(A.HeadLight, F(x - cam + reach * CosD(r)), F(y + reach * SinD(r)));
  } else {
    return;
  }
  // Puts back the car grey so the lower slots drawn after this one are not tinted red.
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  gfx.setRotation(0);
  gfx.setScale(1, 1);
}

void Tiles(Game& g, double cam) {
  plat::Graphics& gfx = *g.sys.gfx;
  const Assets& A = *g.A;
  // Tiles are 512 map units wide and there are 60 of them; n also picks the frame of BKTK. For
  // example, with GW 1920, GG 1, GWH 960 and the camera at 5000, base is ceil(4040/512) = 8 and
  // last is 4. With first at -1 the loop draws tiles 7 to 12, which covers the screen from map x
  // 4040 to 5960.
  const int first = g.GW < 1300 ? -2 : -1;
  const int last = Trunc(std::ceil(static_cast<double>(g.GW) / g.GG / 512));
  const int base = Trunc(std::ceil((cam - static_cast<double>(g.GWH) / g.GG) / 512));
  for (int i = first; i <= last; ++i) {
    const int n = base + i;
    if (n < 0 || n >= 60) continue;
    gfx.drawImage(A.BKTK, F(512.0 * n - cam), 0, n);
    // The turntables are drawn only together with their own tile (tile 4 spans 2048–2560, tile 55
    // spans 28160–28672) and while within 800/GG of the camera. Each turns by its RTT angle.
    if (n == 4 && std::abs(2345 - cam) < 800 / static_cast<double>(g.GG)) {
      gfx.setScale(0.4f, 0.4f);
      gfx.setRotation(static_cast<float>(g.RTT[1]));
      gfx.drawImage(A.TTable, F(2345 - cam), 120);
      gfx.setRotation(0);
      gfx.setScale(1, 1);
    } else if (n == 55 && std::abs(28392 - cam) < 800 / static_cast<double>(g.GG)) {
      gfx.setScale(0.4f, 0.4f);
      gfx.setRotation(static_cast<float>(g.RTT[2]));
      gfx.drawImage(A.TTable, F(28392 - cam), 104);
      gfx.setRotation(0);
      gfx.setScale(1, 1);
    }
  }
}

void CarsAndShadows(Game& g, double cam) {
  plat::Graphics& gfx = *g.sys.gfx;
  const Assets& A = *g.A;

  // Coupling lines, east coupler end to the neighbour's west end.
  gfx.setLineWidth(F(6.0 * g.GG));
  gfx.setColor(32, 32, 32);
  for (int i = 1; i <= 87; ++i) {
    // VIS is set here for slots 1–87 every frame, after DRAWTop cleared it. The shadows, the cars
    // and the smoke in DRAWTop all read it, so this loop must run before them. Coupling lines are
    // drawn first so the cars cover their ends.
    g.VIS[i] = std::abs(g.XX[i] - cam) < 1200 && g.XX[i] > 5 ? 1 : 0;
    if (i > 73 || !g.VIS[i]) continue;
    const int c = g.COR[i];
    if (c == 0 || c >= kCars || !g.ONTR[c]) continue;
    gfx.drawLine(F(g.XR[i] - cam), F(g.YR[i] - 0.25), F(g.XL[c] - cam), F(g.YL[c] - 0.25));
  }

  // Shadows are drawn only in strong daylight, as the same pictures at low alpha offset 2 units up
  // and left. Slots 1–8 flip horizontally with the sign of EW.
  if (g.SHADOW && g.LGHT > 0.6875) {
    gfx.setBlend(Blend::Alpha);
    gfx.setAlpha(0.28125f);
    for (int i = 73; i >= 1; --i) {
      plat::Image* pic = TopPicture(g, i);
      if (!g.VIS[i] || !pic) continue;
      if (i <= 8)
        gfx.setScale(F(0.4 * g.EW[i]), 0.4f);
      else
        gfx.setScale(0.4f, 0.4f);
      gfx.setRotation(g.RR[i]);
      gfx.drawImage(pic, F(g.XX[i] - cam - 2), F(g.YY[i] - 2.0));
    }
  }

  // Lower slots last, so the locomotives lie on top.
  gfx.setBlend(Blend::Mask);
  gfx.setAlpha(1);
  g.COLT = std::max<byte>(38, g.COLT);
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  const bool night = g.LGHT < 0.475;
  for (int i = 73; i >= 1; --i) {
    plat::Image* pic = TopPicture(g, i);
    if (!g.VIS[i] || !pic) continue;
    if (i <= 8) {
      gfx.setScale(F(0.4 * g.EW[i]), 0.4f);
      // Only slots 1–8 set the colour again, to undo the headlight yellow NightLamps leaves. The
      // other slots rely on NightLamps restoring COLT at train ends.
      gfx.setColor(g.COLT, g.COLT, g.COLT);
    } else {
      gfx.setScale(0.4f, 0.4f);
    }
    gfx.setRotation(g.RR[i]);
    gfx.drawImage(pic, F(g.XX[i] - cam), g.YY[i]);
    if (IsBaggageCar(i)) gfx.drawImage(A.VENTS, F(g.XX[i] - cam), g.YY[i]);
    if (night) {
      gfx.setBlend(Blend::Light);
      NightLamps(g, i, cam);
      gfx.setBlend(Blend::Mask);
    }
    // A car with ONTR 0 is off the rails and also gets its dust picture.
    if (g.ONTR[i] == 0) DusTOP(g, i);
  }
}

void StationLights(Game& g, double cam) {
  plat::Graphics& gfx = *g.sys.gfx;
  const Assets& A = *g.A;
  gfx.setBlend(Blend::Light);
  gfx.setColor(192, 192, 192);
  // Lamps stand at the two turntable points and, at double size, 160 units further in. The listed
  // station lamps follow, then the yard lamps flattened to 0.8 by 0.5.
  auto lamp = [&](double x, double y) { gfx.drawImage(A.Lantern, F(x - cam), F(y)); };
  gfx.setScale(1, 1);
  lamp(2345, 120);
  lamp(28392, 104);
  gfx.setScale(2, 2);
  lamp(2345 + 160, 120);
  lamp(28392 - 160, 104);
  gfx.setScale(1, 1);
  for (const LampPoint& p : kStationLamps) lamp(p.x, p.y);
  gfx.setScale(0.8f, 0.5f);
  for (const LampPoint& p : kYardLamps) lamp(p.x, p.y);

  gfx.setScale(1, 1);
  gfx.setAlpha(0.25f);
  // The houses are drawn as faint rectangles in Light blend. The function ends in Alpha blend at
  // 0.75 alpha, which Tunnels keeps for anything it does not set.
  for (const StationHouse& h : kStationHouses) gfx.drawRect(F(h.x - cam), h.y, h.w, h.h);
  gfx.setBlend(Blend::Alpha);
  gfx.setAlpha(0.75f);
}

void Tunnels(Game& g, double cam) {
  plat::Graphics& gfx = *g.sys.gfx;
  const Assets& A = *g.A;
  g.COLT = Grey(255.0 * g.LGHT);
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  // TULF and TURT end up as the last of tunnels 0–7 that lies wholly within 2048 units of the
  // camera, or 0 if there is none. ColorSIDE and DRAWBot darken the side view between them.
  // Tunnels 8 and 9 are never drawn here.
  g.TULF = 0;
  g.TURT = 0;
  for (int t = 0; t <= 9; ++t) {
    const int tl = g.TunL[t], tr = g.TunR[t];
    if (tl > cam - 2048 && tr < cam + 2048) {
      gfx.setAlpha(t == 2 ? 0.875f : 0.75f);
      if (t < 8) {
        gfx.drawImage(A.TUNN[t], F(tl - cam), static_cast<float>(g.TunT[t]));
        gfx.setRotation(g.gRang[tl][1]);
        // The portals are frame 0 at the west end and frame 1 at the east end, each turned to the
        // rail angle at its x.
        gfx.drawImage(A.Ports, F(tl - cam), g.gRail[tl][1], 0);
        gfx.setRotation(g.gRang[tr][1]);
        gfx.drawImage(A.Ports, F(tr - cam), g.gRail[tr][1], 1);
        gfx.setRotation(0);
        g.TULF = tl;
        g.TURT = tr;
      }
    }
    for (int j = 1; j <= 4; ++j) {
      if (!(tl > g.XX[j] - 2048.0 && tr < g.XX[j] + 2048.0)) continue;
      // Each locomotive keeps the tunnel found near its own x: tunnels 0–7 for tracks 1 and 2,
      // tunnels 8–9 for tracks above 4. CarsAndShadows runs before this, so HeadlightScale reads
      // what the previous frame found.
      if ((t < 8 && (g.TK[j] == 1 || g.TK[j] == 2)) || (t > 7 && g.TK[j] > 4)) {
        g.TUL[j] = tl;
        g.TUR[j] = tr;
      }
    }
  }
}

void Roundhouses(Game& g, double cam) {
  plat::Graphics& gfx = *g.sys.gfx;
  const Assets& A = *g.A;
  g.COLT = Grey(std::max(96.0, 255.0 * g.LGHT));
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  // When TR stands on a track above 4 near a roundhouse, its fixed span replaces the tunnel span.
  // This call comes after Tunnels, so the span set here is the one that stays.
  const bool atTurntableRoad = g.TK[g.TR] > 4;
  if (std::abs(2345 - cam) < 1400) {
    gfx.setAlpha(0.7f);
    gfx.setScale(-1, 1);
    gfx.drawImage(A.RHouse, F(2344 - cam), 119);
    gfx.setScale(1, 1);
    if (atTurntableRoad) {
      g.TULF = 2415;
      g.TURT = 2745;
    }
  }
  if (std::abs(28384 - cam) < 1400) {
    gfx.setAlpha(0.7f);
    gfx.drawImage(A.RHouse, F(28384 - cam), 103);
    if (atTurntableRoad) {
      g.TULF = 27900;
      g.TURT = 28310;
    }
  }
}

// The veil follows the driven locomotive while the view is near it, and the weather under the
// camera when scrolled further away.
void WeatherVeil(Game& g, double cam) {
  plat::Graphics& gfx = *g.sys.gfx;
  const float h = F(TopHeight(g));
  gfx.setBlend(Blend::Alpha);
  // A camera just west of x 0 still reads cell 0; only an index off the table is skipped.
  const int cell = Trunc(cam) / 8;
  const bool cellOk = cell >= 0 && cell < 4096;
  const bool nearLoco = std::abs(g.XOT) < 1024;

  int snow = 0;
  if (g.YSNO[g.LL] != 0 && nearLoco)
    snow = g.YSNO[g.LL];
  else if (g.WEATHR && cellOk && g.YSNOW[cell] > 0)
    snow = g.YSNOW[cell];
  // Snow alpha is 0.25 + 0.007 per unit, capped at 0.625. Snow 30 gives 0.46, and from about 54 on
  // the cap applies. A rain veil is laid on top of it with its own cap of 0.5, which rain 50
  // reaches.
  if (snow) {
    gfx.setAlpha(F(std::min(0.625, 0.25 + 0.007 * snow)));
    gfx.drawRect(0, 0, static_cast<float>(g.GW), h);
  }

  int rain = 0;
  if (g.YRAN[g.LL] != 0 && nearLoco)
    rain = g.YRAN[g.LL];
  else if (g.WEATHR && cellOk && g.YRAIN[cell] > 0)
    rain = g.YRAIN[cell];
  if (rain) {
    gfx.setAlpha(F(std::min(0.5, 0.25 + 0.005 * rain)));
    gfx.drawRect(0, 0, static_cast<float>(g.GW), h);
  }
}

void Cursor(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  const Assets& A = *g.A;
  const float mx = static_cast<float>(g.sys.input->mouseX());
  const float my = static_cast<float>(g.sys.input->mouseY());
  gfx.setBlend(Blend::Mask);
  // Cursor drawing works in screen pixels, so the mouse position is used as it is. The arrow
  // triangles show even when ShowCurs is 0, and ArrowL wins over ArrowR.
  gfx.setScreenFocus(0, 0);
  gfx.setZoom(1);
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  if (g.ShowCurs != 0) {
    const float s = F(1.5 * g.GG);
    gfx.setScale(s, s);
    gfx.setLineWidth(F(3.0 * g.GG));
    if (g.ArrowL == 0 && g.ArrowR == 0) {
      if (g.COPLR == 2) {
        gfx.setColor(g.COLT, g.COLT, 0);
        gfx.drawCircleOutline(mx, my, F(10.0 * g.GG));
      } else if (g.COPLR == 1) {
        gfx.drawImage(A.UNCOP, mx, my);
      } else {
        gfx.drawCircleOutline(mx, my, F(5.5 * g.GG));
      }
    }
  }
  gfx.setScale(1, 1);
  gfx.setColor(200, 200, 200);

  if (g.ArrowL > 0)
    gfx.drawImage(A.Triangle, mx + 8, my, 3);
  else if (g.ArrowR > 0)
    gfx.drawImage(A.Triangle, mx - 8, my, 2);
}

}  // namespace

void Signals(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  const Assets& A = *g.A;
  const double cam = Cam(g);
  gfx.setAlpha(0.875f);
  for (int i = 0; i <= 25; ++i) {
    // On the frame COUNT1 is 24, each odd signal and the next one form a block. Both turn red if a
    // locomotive on track 1 is more than 100 units inside it. With signals at 1000 and 3000, a
    // locomotive at 1050 leaves the block green and one at 1200 turns it red.
    if (g.COUNT1 == 24 && i % 2 == 1) {
      g.Csg[i] = 0;
      g.Csg[i + 1] = 0;
      for (int j = 1; j <= 4; ++j)
        if (g.TK[j] == 1 && g.Xsg[i] + 100 < g.XX[j] && g.XX[j] < g.Xsg[i + 1] - 100) {
          g.Csg[i] = 1;
          g.Csg[i + 1] = 1;
        }
    }
    if (std::abs(cam - g.Xsg[i]) < 1200) {
      const float x = F(g.Xsg[i] - cam), y = static_cast<float>(g.Ysg[i]);
      gfx.setRotation(static_cast<float>(g.Rsg[i]));
      gfx.setScale(0.1f, 0.05f);
      gfx.setBlend(Blend::Light);
      if (g.Csg[i] == 1)
        gfx.setColor(240, 0, 0);
      else
        gfx.setColor(0, 160, 0);
      // The glow is a squashed HeadLight drawn in Light blend; the signal picture goes over it in
      // Mask.
      gfx.drawImage(A.HeadLight, x, y);
      gfx.setBlend(Blend::Mask);
      gfx.setScale(0.175f, 0.175f);
      gfx.drawImage(A.SIGL, x, y);
    }
  }
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  gfx.setRotation(0);
  gfx.setScale(1, 1);
}

void DRAWTop(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  const Assets& A = *g.A;
  const double cam = Cam(g);
  const float z = F(TopHeight(g) / 352);

  gfx.setViewport(0, 0, g.GW, Trunc(TopHeight(g)));
  gfx.setScreenFocus(static_cast<float>(g.GWH), 0);
  gfx.setZoom(z);
  gfx.setBlend(Blend::Mask);
  g.VIS.fill(0);

  // Daylight follows the clock angle. CLOK 0 gives about 1.0, CLOK 180 gives the floor of 0.14966,
  // and CLOK 90 gives 0.25/1.176 + 0.15, about 0.36. That is already below the 0.375 station-lamp
  // and 0.475 night-lamp thresholds. DRAWBot and ColorSIDE read the LGHT set here.
  const double day = 0.5 * (CosD(g.CLOK) + 1);
  g.LGHT = F(std::min(1.0, day * day / 1.176 + 0.14966));
  g.COLT = Grey(255.0 * g.LGHT);
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  gfx.setOrigin(0, 0);
  gfx.setScale(1, 1);
  gfx.setRotation(0);

  Tiles(g, cam);
  Signals(g);
  CarsAndShadows(g, cam);

  gfx.setBlend(Blend::Alpha);
  gfx.setRotation(0);
  if (g.SHOSMK) {
    g.COLT = Grey(std::max(48.0, 255.0 * g.LGHT));
    gfx.setColor(g.COLT, g.COLT, g.COLT);
    for (int k = 1; k <= 4; ++k)
      if (g.VIS[k] && g.POWER[k] && g.CRASH == 0) SmoTOP(g, k);
  }

  gfx.setOrigin(0, 0);
  gfx.setScale(1, 1);
  gfx.setAlpha(0.75f);
  if (g.LGHT < 0.375) StationLights(g, cam);

  Tunnels(g, cam);
  Roundhouses(g, cam);

  gfx.setScreenFocus(0, 0);
  gfx.setScreenRotation(0);
  gfx.setZoom(1);

  // The lantern follows the mouse only while TR's XTd is under 4 in magnitude, since
  // Trunc(0.25*XTd) is 0 only then.
  if (g.LGHT < 0.475 && g.LAMPON && Trunc(0.25 * g.XTd[g.TR]) == 0) {
    gfx.setBlend(Blend::Light);
    gfx.setAlpha(0.75f);
    gfx.setColor(192, 192, 192);
    gfx.setScale(g.GG, g.GG);
    gfx.drawImage(A.Lantern, static_cast<float>(g.sys.input->mouseX()),
                  static_cast<float>(g.sys.input->mouseY()));
    gfx.setScale(1, 1);
    gfx.setColor(g.COLT, g.COLT, g.COLT);
    gfx.setBlend(Blend::Alpha);
  }

  WeatherVeil(g, cam);

  gfx.setAlpha(0.925f);
  gfx.setImageFont(A.font20);
  gfx.setScale(0.625f, 0.625f);
  const bool weatherAtLoco = g.YSNO[g.LL] != 0 || g.YRAN[g.LL] != 0;
  // The scoring text never goes below grey 128, or 192 while snow or rain is at LL, so it stays
  // readable at night and through the veil.
  g.COLT = Grey(std::max(weatherAtLoco ? 192.0 : 128.0, 255.0 * g.LGHT));
  gfx.setColor(g.COLT, g.COLT, g.COLT);
  gfx.setScreenFocus(static_cast<float>(g.GWH), 0);
  gfx.setZoom(z);

  if (g.MODE == 2)
    DispatcherScoring(g);
  else if (g.MODE == 3)
    MailScoring(g);

  Cursor(g);
}
