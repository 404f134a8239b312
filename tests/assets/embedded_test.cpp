// The embedded files themselves: every catalogue row is present under its exact name, in its
// format, size, cells, channels, rate and length, and loads at start-up as the game expects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/asset_decoding.h"
#include "assets/catalogue.h"
#include "assets/load_assets.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/mixer.h"
#include "sim/startup.h"
#include "tests/support/embedded_art.h"
#include "tests/support/harness.h"
#include "tests/support/memory.h"

namespace {

bool StartsWith(const plat::Embedded::Entry* f, const char* magic, std::size_t at = 0) {
  const std::size_t n = std::strlen(magic);
  return f->size >= at + n && std::memcmp(f->data + at, magic, n) == 0;
}

// The first start-of-frame marker of a JPEG: 0xC0 for baseline.
int JpegFrameMarker(const plat::Embedded::Entry* f) {
  std::size_t i = 2;
  while (i + 4 < f->size) {
    if (f->data[i] != 0xFF) return -1;
    const int marker = f->data[i + 1];
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return marker;
    i += 2 + (f->data[i + 2] << 8 | f->data[i + 3]);
  }
  return -1;
}

}  // namespace

TEST(Embedded, RegistersExactlyTheCatalogue) {
  const plat::Embedded& f = EmbeddedArt();
  EXPECT_EQ(f.count(), static_cast<std::size_t>(kAssetCount));
  for (const AssetEntry& e : kAssetCatalogue) EXPECT_NE(f.find(e.name), nullptr) << e.name;
}

TEST(Embedded, NamesAreCaseSensitive) {
  const plat::Embedded& f = EmbeddedArt();
  ASSERT_NE(f.openEmbedded("Grafix/Backgrds/BkTk60.jpg"), nullptr);
  for (const char* n : {"Grafix/Backgrds/BKTK60.jpg", "grafix/DataBarX.png", "Grafix/databarx.png",
                        "Grafix/Crash.OGG", "Grafix/Backgrds/tunn0.jpg"})
    EXPECT_EQ(f.openEmbedded(n), nullptr) << n;
}

TEST(Embedded, PicturesHaveTheirFormatSizeAndAlpha) {
  for (const AssetEntry& e : kAssetCatalogue) {
    if (!e.isPicture()) continue;
    SCOPED_TRACE(e.name);
    const plat::Embedded::Entry* f = EmbeddedArt().find(e.name);
    ASSERT_NE(f, nullptr);
    if (e.format == AssetFormat::Png) {
      ASSERT_TRUE(StartsWith(f, "\x89PNG\r\n\x1a\n"));
      EXPECT_EQ(f->data[24], 8);                // bit depth
      EXPECT_EQ(f->data[25], e.alpha ? 6 : 2);  // colour type RGBA or RGB
    } else {
      ASSERT_TRUE(StartsWith(f, "\xFF\xD8"));
      EXPECT_EQ(JpegFrameMarker(f), 0xC0);  // baseline
    }
    plat::Decoded d;
    ASSERT_TRUE(plat::DecodePicture(f->data, f->size, d));
    EXPECT_EQ(d.width, e.width);
    EXPECT_EQ(d.height, e.height);
    EXPECT_EQ(d.hasAlpha, e.alpha);
    EXPECT_EQ(e.width % e.cells, 0);
  }
}

TEST(Embedded, SoundsHaveTheirFormatChannelsRateAndLength) {
  for (const AssetEntry& e : kAssetCatalogue) {
    if (!e.isSound()) continue;
    SCOPED_TRACE(e.name);
    const plat::Embedded::Entry* f = EmbeddedArt().find(e.name);
    ASSERT_NE(f, nullptr);
    if (e.format == AssetFormat::Ogg) {
      EXPECT_TRUE(StartsWith(f, "OggS"));
      EXPECT_TRUE(StartsWith(f, "\x01vorbis", 28));
    } else {
      EXPECT_TRUE(StartsWith(f, "RIFF"));
      EXPECT_TRUE(StartsWith(f, "WAVEfmt ", 8));
      EXPECT_EQ(f->data[20] | f->data[21] << 8, 1);   // PCM
      EXPECT_EQ(f->data[34] | f->data[35] << 8, 16);  // bits
    }
    auto s = plat::decodeSound(f->data, f->size);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->channels, e.channels);
    EXPECT_EQ(s->rate, e.rate);
    EXPECT_EQ(s->frames(), e.frames);
  }
}

