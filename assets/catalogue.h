#pragma once
// The embedded pictures and sounds: one row per file. The loader, the artwork generator and the
// tests all read this table, so a size or handle is stated once.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/image.h"
#include "platform/mixer.h"

struct Assets;

enum class AssetFormat : std::uint8_t { Png, Jpeg, Ogg, Wav };

// Where a loaded file goes in Assets.
enum class AssetSlot : std::uint8_t {
  None,  // front-end panel pictures, loaded by their windows
  DataBarE,
  DataBarD,
  DataBarM,
  HelpPict,
  DspComp,
  MailComp,
  HighScore,
  Triangle,
  Stop,
  TTable,
  RHouse,
  RHside,
  STOK,
  WHEL,
  PILOT,
  Bell,
  Ports,
  Portal,
  SIDE,
  TrackSide,
  HeadLight,
  Lantern,
  Fueling,
  FuelDoor,
  COAL,
  TTwall,
  MailDoor,
  Smoke,
  BKTK,
  TUNN,
  ChugSnd,
  CrashSnd,
  BellSnd,
  WhisSnd,
  RainSnd,
  DONKSnd,
  CoalSnd,
  CarBang
};

struct AssetEntry {
  const char* name;  // exact, case-sensitive
  AssetFormat format;
  AssetSlot slot;
  int index;  // entry of STOK, SIDE, WHEL or TUNN; 0 otherwise

  // Pictures: whole picture size, cell count (cells lie left to right), whether the file
  // carries an alpha channel, the load flags and the handle the loader sets.
  int width, height, cells;
  bool alpha;
  int flags;
  float handleX, handleY;

  // Sounds: channel count, rate, sample frames, loop flag and the first Chan entry.
  int channels, rate;
  std::int64_t frames;
  bool loop;
  int chan;

  bool isPicture() const { return format == AssetFormat::Png || format == AssetFormat::Jpeg; }
  bool isSound() const { return !isPicture(); }
  int cellWidth() const { return cells > 0 ? width / cells : width; }
};

constexpr int kAssetCount = 84;
extern const std::array<AssetEntry, kAssetCount> kAssetCatalogue;

// The entry of an exact name; null when there is none.
const AssetEntry* FindAsset(std::string_view name);

// The Assets member a picture or sound row loads into; null for front-end pictures (and for
// a picture row asked for a sound slot or the other way round).
plat::Image** AssetImageSlot(Assets& a, const AssetEntry& e);
const plat::Sound** AssetSoundSlot(Assets& a, const AssetEntry& e);

namespace plat {
class Embedded;
}
// Registers every embedded file under its name; defined by the lk_grafix library, which
// cmake/assets.cmake generates from the files of Grafix/.
void RegisterEmbeddedAssets(plat::Embedded& e);
