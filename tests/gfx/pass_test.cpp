// The choice of pass for a draw, case by case at the bounds where it changes: the pass each blend
// mode takes, the opaque shortcut, draws too faint to change a pixel, quads outside the viewport,
// the texels of narrow last tiles and of paged pictures.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/sdl/gl_pass.h"

namespace {

using plat::Blend;
using plat::Pass;
using plat::TexelReach;
namespace IF = plat::ImageFlags;

const char* Name(std::optional<Pass> p) {
  if (!p) return "none";
  switch (*p) {
    case Pass::Opaque:
      return "Opaque";
    case Pass::Masked:
      return "Masked";
    case Pass::Over:
      return "Over";
    case Pass::Add:
      return "Add";
  }
  return "?";
}

TEST(ChoosePass, EachBlendModeAlphaAndKindOfTexels) {
  const TexelReach opaque{true, 255}, mixed{false, 255}, half{false, 128}, under{false, 127},
      faint{false, 40};
  const std::nullopt_t none = std::nullopt;
  const struct {
    Blend blend;
    float alpha;
    TexelReach texels;
    bool shortcuts;
    std::optional<Pass> pass;
  } cases[] = {
      // Solid writes whatever the alpha.
      {Blend::Solid, 0, mixed, true, Pass::Opaque},
      {Blend::Solid, -1, faint, true, Pass::Opaque},
      // Mask: opaque texels at alpha 0.5 or more need no alpha test; a fragment must reach 127.5.
      {Blend::Mask, 0.5f, opaque, true, Pass::Opaque},
      {Blend::Mask, 1, opaque, true, Pass::Opaque},
      {Blend::Mask, 0.49f, opaque, true, none},
      {Blend::Mask, 0.5f, mixed, true, Pass::Masked},
      {Blend::Mask, 1, half, true, Pass::Masked},
      {Blend::Mask, 1, under, true, none},
      {Blend::Mask, 0.99f, half, true, none},
      // Alpha: opaque texels at alpha 1 cover what is under them; a fragment must move a channel.
      {Blend::Alpha, 1, opaque, true, Pass::Opaque},
      {Blend::Alpha, 0.99f, opaque, true, Pass::Over},
      {Blend::Alpha, 1, mixed, true, Pass::Over},
      {Blend::Alpha, 0.0019f, opaque, true, Pass::Over},
      {Blend::Alpha, 0.0017f, opaque, true, none},
      {Blend::Alpha, 0.0118f, faint, true, Pass::Over},
      {Blend::Alpha, 0.011f, faint, true, none},
      {Blend::Alpha, 0, opaque, true, none},
      // Light adds, opaque or not.
      {Blend::Light, 1, opaque, true, Pass::Add},
      {Blend::Light, 0.0019f, opaque, true, Pass::Add},
      {Blend::Light, 0.0017f, opaque, true, none},
      {Blend::Light, 0.011f, faint, true, none},
      {Blend::Light, 0.012f, faint, true, Pass::Add},
      // Without shortcuts each blend mode takes its own pass, also where it changes nothing.
      {Blend::Mask, 1, opaque, false, Pass::Masked},
      {Blend::Mask, 0, opaque, false, Pass::Masked},
      {Blend::Alpha, 1, opaque, false, Pass::Over},
      {Blend::Alpha, 0, faint, false, Pass::Over},
      {Blend::Light, 0, opaque, false, Pass::Add},
      {Blend::Solid, 0, faint, false, Pass::Opaque},
  };
  for (const auto& c : cases) {
    const std::optional<Pass> got = plat::ChoosePass(c.blend, c.alpha, c.texels, c.shortcuts);
    EXPECT_EQ(got, c.pass) << "blend " << static_cast<int>(c.blend) << ", alpha " << c.alpha
                           << ", texels " << c.texels.opaque << "/" << c.texels.maxAlpha
                           << (c.shortcuts ? "" : ", no shortcuts") << ": " << Name(got) << " for "
                           << Name(c.pass);
  }
}

TEST(Outside, QuadsBeyondTheViewportWithAPixelToSpare) {
  const plat::PixelBox clip{20, 14, 70, 44};
  const struct {
    float x0, y0, x1, y1;
    bool shortcuts, outside;
  } cases[] = {
      {10, 20, 18.9f, 30, true, true},    // left
      {10, 20, 19, 30, true, false},      // reaches the spare pixel
      {71.1f, 20, 80, 30, true, true},    // right
      {71, 20, 80, 30, true, false},      // reaches it
      {30, 2, 40, 12.9f, true, true},     // above
      {30, 2, 40, 13, true, false},       // reaches it
      {30, 45.1f, 40, 50, true, true},    // below
      {30, 45, 40, 50, true, false},      // reaches it
      {30, 20, 40, 30, true, false},      // inside
      {0, 0, 100, 100, true, false},      // over it all
      {10, 20, 18.9f, 30, false, false},  // without shortcuts nothing is left out
  };
  for (const auto& c : cases) {
    const float xs[4] = {c.x0, c.x1, c.x1, c.x0}, ys[4] = {c.y0, c.y0, c.y1, c.y1};
    EXPECT_EQ(plat::Outside(xs, ys, clip, c.shortcuts), c.outside)
        << c.x0 << "," << c.y0 << " .. " << c.x1 << "," << c.y1;
  }
  // A turned quad counts by the box round its corners.
  const float xs[4] = {15, 18.5f, 15, 11.5f}, ys[4] = {10, 13.5f, 17, 13.5f};
  EXPECT_TRUE(plat::Outside(xs, ys, clip, true));
  const float near[4] = {15, 19.5f, 15, 10.5f};
  EXPECT_FALSE(plat::Outside(near, ys, clip, true));
}

TEST(DrawnReach, NarrowLastTilesAndPagedPictures) {
  const TexelReach counted{false, 90}, opaque{true, 255}, mixed{false, 255};
  const struct {
    bool paged;
    TexelReach counted;
    int flags, width, height, tileW, tileH;
    TexelReach reach;
  } cases[] = {
      // Filtered or mipmapped with a last tile narrower than its layer: any alpha.
      {false, opaque, IF::Filtered, 11, 8, 8, 8, mixed},
      {false, opaque, IF::Mipmapped, 8, 20, 8, 16, mixed},
      {false, counted, IF::Filtered | IF::Masked, 20, 20, 16, 16, mixed},
      // Tiles that fit exactly, one tile, or sampled nearest: as counted.
      {false, counted, IF::Filtered | IF::Mipmapped, 16, 24, 8, 8, counted},
      {false, counted, IF::Filtered, 11, 9, 11, 9, counted},
      {false, opaque, 0, 11, 9, 8, 8, opaque},
      {false, counted, IF::Masked, 11, 9, 8, 8, counted},
      // Paged: an unmasked JPEG, opaque throughout.
      {true, counted, IF::Filtered, 16, 16, 16, 16, opaque},
      {true, mixed, 0, 16, 16, 16, 16, opaque},
  };
  for (const auto& c : cases) {
    const TexelReach r =
        plat::DrawnReach(c.paged, c.counted, c.flags, c.width, c.height, c.tileW, c.tileH);
    EXPECT_EQ(r.opaque, c.reach.opaque) << c.flags << ": " << c.width << " x " << c.height;
    EXPECT_EQ(r.maxAlpha, c.reach.maxAlpha) << c.flags << ": " << c.width << " x " << c.height;
  }
}

TEST(TexelCensus, CountsOpacityAndTheStrongestAlphaOverBands) {
  const struct {
    std::vector<std::vector<int>> bands;  // alphas
    TexelReach reach;
  } cases[] = {
      {{{255, 255}, {255}}, {true, 255}},
      {{{255, 255}, {254}}, {false, 255}},
      {{{0, 40}, {12}}, {false, 40}},
      {{{0}, {0, 0}}, {false, 0}},
  };
  for (const auto& c : cases) {
    plat::TexelCensus census;
    for (const auto& alphas : c.bands) {
      std::vector<std::uint8_t> rgba;
      for (const int a : alphas) rgba.insert(rgba.end(), {9, 9, 9, static_cast<std::uint8_t>(a)});
      census.add(rgba.data(), alphas.size());
    }
    EXPECT_EQ(census.result().opaque, c.reach.opaque) << c.reach.maxAlpha;
    EXPECT_EQ(census.result().maxAlpha, c.reach.maxAlpha);
  }
}

}  // namespace