TEST(Embedded, SoundsStayBelowTheirPeakLevels) {
  // Peak ceilings in dBFS (with half a decibel for the lossy codec).
  const struct {
    const char* name;
    double peakDb;
  } cases[] = {{"Grafix/Steam200.ogg", -2},     {"Grafix/Crash.ogg", -1},
               {"Grafix/BellDingDong.wav", -3}, {"Grafix/WhsOgg.ogg", -3},
               {"Grafix/Rain.wav", -3},         {"Grafix/Metal.ogg", -3},
               {"Grafix/RockSlide.ogg", -7},    {"Grafix/Coupling.ogg", -9.5}};
  for (const auto& c : cases) {
    const plat::Embedded::Entry* f = EmbeddedArt().find(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    auto s = plat::decodeSound(f->data, f->size);
    ASSERT_NE(s, nullptr) << c.name;
    int peak = 0;
    for (std::int16_t v : s->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    const double db = 20 * std::log10(peak / 32768.0);
    EXPECT_LE(db, c.peakDb + 0.5) << c.name;
    EXPECT_GE(db, c.peakDb - 6) << c.name << " is far quieter than intended";
  }
}

TEST(Embedded, LoopsJoinWithoutAClick) {
  // At the seam of a looping sound the step from the last sample to the first is no larger than
  // the steps inside the sound usually are.
  for (const AssetEntry& e : kAssetCatalogue) {
    if (!e.isSound() || !e.loop) continue;
    const plat::Embedded::Entry* f = EmbeddedArt().find(e.name);
    auto s = plat::decodeSound(f->data, f->size);
    ASSERT_NE(s, nullptr) << e.name;
    const std::int64_t n = s->frames();
    for (int c = 0; c < s->channels; ++c) {
      auto at = [&](std::int64_t i) {
        return static_cast<double>(s->samples[static_cast<std::size_t>(i * s->channels + c)]);
      };
      double sum = 0;
      for (std::int64_t i = 1; i < n; ++i) sum += std::abs(at(i) - at(i - 1));
      const double typical = sum / static_cast<double>(n - 1);
      EXPECT_LE(std::abs(at(0) - at(n - 1)), 6 * typical + 64) << e.name << " channel " << c;
    }
  }
}

TEST(Embedded, SoundsPlayedOnceBeginAndEndAtSilence) {
  // A sound that does not loop is heard from its first sample to its last: a first or last
  // sample away from zero is a step from silence, a click. Its first and last samples are zero
  // but for the dither's last bit, and its first and last millisecond stay below -54 dBFS,
  // where the codec's smearing of the attack may reach.
  int oneShots = 0;
  for (const AssetEntry& e : kAssetCatalogue) {
    if (!e.isSound() || e.loop) continue;
    ++oneShots;
    const plat::Embedded::Entry* f = EmbeddedArt().find(e.name);
    auto s = plat::decodeSound(f->data, f->size);
    ASSERT_NE(s, nullptr) << e.name;
    const std::int64_t n = s->frames(), ms = s->rate / 1000;
    for (int c = 0; c < s->channels; ++c) {
      auto at = [&](std::int64_t i) {
        return std::abs(
            static_cast<int>(s->samples[static_cast<std::size_t>(i * s->channels + c)]));
      };
      EXPECT_LE(at(0), 1) << e.name << " channel " << c << " starts";
      EXPECT_LE(at(n - 1), 1) << e.name << " channel " << c << " ends";
      int edges = 0;
      for (std::int64_t i = 0; i < ms; ++i) edges = std::max({edges, at(i), at(n - 1 - i)});
      EXPECT_LE(edges, 64) << e.name << " channel " << c;
    }
  }
  EXPECT_EQ(oneShots, 3);  // crash, bell, coupling
}

// ---- loading at start-up ----

class Loaded : public ::testing::Test {
 protected:
  static Harness* h;
  static void SetUpTestSuite() {
    h = new Harness;
    RegisterEmbeddedAssets(h->embedded);
    StartUp(h->g, h->g.sys, h->assets, h->loader);
  }
  static void TearDownTestSuite() {
    delete h;
    h = nullptr;
  }
};
Harness* Loaded::h = nullptr;

TEST_F(Loaded, EveryPlayPictureIsInItsSlotWithItsCellsFlagsAndHandle) {
  Assets& A = h->assets;
  int n = 0;
  for (const AssetEntry& e : kAssetCatalogue) {
    if (!e.isPicture()) continue;
    plat::Image** slot = AssetImageSlot(A, e);
    if (!slot) continue;
    SCOPED_TRACE(e.name);
    ASSERT_NE(*slot, nullptr);
    const plat::Image& img = **slot;
    EXPECT_EQ(img.cells, e.cells);
    EXPECT_EQ(img.width, e.cellWidth());
    EXPECT_EQ(img.height, e.height);
    EXPECT_EQ(img.flags, e.flags);
    EXPECT_FLOAT_EQ(img.handleX, e.handleX);
    EXPECT_FLOAT_EQ(img.handleY, e.handleY);
    ++n;
  }
  EXPECT_EQ(n, 72);
  EXPECT_EQ(A.WHEL[2], nullptr);
  EXPECT_EQ(A.TUNN[8], nullptr);
  EXPECT_EQ(A.TUNN[9], nullptr);
  // A few handles the drawing relies on, spelled out.
  EXPECT_FLOAT_EQ(A.Triangle->handleX, 32);
  EXPECT_FLOAT_EQ(A.RHouse->handleX, 212);
  EXPECT_FLOAT_EQ(A.SIDE[3]->handleY, 251);
  EXPECT_FLOAT_EQ(A.SIDE[6]->handleY, 122);
  EXPECT_FLOAT_EQ(A.SIDE[71]->handleY, 250);
  EXPECT_FLOAT_EQ(A.FuelDoor->handleX, 371.5f);
  EXPECT_FLOAT_EQ(A.Portal->handleY, 320);
}

TEST_F(Loaded, TunnelCoverBlackIsTransparentAndHillIsOpaque) {
  Assets& A = h->assets;
  long black = 0;
  for (int t = 0; t < 8; ++t) {
    const plat::Image& img = *A.TUNN[t];
    const plat::Embedded::Entry* f = EmbeddedArt().find(kAssetCatalogue[64 + t].name);
    plat::Decoded d;
    ASSERT_TRUE(plat::DecodePicture(f->data, f->size, d));
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const std::uint8_t* s = &d.rgba[(static_cast<std::size_t>(y) * d.width + x) * 4];
        const bool isBlack = s[0] == 0 && s[1] == 0 && s[2] == 0;
        black += isBlack;
        ASSERT_EQ(img.pixel(x, y)[3], isBlack ? 0 : 255) << "TUNN" << t << " " << x << "," << y;
      }
  }
  EXPECT_GT(black, 0) << "the covers have open ground";
}

TEST_F(Loaded, MapPictureIsNotMasked) {
  // Drawn black where it is black: every pixel of the map stays opaque.
  const plat::Image& map = *h->assets.BKTK;
  EXPECT_EQ(map.flags, 2);
  int darkest = 255;
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width * map.cells; ++x) {
      const std::uint8_t* p = map.pixel(x, y);
      ASSERT_EQ(p[3], 255) << x << "," << y;
      darkest = std::min<int>(darkest, std::max({p[0], p[1], p[2]}));
    }
  EXPECT_LT(darkest, 40);  // it has dark pixels, and they stayed
}

