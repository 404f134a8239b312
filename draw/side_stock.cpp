// The side-view pictures of one car: locomotives with bell, lamps, wheels, rods, sand and whistle
// steam; tenders with their coal; coaches with lit windows; the mail car's door; coupling bars
// and the tail lamps at the ends of each train.
#include "draw/side_stock.h"

#include <algorithm>

#include "assets/assets.h"
#include "draw/draw.h"
#include "platform/graphics.h"
#include "platform/maths.h"

namespace {

constexpr int kDark = 121;    // a grey below this counts as night for lamps and cab light
constexpr float kBarY = -40;  // coupling bars
constexpr double kRadToDegRW = 57.29578;

// One locomotive's side-view geometry, side units from XS (toward its front when +) and from the
// rail top (negative is up).
struct LocoShape {
  float barA, barB;        // coupling bar span at either end
  float cabX, cabW, cabH;  // cab light rectangle
  float lampX, lampY;      // headlight
  float bellX, bellY;      // bell
  int pilots;              // pilot wheels
  float pilotX[2];
  int wheel;  // driving-wheel picture
  float wheelScale;
  int drivers;  // driving wheels, front to rear
  float driverX[4];
  float axleY;
  int crank;              // crank radius is crank * 1.375
  float crossX, pistonX;  // crosshead and piston-rod end
  int mainPin;            // crank pin the main rod drives
  int pinsBeforeMain;     // 1: pin 1 is drawn under the main rod
  int pinOrder[5];        // pins drawn after the main rod
  int pinCount;
  float sandX, sandL;    // sand streak start and length per ft/s
  float steamX, steamY;  // whistle
};

constexpr LocoShape kLoco[5] = {
    {},
    {144, 219,  169, 59,          34,     140.5f, -121,  40,    -120, 2, {116.3f, 47.3f},
     1,   0.7f, 2,   {-47, -138}, -35.5f, 15,     29.5f, 58.5f, 1,    0, {0, 1, 2},
     3,   22,   35,  76,          -170},
    {147,       220,       171,  60,   38,
     114,       -124,      26,   -124, 1,
     {119.55f}, 1,         0.6f, 3,    {12, -58.5f, -146},
     -30.25f,   13,        25,   50,   2,
     1,         {3, 2, 0}, 3,    38,   35,
     84,        -168},
    {142,
     226,
     174,
     62,
     38,
     111.5f,
     -129,
     30,
     -126,
     1,
     {115.5f},
     3,
     0.51f,
     4,
     {17, -41, -96, -158},
     -24,
     10,
     28,
     48.5f,
     2,
     1,
     {4, 3, 2, 0},
     4,
     22,
     38,
     87,
     -168},
    {144, 219,  169, 59,          34,     140.5f, -121,  40,    -120, 2, {115.3f, 46.3f},
     4,   0.7f, 2,   {-49, -138}, -35.5f, 15,     29.5f, 58.5f, 1,    0, {0, 1, 2},
     3,   22,   35,  77,          -173},
};

struct Ctx {
  plat::Graphics& gfx;
  const Assets& A;
  int grey;
  void base() const { gfx.setColor(grey, grey, grey); }
};

void Bar(plat::Graphics& gfx, float x1, float x2) {
  gfx.drawLine(x1, kBarY, x2, kBarY);
}

// Rod colour of each locomotive, darker at night.
void RodColour(const Game& g, int k, plat::Graphics& gfx) {
  switch (k) {
    case 1:
      gfx.setColor(Trunc(96.0 * g.SIDELT), 0, 0);
      break;
    case 2:
      gfx.setColor(0, Trunc(64.0 * g.SIDELT), 0);
      break;
    case 3:
      gfx.setColor(0, 0, Trunc(64.0 * g.SIDELT));
      break;
    default:
      gfx.setColor(0, 0, 0);
      break;
  }
}

void Rods(Game& g, int k, const Ctx& c) {
  const LocoShape& L = kLoco[k];
  plat::Graphics& gfx = c.gfx;
  const double xs = g.XS[k];
  const int ew = g.EW[k];
  const double a = g.RW[k] * kRadToDegRW - 90;
  const double cx = L.crank * CosD(a) * 1.375, sy = L.crank * SinD(a) * 1.375;

  // Joint 0 is the crosshead, joints 1.. the crank pins front to rear; the crank's swing is not
  // mirrored.
  float jx[5], jy[5];
  jx[0] = static_cast<float>(xs - cx + L.crossX * ew);
  jy[0] = L.axleY;
  for (int i = 1; i <= L.drivers; ++i) {
    jx[i] = static_cast<float>(xs - cx + L.driverX[i - 1] * ew);
    jy[i] = static_cast<float>(L.axleY - sy);
  }

  auto pin = [&](int j) {
    c.base();
    gfx.setScale(0.5f, 0.5f);
    gfx.drawImage(c.A.PINS, jx[j], jy[j]);
    gfx.setScale(1, 1);
  };

  gfx.setColor(0, 0, 0);
  gfx.drawLine(jx[0], jy[0], static_cast<float>(xs + L.pistonX * ew), L.axleY);
  RodColour(g, k, gfx);
  gfx.drawLine(jx[1], jy[1], jx[L.drivers], jy[L.drivers]);
  if (L.pinsBeforeMain) {
    pin(1);
    RodColour(g, k, gfx);
  }
  gfx.drawLine(jx[0], jy[0], jx[L.mainPin], jy[L.mainPin]);
  for (int i = 0; i < L.pinCount; ++i) pin(L.pinOrder[i]);
  c.base();
}

void Locomotive(Game& g, int k, const Ctx& c) {
  const LocoShape& L = kLoco[k];
  plat::Graphics& gfx = c.gfx;
  const float xs = g.XS[k];
  const int ew = g.EW[k];

  gfx.setColor(0, 0, 0);
  if (g.COR[k] != 0 || g.BUR[k] != 0) Bar(gfx, xs + L.barA, xs + L.barB);
  if (g.COL[k] != 0 || g.BUL[k] != 0) Bar(gfx, xs - L.barA, xs - L.barB);
  c.base();

  if (c.grey < kDark) {
    // The cab light shows through the cab window; the headlight beam points ahead and down.
    gfx.drawRect(xs - L.cabX * ew, -135, L.cabW * ew, L.cabH);
    gfx.setBlend(plat::Blend::Light);
    gfx.setScale(1.5625f * ew, 1.5625f);
    gfx.setColor(120, 120, 60);
    gfx.setRotation(-77.0f * ew);
    gfx.drawImage(c.A.HeadLight, xs + L.lampX * ew, L.lampY);
    gfx.setRotation(0);
    gfx.setScale(1, 1);
    gfx.setBlend(plat::Blend::Alpha);
    c.base();
  }

  gfx.setScale(static_cast<float>(ew), 1);
  gfx.drawImage(c.A.Bell, xs + L.bellX * ew, L.bellY, g.RB[k]);
  gfx.drawImage(c.A.SIDE[k], xs, 0);

  gfx.setRotation(static_cast<float>(25.5 * g.XT[k]));
  for (int i = 0; i < L.pilots; ++i) gfx.drawImage(c.A.PILOT, xs + L.pilotX[i] * ew, -14.5f);

  // Driving wheels turn with the wheel angle and are never mirrored.
  gfx.setScale(L.wheelScale, L.wheelScale);
  gfx.setRotation(static_cast<float>(g.RW[k] * kRadToDegRW));
  for (int i = 0; i < L.drivers; ++i)
    gfx.drawImage(c.A.WHEL[L.wheel], xs + L.driverX[i] * ew, L.axleY);
  gfx.setRotation(0);
  gfx.setScale(1, 1);

  Rods(g, k, c);

  if (g.SANDON[k] != 0 && g.SANDS[k] != 0) {
    gfx.setColor(c.grey, c.grey, Trunc(0.5 * c.grey));
    gfx.drawRect(xs - L.sandX * ew, 0, -L.sandL * std::clamp(g.XTd[k], -4.0f, 4.0f), 4);
    c.base();
  }

  if (g.WHISTL[k] != 0)
    Steam(g, k, Trunc(static_cast<double>(xs) - L.steamX * ew), static_cast<int>(L.steamY));
}

void Tender(Game& g, int k, const Ctx& c) {
  plat::Graphics& gfx = c.gfx;
  const float xs = g.XS[k];
  gfx.setColor(0, 0, 0);
  if (g.COR[k] != 0 && g.EW[k] < 0) Bar(gfx, xs + 159, xs + 183);
  if (g.COL[k] != 0 && g.EW[k] > 0) Bar(gfx, xs - 159, xs - 183);
  c.base();
  gfx.setScale(static_cast<float>(g.EW[k]), 1);
  // The heap stands higher the fuller the tender.
  gfx.drawImage(c.A.COAL, xs, static_cast<float>(-36 - 0.6 * g.COALS[k - 4]));
  gfx.drawImage(c.A.SIDE[k], xs, 0);
  gfx.setScale(1, 1);
}

// Cars draw their own right-hand bar only toward another car; engines and tenders draw theirs.
void CarBar(Game& g, int k, const Ctx& c, float a, float b) {
  if (g.COR[k] <= 9) return;
  c.gfx.setColor(0, 0, 0);
  Bar(c.gfx, g.XS[k] + a, g.XS[k] + b);
  c.base();
}

void MailCar(Game& g, int k, const Ctx& c) {
  plat::Graphics& gfx = c.gfx;
  const float xs = g.XS[k];
  CarBar(g, k, c, 236, 260);
  if (g.LGHT < 0.62f) gfx.drawImage(c.A.WINDS, xs, 0);
  if (g.WAIT != 0 && g.LGHT < 0.62f) {
    gfx.drawRect(xs - 25, -129, 50, 80);
    gfx.setBlend(plat::Blend::Light);
    gfx.setScale(0.7f, 0.35f);
    gfx.drawImage(c.A.HeadLight, xs - 1, -129);
    gfx.setScale(1, 1);
    gfx.setBlend(plat::Blend::Alpha);
  }
  if (g.WAIT == 0)
    g.DOORX = 0;
  else if (g.WAIT > 2)
    g.DOORX = static_cast<byte>(std::min(42, g.DOORX + 1));
  else if (g.WAIT == 1)
    g.DOORX = static_cast<byte>(std::max(0, g.DOORX - 1));
  gfx.drawImage(c.A.MailDoor, xs - 1 + g.DOORX, -88);
  gfx.drawImage(c.A.SIDE[70], xs, 0);
}

int CarPicture(int k) {
  if (k >= 10 && k <= 39) return (k / 10) * 10 + (k % 10 >= 2 ? 2 : 0);
  if (k >= 40 && k <= 69) return 40 + ((k - 40) % 6) / 2;
  return k >= 71 ? 71 : k;
}

// A red lamp at a train's end, glowing at night.
void TailLamp(Game& g, const Ctx& c, float x, float rot) {
  plat::Graphics& gfx = c.gfx;
  gfx.drawImage(c.A.LANTRN, x, -75);
  if (c.grey < kDark) {
    gfx.setBlend(plat::Blend::Light);
    gfx.setScale(0.625f, 0.625f);
    gfx.setRotation(rot);
    gfx.setColor(Trunc(160 * (1 - static_cast<double>(g.SIDELT))), 0, 0);
    gfx.drawImage(c.A.HeadLight, x, -75);
    c.base();
    gfx.setBlend(plat::Blend::Alpha);
    gfx.setRotation(0);
    gfx.setScale(1, 1);
  }
}

void TailLamps(Game& g, int k, const Ctx& c) {
  const int in = 9 + (k > 19 ? 6 : 0);
  for (int t = 1; t <= 4; ++t) {
    if (g.NOSL[t] == k) TailLamp(g, c, g.XS[k] - g.LS[k] + in, 90);
    if (g.NOSR[t] == k) TailLamp(g, c, g.XS[k] + g.LS[k] - in, -90);
  }
}

}  // namespace

void SideCar(Game& g, int k, int grey) {
  if (k < 1 || k == 9 || k >= kCars) return;
  const Ctx c{*g.sys.gfx, *g.A, grey};
  if (k <= 4) {
    Locomotive(g, k, c);
    return;
  }
  if (k <= 8) {
    Tender(g, k, c);
  } else if (k == 70) {
    MailCar(g, k, c);
  } else {
    const bool freight = k >= 40 && k <= 69;
    if (freight)
      CarBar(g, k, c, 213, 235);
    else
      CarBar(g, k, c, 236, 260);
    const bool lit = g.LGHT < 0.62f && (g.TRAIN[k] != 0 || k >= 71);
    if (!freight && lit) c.gfx.drawImage(c.A.WINDS, g.XS[k], 0);
    c.gfx.drawImage(c.A.SIDE[CarPicture(k)], g.XS[k], 0);
  }
  TailLamps(g, k, c);
}
