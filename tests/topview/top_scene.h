#pragma once
// A play screen of 1280 x 800 at zoom step 4 with tiny blank pictures for everything the top view,
// the scoring and the particles draw; the recording graphics keep every primitive.
#include <gtest/gtest.h>

#include <vector>

#include "draw/draw.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "sim/assets.h"
#include "sim/game.h"
#include "sim/sim.h"

struct TopScene {
  plat::RecordingGraphics gfx;
  plat::Input input;
  plat::Random rng{12345};
  plat::Embedded embedded;
  plat::ImageLoader loader{embedded};
  Assets assets;
  std::unique_ptr<Game> game = MakeGame();
  Game& g = *game;

  TopScene() {
    g.sys.gfx = &gfx;
    g.sys.input = &input;
    g.sys.rng = &rng;
    g.A = &assets;
    InitTables(g);
    auto blank = [&](int cells = 1) { return assets.keep(loader.createImage(4, 4, cells, 15)); };
    for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 10, 20, 30, 40, 41, 42, 70, 71}) assets.STOK[t] = blank();
    for (int t = 0; t < 8; ++t) assets.TUNN[t] = blank();
    assets.BKTK = blank(60);
    assets.Ports = blank(2);
    assets.Triangle = blank(4);
    for (plat::Image** p :
         {&assets.TTable, &assets.RHouse, &assets.HeadLight, &assets.Lantern, &assets.Smoke,
          &assets.DspComp, &assets.MailComp, &assets.HighScore, &assets.VENTS, &assets.SIGL,
          &assets.UNCOP, &assets.TARGET, &assets.BEGEND, &assets.SNOW, &assets.DUST})
      *p = blank();

    g.GW = 1280;
    g.GH = 800;
    g.GWH = 640;
    g.GHH = 400;
    g.GG = 1;
    g.SHADOW = 1;
    g.SHOSMK = 1;
    gfx.graphics(g.GW, g.GH, 24, 60);
  }

  // A locomotive, its tender and one coach coupled behind it, facing east on the main line.
  void PlaceTrain(float x, float y) {
    const int slots[] = {1, 5, 10};
    const float xs[] = {x, x - 26, x - 54};
    for (int n = 0; n < 3; ++n) {
      const int i = slots[n];
      g.XX[i] = xs[n];
      g.YY[i] = y;
      g.RR[i] = 0;
      g.EW[i] = 1;
      g.TK[i] = 1;
      g.ONTR[i] = 1;
      g.TRAIN[i] = 1;
      g.XL[i] = xs[n] - g.LT[i];
      g.XR[i] = xs[n] + g.LT[i];
      g.YL[i] = g.YR[i] = y;
    }
    g.COR[10] = 5;
    g.COL[5] = 10;
    g.COR[5] = 1;
    g.COL[1] = 5;
    g.POWER[1] = 1;
    g.NOSL[1] = 10;
    g.NOSR[1] = 1;
    g.LL = 1;
    g.TR = 1;
    g.XM = x;
  }

  std::vector<const plat::DrawCall*> Draws(const plat::Image* img) const {
    return gfx.imagesOf(img);
  }
  std::vector<const plat::DrawCall*> Lines() const { return gfx.find(plat::DrawCall::Line); }
  std::vector<const plat::DrawCall*> Rects() const { return gfx.find(plat::DrawCall::Rect); }
};