// The map is drawn a few cells at a time, each decoded alone from its stretch of the file: every
// cell comes out exactly as in the whole picture.
TEST_F(Loaded, EveryMapCellDecodesAloneAsInTheWholeMap) {
  const plat::Image& map = *h->assets.BKTK;
  ASSERT_TRUE(plat::LoadPixels(map));
  auto cells = plat::JpegCells::Index(map);
  ASSERT_NE(cells, nullptr);
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(map.width) * map.height * 4), stream;
  const std::size_t row = static_cast<std::size_t>(map.width) * 4;
  for (int c = 0; c < map.cells; ++c) {
    ASSERT_TRUE(cells->decode(c, cell.data(), stream)) << c;
    for (int y = 0; y < map.height; ++y)
      ASSERT_EQ(0, std::memcmp(&cell[y * row], map.pixel(c * map.width, y), row))
          << "cell " << c << ", row " << y;
  }
}

TEST_F(Loaded, PicturesWithAlphaKeepTheirOwnAlphaEvenWhereBlack) {
  Assets& A = h->assets;
  long opaqueBlack = 0;
  for (const AssetEntry& e : kAssetCatalogue) {
    if (e.format != AssetFormat::Png || !e.alpha || !AssetImageSlot(A, e)) continue;
    const plat::Image& img = **AssetImageSlot(A, e);
    const plat::Embedded::Entry* f = EmbeddedArt().find(e.name);
    plat::Decoded d;
    ASSERT_TRUE(plat::DecodePicture(f->data, f->size, d));
    for (std::size_t i = 0; i < d.rgba.size(); i += 4) {
      ASSERT_EQ(img.rgba[i + 3], d.rgba[i + 3]) << e.name;
      if (d.rgba[i] == 0 && d.rgba[i + 1] == 0 && d.rgba[i + 2] == 0 && d.rgba[i + 3] != 0)
        ++opaqueBlack;
    }
  }
  EXPECT_GT(opaqueBlack, 0) << "some picture with alpha has black pixels that stay visible";
}

