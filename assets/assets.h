#pragma once
// The pictures, sounds, channels and fonts of the play screen, created at start-up and kept for
// the life of the process. Game refers to them through Game::A.
#include <array>
#include <memory>
#include <vector>

#include "platform/image.h"
#include "platform/mixer.h"

class AssetDecoding;

struct Assets {
  using Image = plat::Image;

  // Sound channels 1..12 (0 and 13..15 hold none) and the play sounds.
  std::array<plat::Channel*, 16> Chan{};
  const plat::Sound *ChugSnd = nullptr, *CrashSnd = nullptr, *BellSnd = nullptr, *WhisSnd = nullptr,
                    *RainSnd = nullptr, *DONKSnd = nullptr, *CoalSnd = nullptr, *CarBang = nullptr;

  // Car pictures by CarType, driving wheels by LocoNumber, tunnel covers 0..7.
  std::array<Image*, 74> STOK{}, SIDE{};
  std::array<Image*, 5> WHEL{};
  std::array<Image*, 10> TUNN{};

  Image *DataBarE = nullptr, *DataBarD = nullptr, *DataBarM = nullptr, *HelpPict = nullptr,
        *DspComp = nullptr, *MailComp = nullptr, *HighScore = nullptr, *Triangle = nullptr,
        *Stop = nullptr, *TTable = nullptr, *RHouse = nullptr, *RHside = nullptr, *PILOT = nullptr,
        *Bell = nullptr, *Ports = nullptr, *Portal = nullptr, *TrackSide = nullptr,
        *HeadLight = nullptr, *Lantern = nullptr, *Fueling = nullptr, *FuelDoor = nullptr,
        *COAL = nullptr, *TTwall = nullptr, *MailDoor = nullptr, *Smoke = nullptr, *BKTK = nullptr;

  // Blank images drawn on the first play of the run.
  Image *PINS = nullptr, *SNOW = nullptr, *VENTS = nullptr, *SIGL = nullptr, *DUST = nullptr,
        *UNCOP = nullptr, *WINDS = nullptr, *LANTRN = nullptr, *TARGET = nullptr, *BEGEND = nullptr;

  // Image fonts of 16, 22 and 33 pixels; null when the system font is missing.
  const plat::ImageFont *font14 = nullptr, *font20 = nullptr, *font32 = nullptr;

  // While not null, the pictures above still wait for their pixels (AwaitPictures).
  AssetDecoding* decoding = nullptr;

  // Ownership of everything above.
  std::vector<std::unique_ptr<Image>> images;
  std::vector<std::unique_ptr<plat::Sound>> sounds;
  std::vector<std::unique_ptr<plat::ImageFont>> fonts;

  Image* keep(std::unique_ptr<Image> img) {
    images.push_back(std::move(img));
    return images.back().get();
  }
};
