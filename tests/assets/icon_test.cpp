// The desktop icon that is installed with the program: one square picture per size in the
// folders of the hicolor theme, a round badge on a transparent ground.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/image.h"

TEST(Icon, EverySizeIsASquareBadgeOnATransparentGround) {
  for (int n : {48, 64, 128, 256}) {
    const std::string size = std::to_string(n) + "x" + std::to_string(n);
    const std::string path =
        std::string(LK_SOURCE_DIR) + "/desktop/icons/hicolor/" + size + "/apps/larkhaven.png";
    std::ifstream f(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f),
                                          std::istreambuf_iterator<char>()};
    plat::Decoded d;
    ASSERT_TRUE(plat::DecodePicture(bytes.data(), bytes.size(), d)) << path;
    ASSERT_TRUE(d.hasAlpha) << path;
    ASSERT_EQ(d.width, n) << path;
    ASSERT_EQ(d.height, n) << path;
    auto px = [&](int x, int y) { return &d.rgba[(static_cast<std::size_t>(y) * n + x) * 4]; };
    for (int x : {0, n - 1})
      for (int y : {0, n - 1}) EXPECT_EQ(px(x, y)[3], 0) << path << " corner " << x << "," << y;
    // The badge fills the middle: opaque, and painted with more than a few flat colours.
    std::set<std::uint32_t> colours;
    for (int y = n / 4; y < 3 * n / 4; ++y)
      for (int x = n / 4; x < 3 * n / 4; ++x) {
        ASSERT_EQ(px(x, y)[3], 255) << path << " at " << x << "," << y;
        colours.insert(px(x, y)[0] << 16 | px(x, y)[1] << 8 | px(x, y)[2]);
      }
    EXPECT_GT(colours.size(), 20u) << path;
  }
}