TEST_F(Loaded, ChannelsAreSetUpAsAtStartUp) {
  Assets& A = h->assets;
  EXPECT_EQ(A.Chan[0], nullptr);
  for (int c = 13; c < 16; ++c) EXPECT_EQ(A.Chan[c], nullptr) << c;
  const plat::Sound* cued[13] = {nullptr,    A.ChugSnd, A.ChugSnd, A.ChugSnd, A.ChugSnd,
                                 A.CrashSnd, A.BellSnd, A.WhisSnd, nullptr,   A.RainSnd,
                                 A.DONKSnd,  A.CoalSnd, nullptr};
  const float volume[13] = {0, 1, 1, 1, 1, 1, 1, 0.975f, 1, 1, 1, 2.0f, 2.8f};
  for (int c = 1; c <= 12; ++c) {
    SCOPED_TRACE(c);
    ASSERT_NE(A.Chan[c], nullptr);
    const plat::ChannelInfo i = h->mixer.info(A.Chan[c]);
    EXPECT_EQ(i.sound, cued[c]);
    if (cued[c]) {
      EXPECT_TRUE(i.paused);
    }
    EXPECT_FALSE(h->mixer.channelPlaying(A.Chan[c]));
    EXPECT_FLOAT_EQ(i.volume, volume[c]);
  }
  EXPECT_NE(A.CarBang, nullptr);
  // The loop flags of the table.
  EXPECT_TRUE(A.ChugSnd->loop);
  EXPECT_FALSE(A.CrashSnd->loop);
  EXPECT_FALSE(A.BellSnd->loop);
  EXPECT_TRUE(A.WhisSnd->loop);
  EXPECT_TRUE(A.RainSnd->loop);
  EXPECT_TRUE(A.DONKSnd->loop);
  EXPECT_TRUE(A.CoalSnd->loop);
  EXPECT_FALSE(A.CarBang->loop);
}

