#pragma once
// A 1280 x 800 play screen at zoom step 4 (GB 0.375) in daylight, with blank pictures of the
// catalogue's sizes and a main line under y 200 from x 1200 to 29500. The recording graphics keep
// every primitive with its render state.
#include <gtest/gtest.h>

#include <vector>

#include "draw/draw.h"
#include "platform/maths.h"
#include "play/play.h"
#include "tests/support/harness.h"
#include "tests/support/shared_art.h"

// The scenes share one set of blank art; each resets the channels the side view drives.
struct SideScene : Harness {
  SharedArt& art = SharedArt::Get();
  Assets& A = art.assets;
  plat::Mixer& mix = art.mixer;

  static constexpr int kViewTop = 612;  // int(1.5 * 400 * 0.9375 + 400 * 0.125)

  SideScene() {
    g.A = &A;
    g.sys.mixer = &mix;
    for (int c : {9, 10, 11}) {
      mix.cueSound(c == 9 ? A.RainSnd : c == 10 ? A.DONKSnd : A.CoalSnd, A.Chan[c]);
      mix.setChannelVolume(A.Chan[c], c == 11 ? 2.0f : 1.0f);
      mix.setChannelPan(A.Chan[c], 0);
      mix.setChannelRate(A.Chan[c], 1);
    }
    g.GW = 1280;
    g.GH = 800;
    g.GWH = 640;
    g.GHH = 400;
    g.GG = 1.5f;
    g.GB = 0.375f;
    g.LGHT = 1;
    g.dT = 0.02f;
    gfx.graphics(g.GW, g.GH, 24, 60);
    for (int x = 1200; x <= 29500; ++x) g.gRail[x][1] = 200;
  }

  void Car(int k, float x, float y, int train, int tk = 1, float rr = 0, int ew = 1) {
    g.XX[k] = x;
    g.YY[k] = y;
    g.RR[k] = rr;
    g.TRAIN[k] = static_cast<byte>(train);
    g.TK[k] = static_cast<byte>(tk);
    g.EW[k] = ew;
    g.ONTR[k] = 1;
  }

  // Locomotive 1, its tender and coaches 10 and 12, coupled and facing east on the main line; the
  // side view follows the locomotive.
  void PlaceTrain(float x, float y = 200) {
    Car(1, x, y, 1);
    Car(5, x - 36, y, 1);
    Car(10, x - 74, y, 1);
    Car(12, x - 118, y, 1);
    g.COL[1] = 5;
    g.COR[5] = 1;
    g.COL[5] = 10;
    g.COR[10] = 5;
    g.COL[10] = 12;
    g.COR[12] = 10;
    g.NOSL[1] = 12;
    g.NOSR[1] = 1;
    g.NOS = 1;
    g.LL = 1;
    g.TR = 1;
    g.XM = x;
  }

  // One pass of the side view, recording only what it draws.
  void Frame() {
    gfx.clear();
    DRAWBot(g);
  }
  // The first pass after a change of view puts every car on its geometric place.
  void Settle() {
    g.SWTRN = 1;
    Frame();
    g.SWTRN = 0;
  }

  std::vector<const plat::DrawCall*> Draws(const plat::Image* img) const {
    return gfx.imagesOf(img);
  }
  std::vector<const plat::DrawCall*> Lines() const { return gfx.find(plat::DrawCall::Line); }
  std::vector<const plat::DrawCall*> Rects() const { return gfx.find(plat::DrawCall::Rect); }
  // Position of a call in the frame's recording, for draw-order checks.
  long Index(const plat::DrawCall* c) const { return c - gfx.calls.data(); }
  // The body picture of car k, drawn once per frame when the car is shown.
  const plat::DrawCall* Body(int k) const {
    const auto d = Draws(A.SIDE[BodyPicture(k)]);
    for (const plat::DrawCall* c : d)
      if (c->x == g.XS[k]) return c;
    return nullptr;
  }
  static int BodyPicture(int k) {
    if (k >= 10 && k <= 39) return (k / 10) * 10 + (k % 10 >= 2 ? 2 : 0);
    if (k >= 40 && k <= 69) return 40 + ((k - 40) % 6) / 2;
    return k >= 71 ? 71 : k;
  }
  plat::ChannelInfo Chan(int c) { return mix.info(A.Chan[c]); }
};
