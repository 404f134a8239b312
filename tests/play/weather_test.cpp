#include <vector>

#include "platform/random.h"
#include "play_fixture.h"

namespace {

// The zones z with zones[z] > 0, which must form one run; returns {first, last, value}.
struct Stretch {
  int first = -1, last = -1, value = 0;
};
Stretch StretchOf(const Table<byte, 128>& zones) {
  Stretch s;
  for (int z = 0; z < 128; ++z) {
    if (zones[z] == 0) continue;
    if (s.first < 0) {
      s.first = z;
      s.value = zones[z];
    }
    EXPECT_EQ(s.last < 0 || s.last == z - 1, true) << "gap before zone " << z;
    EXPECT_EQ(zones[z], s.value) << "zone " << z;
    s.last = z;
  }
  return s;
}

}  // namespace

TEST(Weather, SnowAndRainStretchesOnOppositeSides) {
  PlayFixture p;
  Game& g = p.g;
  for (std::int32_t ms = 0; ms < 300; ++ms) {
    SCOPED_TRACE(ms);
    p.clock.set(ms * 7919);
    Weather(g);
    const Stretch rain = StretchOf(g.YRMX), snow = StretchOf(g.YSMX);
    ASSERT_GE(rain.first, 1);
    ASSERT_GE(snow.first, 1);
    // Bounds are exclusive: a drawn length of 24..32 covers 23..31 zones.
    EXPECT_GE(rain.last - rain.first + 1, 23);
    EXPECT_LE(rain.last - rain.first + 1, 31);
    EXPECT_GE(snow.last - snow.first + 1, 23);
    EXPECT_LE(snow.last - snow.first + 1, 31);
    EXPECT_LE(rain.last, 119);
    EXPECT_LE(snow.last, 119);
    EXPECT_GE(rain.value, 32);
    EXPECT_LE(rain.value, 76);
    EXPECT_GE(snow.value, 36);
    EXPECT_LE(snow.value, 88);
    // Rain start rs = first - 1 and length rl = last - first + 2 decide the side of the snow.
    const int rs = rain.first - 1, rl = rain.last - rain.first + 2;
    if (rs + rl / 2 < 60)
      EXPECT_GT(snow.first, rain.last);
    else
      EXPECT_LT(snow.last, rain.first);
  }
}

TEST(Weather, RainCentredOnZone60PutsTheSnowWest) {
  // Find a clock reading whose first two draws give rs + rl / 2 = 60.
  std::int32_t seed = -1;
  for (std::int32_t ms = 0; ms < 100000 && seed < 0; ++ms) {
    plat::Random r(ms);
    const int rl = r.rand(24, 32);
    const int rs = r.rand(0, 120 - rl);
    if (rs + rl / 2 == 60) seed = ms;
  }
  ASSERT_GE(seed, 0);
  PlayFixture p;
  p.clock.set(seed);
  Weather(p.g);
  const Stretch rain = StretchOf(p.g.YRMX), snow = StretchOf(p.g.YSMX);
  EXPECT_EQ(rain.first - 1 + (rain.last - rain.first + 2) / 2, 60);
  EXPECT_LT(snow.last, rain.first);
}

TEST(WeatherCells, RampsUpAndDownInsideTheStretch) {
  PlayFixture p;
  Game& g = p.g;
  for (int z = 10; z <= 40; ++z) g.YSMX[z] = 64;
  for (int z = 50; z <= 57; ++z) g.YRMX[z] = 50;
  WeatherCells(g);
  EXPECT_EQ(g.XSNL, 10);
  EXPECT_EQ(g.XSNR, 40);
  EXPECT_EQ(g.XRAL, 50);
  EXPECT_EQ(g.XRAR, 57);
  struct Case {
    int cell, snow;
  } cases[] = {
      {319, 0},  {320, 0},   {351, 0},  // the first zone stays clear
      {352, 0},  {353, 0},   {354, 1},   {416, 32},  {479, 63}, {480, 64},
      {800, 64}, {1152, 64}, {1153, 63}, {1216, 32}, {1279, 0},  // falling to the last zone
      {1280, 0}, {1311, 0},  {1312, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(g.YSNOW[c.cell], c.snow) << "cell " << c.cell;

  // A stretch of 8 zones: the ramps overlap and the falling one wins.
  EXPECT_EQ(g.YRAIN[1650], 7);   // 50 x 18 / 128, truncated
  EXPECT_EQ(g.YRAIN[1700], 48);  // 50 x 124 / 128, not the rising 26
  EXPECT_EQ(g.YRAIN[1824], 0);
  for (int i = 3840; i < 4096; ++i) ASSERT_EQ(g.YSNOW[i], 0);
}

TEST(WeatherCells, StretchesAtTheEndsOfTheLine) {
  PlayFixture p;
  Game& g = p.g;
  for (int z = 1; z <= 24; ++z) g.YSMX[z] = 40;    // zone 1 onward
  for (int z = 95; z <= 119; ++z) g.YRMX[z] = 60;  // up to the last zone
  WeatherCells(g);
  EXPECT_EQ(g.XSNL, 1);
  EXPECT_EQ(g.XSNR, 24);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(g.YSNOW[i], 0) << i;
  EXPECT_EQ(g.YSNOW[64 + 64], 20);
  EXPECT_EQ(g.YSNOW[32 * 10], 40);

  // The last zone is found although no zone follows it on the line.
  EXPECT_EQ(g.XRAL, 95);
  EXPECT_EQ(g.XRAR, 119);
  EXPECT_EQ(g.YRAIN[32 * 100], 60);
  EXPECT_EQ(g.YRAIN[32 * 119], 0);
}

TEST(WeatherCells, NewWeatherBuildsNewCells) {
  PlayFixture p;
  Game& g = p.g;
  p.clock.set(4242);
  Weather(g);
  WeatherCells(g);
  const Stretch snow = StretchOf(g.YSMX);
  EXPECT_EQ(g.XSNL, snow.first);
  EXPECT_EQ(g.XSNR, snow.last);
  const int mid = 16 * (snow.first + snow.last);
  EXPECT_EQ(g.YSNOW[mid], snow.value);
  EXPECT_EQ(g.YSNOW[32 * snow.first - 1], 0);
}