TEST_F(Loaded, StartUpAlsoMakesTheFontsAndThePicturesTheFirstPlayDrawsInto) {
  const Assets& A = h->assets;
  ASSERT_NE(A.font14, nullptr);
  EXPECT_EQ(A.font32->pixelSize, 33);
  ASSERT_NE(A.LANTRN, nullptr);
  EXPECT_EQ(A.LANTRN->width, 32);
  ASSERT_NE(A.BEGEND, nullptr);
  EXPECT_EQ(A.BEGEND->width, 720);
}

TEST(Fonts, LoadAtThreeSizesOrNotAtAll) {
  Harness h;
  LoadFonts(h.assets);
  ASSERT_NE(h.assets.font14, nullptr);
  ASSERT_NE(h.assets.font20, nullptr);
  ASSERT_NE(h.assets.font32, nullptr);
  EXPECT_EQ(h.assets.font14->pixelSize, 16);
  EXPECT_EQ(h.assets.font20->pixelSize, 22);
  EXPECT_EQ(h.assets.font32->pixelSize, 33);

  Harness missing;
  LoadFonts(missing.assets, "/nonexistent/Arial Bold.ttf");
  EXPECT_EQ(missing.assets.font14, nullptr);
  EXPECT_EQ(missing.assets.font20, nullptr);
  EXPECT_EQ(missing.assets.font32, nullptr);
}

// ---- decoding on threads from the first moment ----

namespace {

// With no thread of its own (none could start) the decoding is done on the main thread.
TEST(Decoding, PicturesGetTheirPixelsWhenPlayStartsAndTheMapNeverWhole) {
  for (const unsigned threads : {2u, 0u}) {
    SCOPED_TRACE(threads);
    Harness h;
    RegisterEmbeddedAssets(h.embedded);
    AssetDecoding decoding(h.embedded, threads);
    StartUp(h.g, h.g.sys, h.assets, h.loader, decoding);
    Assets& A = h.assets;
    // At start-up every picture is in its slot at its size with its handle, still without pixels;
    // the sounds are in and their channels cued.
    int n = 0;
    for (const AssetEntry& e : kAssetCatalogue) {
      if (!e.isPicture() || !AssetImageSlot(A, e)) continue;
      SCOPED_TRACE(e.name);
      const plat::Image* img = *AssetImageSlot(A, e);
      ASSERT_NE(img, nullptr);
      EXPECT_EQ(img->width, e.cellWidth());
      EXPECT_EQ(img->cells, e.cells);
      EXPECT_EQ(img->flags, e.flags);
      EXPECT_FLOAT_EQ(img->handleY, e.handleY);
      EXPECT_TRUE(img->rgba.empty());
      ++n;
    }
    EXPECT_EQ(n, 72);
    EXPECT_EQ(h.mixer.info(A.Chan[9]).sound, A.RainSnd);
    ASSERT_NE(A.RainSnd, nullptr);
    EXPECT_EQ(A.RainSnd->frames(), 480000);

    AwaitPictures(h.assets);
    AwaitPictures(h.assets);  // once is all
    plat::ImageLoader direct(h.embedded);
    for (const AssetEntry& e : kAssetCatalogue) {
      if (!e.isPicture() || !AssetImageSlot(A, e)) continue;
      SCOPED_TRACE(e.name);
      const plat::Image& img = **AssetImageSlot(A, e);
      if (DecodedWhenDrawn(e)) {
        EXPECT_EQ(e.slot, AssetSlot::BKTK);
        EXPECT_TRUE(img.rgba.empty()) << "decoded into the GPU when drawn, never whole here";
        EXPECT_TRUE(plat::LoadPixels(img));
        continue;
      }
      const auto want =
          e.cells > 1 ? direct.loadAnimImage(e.name, e.cellWidth(), e.height, 0, e.cells, e.flags)
                      : direct.loadImage(e.name, e.flags);
      ASSERT_NE(want, nullptr);
      EXPECT_TRUE(img.rgba == want->rgba);
    }
  }
}

// Decodes every picture, then lets go of them all; says how many bytes were held and how many of
// them went back to the system, and is 0 when all but the pages at their edges did.
int DecodeAndLetGo() {
  std::size_t held = 0, givenBack = 0;
  {
    Harness h;
    RegisterEmbeddedAssets(h.embedded);
    {
      AssetDecoding decoding(h.embedded, 2);
      StartUp(h.g, h.g.sys, h.assets, h.loader, decoding);
      AwaitPictures(h.assets);
    }  // its threads have ended, so nothing else runs while the memory is measured
    for (const auto& img : h.assets.images) held += img->rgba.size();
    const std::size_t before = UnreclaimableBytes();
    for (const auto& img : h.assets.images) plat::DropPixels(*img);
    const std::size_t after = UnreclaimableBytes();
    givenBack = before > after ? before - after : 0;
  }
  std::fprintf(stderr, "held %zu bytes, gave back %zu\n", held, givenBack);
  // The pages at each picture's edges, which it shares with other blocks, stay.
  return held > (std::size_t{20} << 20) && givenBack > held - (std::size_t{2} << 20) ? 0 : 1;
}

// A decoded picture let go of gives its memory back to the system at once, not to a heap that
// keeps it for good.
// Measured in a process of its own, where nothing else runs meanwhile.
TEST(Decoding, PicturesLetGoOfGiveTheirMemoryBack) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's heap keeps what is freed and marks it in memory of its own";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(DecodeAndLetGo()), testing::ExitedWithCode(0), "held");
}

