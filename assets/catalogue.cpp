/*
 * Holds the table of every embedded picture and sound, built at compile time by small constexpr
 * helpers that fill either the picture fields or the sound fields and zero the rest, and the
 * lookups over it. FindAsset finds a row by its exact name. AssetImageSlot and AssetSoundSlot turn
 * a row's slot, and for the four arrays its index, into the address of the Assets member it loads
 * into. The decoding and the loader take sizes, cells and flags from these rows, so a row must
 * match its file, or deliver() or LoadWindowPicture rejects the file as the wrong size.
 */
#include "assets/catalogue.h"

#include "assets/assets.h"

namespace {

using F = AssetFormat;
using S = AssetSlot;
// Rows that pass their own flags value (0 for the smoke, 2 for the map, 3 for the tunnel covers)
// use it instead of this one.
constexpr int kAll = 15;  // masked, filtered, mipmapped, dynamic

// Sets the picture fields and zeros the sound ones (channels, rate, frames, loop, chan). isPicture
// tests only the format, so a Png or Jpeg row is a picture whatever else it holds.
constexpr AssetEntry Pic(const char* name, F f, S slot, int index, int w, int h, int cells,
                         bool alpha, int flags, float hx, float hy) {
  return {name, f, slot, index, w, h, cells, alpha, flags, hx, hy, 0, 0, 0, false, 0};
}
// A single-cell RGBA PNG with the default flags.
constexpr AssetEntry Png(const char* name, S slot, int index, int w, int h, float hx, float hy) {
  // RGBA means the alpha flag is set; there is one cell, so cellWidth equals w.
  return Pic(name, F::Png, slot, index, w, h, 1, true, kAll, hx, hy);
}
// The same with the handle at the centre.
constexpr AssetEntry PngMid(const char* name, S slot, int index, int w, int h) {
  // The halves are computed in float, so an odd size keeps its half pixel: HighScore at 207 x 38
  // gets its handle at 103.5, 19.
  return Png(name, slot, index, w, h, w / 2.0f, h / 2.0f);
}
constexpr AssetEntry Snd(const char* name, F f, S slot, int channels, int rate, std::int64_t frames,
                         bool loop, int chan) {
  // Sets the sound fields and zeros the picture ones, so width, height and cells are 0 and
  // cellWidth returns 0. The index is 0 because sound rows name no array entry.
  return {name, f, slot, 0, 0, 0, 0, false, 0, 0, 0, channels, rate, frames, loop, chan};
}

}  // namespace

