#pragma once
// Fills an Assets as start-up would, but with blank pictures of the catalogue's sizes, cells,
// flags and handles and short silent sounds, so drawing and simulation tests run without
// decoding the real files. Channels are set up as at start-up: 1..7 and 9..11 cued paused,
// 8 silent, 12 empty; volumes 0.975, 2.0 and 2.8 on 7, 11 and 12.
#include <memory>

#include "assets/assets.h"
#include "assets/catalogue.h"
#include "platform/image.h"
#include "platform/mixer.h"

inline void MakeBlankAssets(Assets& A, plat::ImageLoader& loader, plat::Mixer& mixer) {
  for (const AssetEntry& e : kAssetCatalogue) {
    if (e.isPicture()) {
      plat::Image** slot = AssetImageSlot(A, e);
      if (!slot) continue;
      plat::Image* img = A.keep(loader.createImage(e.cellWidth(), e.height, e.cells, e.flags));
      plat::setImageHandle(img, e.handleX, e.handleY);
      *slot = img;
    } else {
      const plat::Sound** slot = AssetSoundSlot(A, e);
      auto s = std::make_unique<plat::Sound>();
      s->rate = e.rate;
      s->channels = e.channels;
      s->loop = e.loop;
      s->samples.assign(static_cast<std::size_t>(64 * e.channels), 0);
      A.sounds.push_back(std::move(s));
      *slot = A.sounds.back().get();
    }
  }

  // The blank images that the first play draws into.
  struct Blank {
    plat::Image** slot;
    int w, h;
    float hx, hy;
  };
  const Blank blanks[] = {{&A.LANTRN, 32, 32, 16, 16}, {&A.PINS, 32, 32, 16, 16},
                          {&A.SNOW, 8, 8, 4, 4},       {&A.VENTS, 64, 16, 32, 8},
                          {&A.SIGL, 32, 32, 16, 16},   {&A.DUST, 64, 64, 32, 32},
                          {&A.UNCOP, 16, 16, 8, 8},    {&A.WINDS, 380, 32, 190, 122},
                          {&A.TARGET, 64, 32, 32, 15}, {&A.BEGEND, 720, 32, 360, 16}};
  for (const Blank& b : blanks) {
    plat::Image* img = A.keep(loader.createImage(b.w, b.h, 1, 15));
    plat::setImageHandle(img, b.hx, b.hy);
    *b.slot = img;
  }

  for (int c = 1; c <= 12; ++c) A.Chan[c] = mixer.allocChannel();
  const plat::Sound* cued[12] = {A.ChugSnd, A.ChugSnd, A.ChugSnd, A.ChugSnd, A.CrashSnd, A.BellSnd,
                                 A.WhisSnd, nullptr,   A.RainSnd, A.DONKSnd, A.CoalSnd,  nullptr};
  for (int c = 1; c <= 12; ++c)
    if (cued[c - 1]) mixer.cueSound(cued[c - 1], A.Chan[c]);
  mixer.setChannelVolume(A.Chan[7], 0.975f);
  mixer.setChannelVolume(A.Chan[11], 2.0f);
  mixer.setChannelVolume(A.Chan[12], 2.8f);
}
