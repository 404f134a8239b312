/*
 * Checks the asset catalogue table against fixed expectations. Every entry must sit under
 * "Grafix/", appear once, and the per-format counts must hold. FindAsset must match names exactly,
 * so case, a trailing space or an empty name give null. Picture strips must split into equal whole
 * cells, and each play file must map to its own slot in an Assets object, with four pictures
 * having none. Sounds must carry their set channel, loop flag and length.
 */
#include "assets/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "assets/assets.h"
#include "tests/support/blank_assets.h"

TEST(Catalogue, HoldsTheEightyFourFilesOnce) {
  std::set<std::string> names;
  int rgbaPng = 0, rgbPng = 0, jpeg = 0, ogg = 0, wav = 0;
  for (const AssetEntry& e : kAssetCatalogue) {
    const std::string name = e.name;
    // rfind starting at position 0 can only match there, so this tests that the name begins with
    // the prefix.
    EXPECT_EQ(name.rfind("Grafix/", 0), 0u) << name;
    EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    switch (e.format) {
      case AssetFormat::Png:
        (e.alpha ? rgbaPng : rgbPng)++;
        break;
      case AssetFormat::Jpeg:
        ++jpeg;
        break;
      case AssetFormat::Ogg:
        ++ogg;
        break;
      case AssetFormat::Wav:
        ++wav;
        break;
    }
  }
  EXPECT_EQ(names.size(), 84u);
  EXPECT_EQ(rgbaPng, 63);
  EXPECT_EQ(rgbPng, 3);
  EXPECT_EQ(jpeg, 10);
  EXPECT_EQ(ogg, 6);
  EXPECT_EQ(wav, 2);
}

TEST(Catalogue, FindsOnlyExactNames) {
  ASSERT_NE(FindAsset("Grafix/Backgrds/BkTk60.jpg"), nullptr);
  EXPECT_EQ(FindAsset("Grafix/Backgrds/BkTk60.jpg")->cells, 60);
  EXPECT_EQ(FindAsset("Grafix/backgrds/BkTk60.jpg"), nullptr);
  EXPECT_EQ(FindAsset("grafix/DataBarX.png"), nullptr);
  EXPECT_EQ(FindAsset("Grafix/DataBarX.PNG"), nullptr);
  EXPECT_EQ(FindAsset("Grafix/DataBarX.png "), nullptr);
  EXPECT_EQ(FindAsset(""), nullptr);
}

TEST(Catalogue, StripsDivideIntoWholeCells) {
  for (const AssetEntry& e : kAssetCatalogue) {
    if (!e.isPicture()) continue;
    ASSERT_GE(e.cells, 1) << e.name;
    // A strip whose width is not a multiple of its cell count would leave cells of unequal width.
    EXPECT_EQ(e.width % e.cells, 0) << e.name;
  }
  EXPECT_EQ(FindAsset("Grafix/Triangle.png")->cellWidth(), 64);
  EXPECT_EQ(FindAsset("Grafix/LocoBells.png")->cellWidth(), 32);
  EXPECT_EQ(FindAsset("Grafix/Portals.png")->cellWidth(), 32);
  EXPECT_EQ(FindAsset("Grafix/Backgrds/BkTk60.jpg")->cellWidth(), 512);
}

TEST(Catalogue, EveryPlayFileHasItsOwnSlot) {
  Assets a;
  std::set<const void*> seen;
  int front = 0;
  for (const AssetEntry& e : kAssetCatalogue) {
    // Pictures and sounds come from different slot functions; cast to const void*, both go in one
    // set, so any two entries sharing a slot are caught.
    const void* slot = e.isPicture() ? static_cast<const void*>(AssetImageSlot(a, e))
                                     : static_cast<const void*>(AssetSoundSlot(a, e));
    // Only a picture may lack a slot.
    if (!slot) {
      EXPECT_TRUE(e.isPicture()) << e.name;
      ++front;
      continue;
    }
    EXPECT_TRUE(seen.insert(slot).second) << "shared slot: " << e.name;
  }
  EXPECT_EQ(front, 4);  // the title, engine, controls and help-text panels
  // The table slots the game indexes by car type, loco number or tunnel.
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 10, 20, 30, 40, 41, 42, 70, 71})
    EXPECT_TRUE(seen.count(&a.STOK[i])) << "STOK " << i;
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 20, 22, 30, 32, 40, 41, 42, 70, 71})
    EXPECT_TRUE(seen.count(&a.SIDE[i])) << "SIDE " << i;
  for (int i : {1, 3, 4}) EXPECT_TRUE(seen.count(&a.WHEL[i])) << "WHEL " << i;
  // Wheel slot 2 must stay unfilled by any catalogue entry.
  EXPECT_FALSE(seen.count(&a.WHEL[2]));
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(seen.count(&a.TUNN[i])) << "TUNN " << i;
}

TEST(Catalogue, SoundsHaveTheirChannelsAndLoops) {
  struct Case {
    const char* name;
    int chan;
    bool loop;
    double seconds;
  } cases[] = {
      {"Grafix/Steam200.ogg", 1, true, 2.01},      {"Grafix/Crash.ogg", 5, false, 2.74},
      {"Grafix/BellDingDong.wav", 6, false, 1.49}, {"Grafix/WhsOgg.ogg", 7, true, 2.00},
      {"Grafix/Rain.wav", 9, true, 10.00},         {"Grafix/Metal.ogg", 10, true, 7.80},
      {"Grafix/RockSlide.ogg", 11, true, 0.95},    {"Grafix/Coupling.ogg", 12, false, 0.50}};
  for (const Case& c : cases) {
    const AssetEntry* e = FindAsset(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->chan, c.chan) << c.name;
    EXPECT_EQ(e->loop, c.loop) << c.name;
    // The length rounds to the stated duration.
    EXPECT_NEAR(static_cast<double>(e->frames) / e->rate, c.seconds, 0.005) << c.name;
  }
}