// There are 84 rows, exactly kAssetCount; more initialisers than that do not compile, so a new row
// must raise the count. A picture's width is the whole strip: BkTk60 is 30720 wide with 60 cells,
// so cellWidth is 512, and Triangle is 256 wide with 4 cells, so each is 64. Order matters:
// LoadAssets loads the STOK, WHEL, SIDE and TUNN rows in table order, and the decoding's stable
// sort keeps this order among jobs of equal size. The sounds' chan values match the channels
// LoadAssets uses, but LoadAssets gives its own numbers and does not read chan.
const std::array<AssetEntry, kAssetCount> kAssetCatalogue = {{
    // Data bars, help and completion pictures.
    Png("Grafix/DataBarX.png", S::DataBarE, 0, 1920, 68, 960, 0),
    Png("Grafix/DataBarY.png", S::DataBarD, 0, 1920, 68, 960, 0),
    Png("Grafix/DataBarZ.png", S::DataBarM, 0, 1920, 68, 960, 0),
    Pic("Grafix/LK4Help.jpg", F::Jpeg, S::HelpPict, 0, 1024, 640, 1, false, kAll, 512, 320),
    PngMid("Grafix/DspComp.png", S::DspComp, 0, 664, 376),
    PngMid("Grafix/MailComp.png", S::MailComp, 0, 664, 376),
    PngMid("Grafix/HighScore.png", S::HighScore, 0, 207, 38),
    Pic("Grafix/Triangle.png", F::Png, S::Triangle, 0, 256, 64, 4, true, kAll, 32, 32),
    PngMid("Grafix/Stop.png", S::Stop, 0, 64, 64),
    PngMid("Grafix/TurnTable.png", S::TTable, 0, 256, 256),
    Png("Grafix/RHroofH.png", S::RHouse, 0, 128, 256, 212, 128),
    PngMid("Grafix/RHside.png", S::RHside, 0, 1490, 349),
    // Cars from above.
    PngMid("Grafix/LocoReds.png", S::STOK, 1, 128, 128),
    PngMid("Grafix/LocoGren.png", S::STOK, 2, 128, 128),
    PngMid("Grafix/LocoBlue.png", S::STOK, 3, 128, 128),
    PngMid("Grafix/LocoExpr.png", S::STOK, 4, 128, 128),
    PngMid("Grafix/TendReds.png", S::STOK, 5, 128, 128),
    PngMid("Grafix/TendGren.png", S::STOK, 6, 128, 128),
    PngMid("Grafix/TendBlue.png", S::STOK, 7, 128, 128),
    PngMid("Grafix/TendExpr.png", S::STOK, 8, 128, 128),
    PngMid("Grafix/PasRedTop.png", S::STOK, 10, 128, 128),
    PngMid("Grafix/PasYelTop.png", S::STOK, 20, 128, 128),
    PngMid("Grafix/PasGrnTop.png", S::STOK, 30, 128, 128),
    PngMid("Grafix/FrBoxTop.png", S::STOK, 40, 128, 128),
    PngMid("Grafix/TankTop.png", S::STOK, 41, 128, 128),
    PngMid("Grafix/GondTop.png", S::STOK, 42, 128, 128),
    PngMid("Grafix/MailCarTop.png", S::STOK, 70, 128, 128),
    PngMid("Grafix/PasExpTop.png", S::STOK, 71, 128, 128),
    // Wheels, bell and portals.
    PngMid("Grafix/WheelAmer.png", S::WHEL, 1, 128, 128),
    PngMid("Grafix/WheelCons.png", S::WHEL, 3, 128, 128),
    PngMid("Grafix/WheelExp2.png", S::WHEL, 4, 128, 128),
    PngMid("Grafix/WheelPilot.png", S::PILOT, 0, 32, 32),
    Pic("Grafix/LocoBells.png", F::Png, S::Bell, 0, 160, 32, 5, true, kAll, 16, 16),
    Pic("Grafix/Portals.png", F::Png, S::Ports, 0, 64, 32, 2, true, kAll, 16, 16),
    Png("Grafix/Portal8.png", S::Portal, 0, 411, 384, 0, 320),
    // Cars from the side.
    Png("Grafix/LocoAmer.png", S::SIDE, 1, 512, 256, 256, 251),
    Png("Grafix/LocoMogul.png", S::SIDE, 2, 512, 256, 256, 251),
    Png("Grafix/LocoCons.png", S::SIDE, 3, 512, 256, 256, 251),
    Png("Grafix/LocoExp.png", S::SIDE, 4, 512, 256, 256, 251),
    Png("Grafix/TendAmr2.png", S::SIDE, 5, 513, 128, 256, 122),
    Png("Grafix/TendMog2.png", S::SIDE, 6, 513, 128, 256, 122),
    Png("Grafix/TendCon2.png", S::SIDE, 7, 513, 128, 256, 122),
    Png("Grafix/TendExp2.png", S::SIDE, 8, 513, 128, 256, 122),
    Png("Grafix/BagRedSide.png", S::SIDE, 10, 512, 256, 256, 250),
    Png("Grafix/PasRedSide.png", S::SIDE, 12, 512, 256, 256, 250),
    Png("Grafix/BagYelSide.png", S::SIDE, 20, 512, 256, 256, 250),
    Png("Grafix/PasYelSide.png", S::SIDE, 22, 512, 256, 256, 250),
    Png("Grafix/BagGrnSide.png", S::SIDE, 30, 512, 256, 256, 250),
    Png("Grafix/PasGrnSide.png", S::SIDE, 32, 512, 256, 256, 250),
    Png("Grafix/FreightBox.png", S::SIDE, 40, 512, 256, 256, 250),
    Png("Grafix/TankSide.png", S::SIDE, 41, 512, 256, 256, 250),
    Png("Grafix/GondSide.png", S::SIDE, 42, 512, 256, 256, 250),
    Png("Grafix/MailCarSide.png", S::SIDE, 70, 512, 256, 256, 250),
    Png("Grafix/PasExpSide.png", S::SIDE, 71, 512, 256, 256, 250),
    // Side-view scenery, lights and smoke.
    Png("Grafix/TrkBed.png", S::TrackSide, 0, 512, 256, 0, 0),
    Png("Grafix/HeadLight.png", S::HeadLight, 0, 512, 512, 256, 0),
    Png("Grafix/LampPost.png", S::Lantern, 0, 128, 128, 64, 64),
    Png("Grafix/Fueling.png", S::Fueling, 0, 512, 512, 636, 400),
    Png("Grafix/FuelDoor.png", S::FuelDoor, 0, 32, 128, 371.5f, 238),
    Png("Grafix/CoalTend.png", S::COAL, 0, 192, 48, 72, 48),
    Pic("Grafix/BrickWall.png", F::Png, S::TTwall, 0, 1024, 192, 1, false, kAll, 512, 192),
    Png("Grafix/MailDoor.png", S::MailDoor, 0, 64, 128, 32, 64),
    Pic("Grafix/Smoke2aa.png", F::Png, S::Smoke, 0, 32, 32, 1, true, 0, 16, 16),
    // The map and the tunnel covers.
    Pic("Grafix/Backgrds/BkTk60.jpg", F::Jpeg, S::BKTK, 0, 30720, 352, 60, false, 2, 0, 0),
    Pic("Grafix/Backgrds/TUNN0.jpg", F::Jpeg, S::TUNN, 0, 434, 352, 1, false, 3, 0, 0),
    Pic("Grafix/Backgrds/TUNN1.jpg", F::Jpeg, S::TUNN, 1, 435, 128, 1, false, 3, 0, 0),
    Pic("Grafix/Backgrds/TUNN2.jpg", F::Jpeg, S::TUNN, 2, 277, 352, 1, false, 3, 0, 0),
    Pic("Grafix/Backgrds/TUNN3.jpg", F::Jpeg, S::TUNN, 3, 502, 134, 1, false, 3, 0, 0),
    Pic("Grafix/Backgrds/TUNN4.jpg", F::Jpeg, S::TUNN, 4, 365, 385, 1, false, 3, 0, 0),
    Pic("Grafix/Backgrds/TUNN5.jpg", F::Jpeg, S::TUNN, 5, 368, 352, 1, false, 3, 0, 0),
    Pic("Grafix/Backgrds/TUNN6.jpg", F::Jpeg, S::TUNN, 6, 317, 352, 1, false, 3, 0, 0),
    Pic("Grafix/Backgrds/TUNN7.jpg", F::Jpeg, S::TUNN, 7, 459, 270, 1, false, 3, 0, 0),
    // Front-end panel pictures.
    Pic("Grafix/LK4Title.png", F::Png, S::None, 0, 700, 175, 1, false, kAll, 0, 0),
    Png("Grafix/LOCO440H.png", S::None, 0, 560, 311, 0, 0),
    Pic("Grafix/ControlsText.png", F::Png, S::None, 0, 816, 1056, 1, false, kAll, 0, 0),
    Png("Grafix/HelpText5.png", S::None, 0, 816, 5376, 0, 0),
    // Sounds.
    Snd("Grafix/Steam200.ogg", F::Ogg, S::ChugSnd, 2, 22050, 44320, true, 1),
    Snd("Grafix/Crash.ogg", F::Ogg, S::CrashSnd, 2, 44100, 120834, false, 5),
    Snd("Grafix/BellDingDong.wav", F::Wav, S::BellSnd, 1, 44100, 65709, false, 6),
    Snd("Grafix/WhsOgg.ogg", F::Ogg, S::WhisSnd, 1, 11025, 22050, true, 7),
    Snd("Grafix/Rain.wav", F::Wav, S::RainSnd, 2, 48000, 480000, true, 9),
    Snd("Grafix/Metal.ogg", F::Ogg, S::DONKSnd, 2, 44100, 343980, true, 10),
    Snd("Grafix/RockSlide.ogg", F::Ogg, S::CoalSnd, 1, 44100, 41895, true, 11),
    Snd("Grafix/Coupling.ogg", F::Ogg, S::CarBang, 2, 44100, 22050, false, 12),
}};