// A file that does not decode, or not to its catalogue size, ends start-up (a sound) or the start
// of play (a picture) with an error naming it, thrown on the main thread.
TEST(Decoding, AFileThatDoesNotDecodeIsNamedInTheError) {
  plat::Embedded all;
  RegisterEmbeddedAssets(all);
  const plat::Embedded::Entry* banner = all.find("Grafix/HighScore.png");  // 207 x 38
  const plat::Embedded::Entry* tunnel = all.find("Grafix/Backgrds/TUNN0.jpg");
  const plat::Embedded::Entry* map = all.find("Grafix/Backgrds/BkTk60.jpg");
  const std::uint8_t junk[64] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3};
  const std::uint8_t junkJpeg[64] = {0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 1, 2, 3};
  const struct {
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
    const char* says;
  } cases[] = {
      {"Grafix/Crash.ogg", junk, sizeof junk, "missing or damaged"},
      {"Grafix/DataBarX.png", junk, sizeof junk, "missing or damaged"},
      {"Grafix/Stop.png", banner->data, banner->size, "not the size"},
      // The map, decoded only when drawn, is checked all the same.
      {"Grafix/Backgrds/BkTk60.jpg", junkJpeg, sizeof junkJpeg, "missing or damaged"},
      {"Grafix/Backgrds/BkTk60.jpg", tunnel->data, tunnel->size, "missing or damaged"},
      // Cut short: libjpeg fills the rest with grey and calls it a warning.
      {"Grafix/Backgrds/BkTk60.jpg", map->data, map->size / 2, "missing or damaged"},
      {"Grafix/Backgrds/TUNN0.jpg", tunnel->data, tunnel->size / 2, "missing or damaged"},
  };
  for (const auto& c : cases)
    for (const unsigned threads : {2u, 0u}) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(threads) + " threads");
      Harness h;
      h.embedded.registerEmbedded(c.name, c.data, c.size);
      RegisterEmbeddedAssets(h.embedded);  // the rest; the name taken keeps the bad file
      AssetDecoding decoding(h.embedded, threads);
      try {
        StartUp(h.g, h.g.sys, h.assets, h.loader, decoding);
        AwaitPictures(h.assets);
        ADD_FAILURE() << "no error";
      } catch (const plat::RuntimeError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(c.name), std::string::npos) << what;
        EXPECT_NE(what.find(c.says), std::string::npos) << what;
      }
    }
}

}  // namespace
