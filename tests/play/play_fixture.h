#pragma once
// A game standing in play on a 1280 x 800 screen: locomotive 1 driven, its tender coupled, the
// sound channels allocated, and the pictures the data bar and help draw made as blank images.
#include <gtest/gtest.h>

#include "../support/harness.h"
#include "draw/draw.h"
#include "platform/input.h"
#include "play/play.h"

struct PlayFixture : Harness {
  explicit PlayFixture(int w = 1280, int h = 800) {
    g.GW = w;
    g.GH = h;
    g.GWH = w / 2;
    g.GHH = h / 2;
    g.LL = 1;
    g.TR = 1;
    g.TRAIN[1] = 1;
    g.TRAIN[5] = 1;
    g.EW[1] = 1;
    g.PS[1] = 100;
    g.XX[1] = 5000;
    g.XM = 5000;
    for (int c = 1; c <= 12; ++c) assets.Chan[c] = mixer.allocChannel();
    const auto blank = [&](int cw, int ch, int cells = 1) {
      return assets.keep(loader.createImage(cw, ch, cells));
    };
    // Small stand-ins: the tests look at which picture is drawn where, not at its pixels.
    assets.DataBarE = blank(8, 8);
    assets.DataBarD = blank(8, 8);
    assets.DataBarM = blank(8, 8);
    assets.HelpPict = blank(8, 8);
    assets.Stop = blank(8, 8);
    assets.Triangle = blank(8, 8, 4);
    for (int size : {16, 22, 33}) {
      assets.fonts.push_back(std::make_unique<plat::ImageFont>());
      assets.fonts.back()->pixelSize = size;
    }
    assets.font14 = assets.fonts[0].get();
    assets.font20 = assets.fonts[1].get();
    assets.font32 = assets.fonts[2].get();
  }

  // A press and release: one hit, the key up again.
  void hit(int vk) {
    input.keyPressed(vk);
    input.keyReleased(vk);
  }
  // A press that stays down.
  void hold(int vk) { input.keyPressed(vk); }
};