// Walks the rows in order and compares the bytes exactly. If two rows had the same name, the first
// would hide the second.
const AssetEntry* FindAsset(std::string_view name) {
  for (const AssetEntry& e : kAssetCatalogue)
    if (name == e.name) return &e;
  return nullptr;
}

// Returns the address of the pointer member, so the caller can set the Assets member through it.
plat::Image** AssetImageSlot(Assets& a, const AssetEntry& e) {
  // Bounds-checks the row's index against the array it selects: STOK index 71 is below 74 and
  // fits, while a negative index or one of 74 or more gives null instead of an address outside the
  // array.
  const auto in = [&](auto& table) -> plat::Image** {
    return e.index >= 0 && static_cast<std::size_t>(e.index) < table.size() ? &table[e.index]
                                                                            : nullptr;
  };
  switch (e.slot) {
    case S::DataBarE:
      return &a.DataBarE;
    case S::DataBarD:
      return &a.DataBarD;
    case S::DataBarM:
      return &a.DataBarM;
    case S::HelpPict:
      return &a.HelpPict;
    case S::DspComp:
      return &a.DspComp;
    case S::MailComp:
      return &a.MailComp;
    case S::HighScore:
      return &a.HighScore;
    case S::Triangle:
      return &a.Triangle;
    case S::Stop:
      return &a.Stop;
    case S::TTable:
      return &a.TTable;
    case S::RHouse:
      return &a.RHouse;
    case S::RHside:
      return &a.RHside;
    case S::STOK:
      return in(a.STOK);
    case S::WHEL:
      return in(a.WHEL);
    case S::PILOT:
      return &a.PILOT;
    case S::Bell:
      return &a.Bell;
    case S::Ports:
      return &a.Ports;
    case S::Portal:
      return &a.Portal;
    case S::SIDE:
      return in(a.SIDE);
    case S::TrackSide:
      return &a.TrackSide;
    case S::HeadLight:
      return &a.HeadLight;
    case S::Lantern:
      return &a.Lantern;
    case S::Fueling:
      return &a.Fueling;
    case S::FuelDoor:
      return &a.FuelDoor;
    case S::COAL:
      return &a.COAL;
    case S::TTwall:
      return &a.TTwall;
    case S::MailDoor:
      return &a.MailDoor;
    case S::Smoke:
      return &a.Smoke;
    case S::BKTK:
      return &a.BKTK;
    case S::TUNN:
      return in(a.TUNN);
    // Reached by None and by every sound slot. LoadPicture writes through the result without
    // checking it, so it must only be given rows with a picture slot.
    default:
      return nullptr;
  }
}

const plat::Sound** AssetSoundSlot(Assets& a, const AssetEntry& e) {
  switch (e.slot) {
    case S::ChugSnd:
      return &a.ChugSnd;
    case S::CrashSnd:
      return &a.CrashSnd;
    case S::BellSnd:
      return &a.BellSnd;
    case S::WhisSnd:
      return &a.WhisSnd;
    case S::RainSnd:
      return &a.RainSnd;
    case S::DONKSnd:
      return &a.DONKSnd;
    case S::CoalSnd:
      return &a.CoalSnd;
    case S::CarBang:
      return &a.CarBang;
    // Reached by None and by every picture slot.
    default:
      return nullptr;
  }
}
