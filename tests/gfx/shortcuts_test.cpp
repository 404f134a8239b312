// The renderer's shortcuts (opaque pictures drawn without alpha test or blending, draws that change
// nothing left out) give the pixels of each blend mode drawn its own way; the vertex stream keeps
// every batch when it wraps round.
#include <string>

#include "tests/gfx/gl_fixture.h"

namespace gfxtest {
namespace {

using plat::Blend;
namespace IF = plat::ImageFlags;

// A w x h picture whose texel (x, y) is f(x, y) as RGBA.
template <typename F>
std::unique_ptr<plat::Image> Picture(int w, int h, int flags, F f) {
  auto img = Solid(w, h, {{0, 0, 0, 0}}, flags);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::array<int, 4> c = f(x, y);
      for (int k = 0; k < 4; ++k) img->pixel(x, y)[k] = static_cast<std::uint8_t>(c[k]);
    }
  return img;
}

class Shortcuts : public GL {
 protected:
  // Every pixel with its alpha, after `scene` is drawn by `gfx` over a background of varied
  // colours.
  template <typename S>
  std::vector<std::uint8_t> DrawOn(plat::GLGraphics& gfx, S scene) {
    Open(gfx);
    gfx.setViewport(0, 0, W, H);
    gfx.setRotation(0);
    gfx.setScale(1, 1);
    gfx.setBlend(Blend::Solid);
    gfx.setColor(255, 255, 255);
    gfx.drawImage(backdrop.get(), 0, 0);
    scene(gfx);
    gfx.finish();
    auto px = gfx.readPixels(0, 0, W, H);
    Open(GL::gfx);
    return px;
  }
  // The same drawn with the renderer's shortcuts or without.
  template <typename S>
  std::vector<std::uint8_t> Draw(bool shortcuts, S scene) {
    return DrawOn(shortcuts ? gfx : plain, scene);
  }

  plat::GLGraphics plain{Unpaced({.shortcuts = false})};

  std::unique_ptr<plat::Image> backdrop = Picture(W, H, 0, [](int x, int y) {
    return std::array<int, 4>{x * 2 + 40, y * 3 + 20, (x * y) % 200 + 30, 255};
  });
};

int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); i += 4)
    n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
  return n;
}

TEST_F(Shortcuts, EveryBlendModeAlphaAndKindOfPictureDrawsAsWithout) {
  // Opaque, nearly opaque, half transparent in steps through 0, 127, 128 and 255, wholly clear,
  // and an opaque mipmapped picture drawn small and turned.
  auto opaque = Picture(6, 6, IF::Filtered, [](int x, int y) {
    return std::array<int, 4>{40 * x, 200 - 30 * y, 90, 255};
  });
  auto nearly = Picture(6, 6, IF::Filtered, [](int x, int y) {
    return std::array<int, 4>{90, 40 * x, 30 * y, 254};
  });
  auto mixed = Picture(6, 6, 0, [](int x, int y) {
    const int steps[6] = {0, 1, 127, 128, 254, 255};
    return std::array<int, 4>{250, 30 * y, 60, steps[(x + y) % 6]};
  });
  auto clear = Picture(6, 6, IF::Filtered, [](int x, int y) {
    return std::array<int, 4>{200, 200, 10 * x, 0};
  });
  auto turned = Picture(32, 32, IF::Filtered | IF::Mipmapped, [](int x, int y) {
    return std::array<int, 4>{(x + y) % 2 ? 255 : 20, 8 * x, 8 * y, 255};
  });
  const plat::Image* pictures[5] = {opaque.get(), nearly.get(), mixed.get(), clear.get(),
                                    turned.get()};
  const Blend blends[4] = {Blend::Mask, Blend::Solid, Blend::Alpha, Blend::Light};
  const float alphas[7] = {0, 0.3f, 0.49f, 0.5f, 0.75f, 0.95f, 1};

  // One 6 x 6 cell of the screen for each case: 16 across, 10 down.
  const auto scene = [&](plat::GLGraphics& gfx) {
    int cell = 0;
    for (const plat::Image* pic : pictures)
      for (Blend b : blends)
        for (float a : alphas) {
          const float x = static_cast<float>(cell % 16 * 6);
          const float y = static_cast<float>(cell / 16 * 6);
          ++cell;
          gfx.setBlend(b);
          gfx.setAlpha(a);
          gfx.setColor(230, 180, 250);
          if (pic == turned.get()) {
            gfx.setScale(0.18f, 0.18f);
            gfx.setRotation(20);
          }
          gfx.drawImage(pic, x, y);
          gfx.setScale(1, 1);
          gfx.setRotation(0);
        }
  };
  const auto with = Draw(true, scene), without = Draw(false, scene);
  EXPECT_EQ(Differing(with, without), 0);
  // The scene is no blank: most cells changed the background.
  EXPECT_GT(Differing(with, Draw(true, [](plat::GLGraphics&) {})), 1500);
}

TEST_F(Shortcuts, ShapesAndTextAtEveryAlphaDrawAsWithout) {
  const auto scene = [&](plat::GLGraphics& gfx) {
    const Blend blends[4] = {Blend::Mask, Blend::Solid, Blend::Alpha, Blend::Light};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k <= 4; ++k) {
        gfx.setBlend(blends[i]);
        gfx.setAlpha(k / 4.0f);
        gfx.setColor(60 * k, 250 - 40 * i, 120);
        const float x = 4.0f + 18 * k, y = 2.0f + 15 * i;
        gfx.drawRect(x, y, 6, 5);
        gfx.drawOval(x + 7, y, 6, 5);
        gfx.setLineWidth(2);
        gfx.drawLine(x, y + 7, x + 14, y + 12);
        gfx.drawText("H", x + 8, y + 5);
      }
  };
  EXPECT_EQ(Differing(Draw(true, scene), Draw(false, scene)), 0);
}

TEST_F(Shortcuts, FaintDrawsAndDrawsOutsideTheViewportDrawAsWithoutAndAreLeftOut) {
  // Strongest texel 255, 128 and 40; drawing alphas just below and above where a draw can first
  // move a channel (a x strongest texel = 0.45) or pass the alpha test (a x strongest = 127.5).
  const auto ramp = [](int top) {
    return Picture(6, 6, IF::Filtered, [top](int x, int y) {
      return std::array<int, 4>{250, 40 * x, 30 * y, (x + y) % 3 ? top : top / 3};
    });
  };
  auto full = ramp(255), half = ramp(128), faint = ramp(40);
  struct Case {
    const plat::Image* pic;
    Blend blend;
    float alpha;
  };
  const Case faintCases[] = {
      {full.get(), Blend::Alpha, 0.0017f}, {half.get(), Blend::Alpha, 0.0034f},
      {faint.get(), Blend::Alpha, 0.011f}, {full.get(), Blend::Light, 0.0017f},
      {faint.get(), Blend::Light, 0.011f}, {half.get(), Blend::Mask, 0.99f},
      {faint.get(), Blend::Mask, 1},
  };
  const Case drawnCases[] = {
      {full.get(), Blend::Alpha, 0.0019f},  {half.get(), Blend::Alpha, 0.0037f},
      {faint.get(), Blend::Alpha, 0.0118f}, {full.get(), Blend::Light, 0.0019f},
      {faint.get(), Blend::Light, 0.012f},  {full.get(), Blend::Alpha, 0.004f},
      {half.get(), Blend::Light, 0.02f},    {half.get(), Blend::Mask, 1},
      {full.get(), Blend::Mask, 0.51f},
  };
  const auto draw = [&](plat::GLGraphics& gfx, const auto& cases, float y) {
    float x = 1;
    for (const Case& c : cases) {
      gfx.setBlend(c.blend);
      gfx.setAlpha(c.alpha);
      gfx.setColor(255, 255, 255);
      gfx.drawImage(c.pic, x, y);
      x += 8;
    }
  };
  // The viewport 20..70 x 14..44; a picture turned about its centre and scaled up (half its
  // extent about 8.2 pixels), set just outside each edge and just over it.
  auto turned = ramp(255);
  turned->handleX = turned->handleY = 3;
  const auto around = [&](plat::GLGraphics& gfx, float gap) {
    gfx.setViewport(20, 14, 50, 30);
    gfx.setBlend(Blend::Alpha);
    gfx.setAlpha(0.8f);
    gfx.setRotation(30);
    gfx.setScale(2, 2);
    const float reach = 8.2f + gap;
    const float xs[4] = {20 - reach, 70 + reach, 45, 45}, ys[4] = {29, 29, 14 - reach, 44 + reach};
    for (int i = 0; i < 4; ++i) gfx.drawImage(turned.get(), xs[i], ys[i]);
    gfx.setRotation(0);
    gfx.setScale(1, 1);
    gfx.setViewport(0, 0, W, H);
  };

  const auto none = [](plat::GLGraphics&) {};
  const auto leftOut = [&](auto scene) {
    Draw(true, none);
    const long before = counts.batches;
    Draw(true, scene);
    return counts.batches == before + 1;  // the backdrop alone
  };
  const auto both = [&](plat::GLGraphics& gfx) {
    draw(gfx, faintCases, 2);
    draw(gfx, drawnCases, 20);
    around(gfx, 1.5f);
    around(gfx, -2);
  };
  EXPECT_EQ(Differing(Draw(true, both), Draw(false, both)), 0);
  EXPECT_TRUE(leftOut([&](plat::GLGraphics& gfx) { draw(gfx, faintCases, 2); }));
  EXPECT_TRUE(leftOut([&](plat::GLGraphics& gfx) { around(gfx, 1.5f); }));
  EXPECT_FALSE(leftOut([&](plat::GLGraphics& gfx) { around(gfx, -2); }));
  // Each faint case changes no pixel drawn its own way; no case past the bound is left out.
  EXPECT_EQ(Differing(Draw(false, [&](plat::GLGraphics& gfx) { draw(gfx, faintCases, 2); }),
                      Draw(true, none)),
            0);
  for (const Case& c : drawnCases)
    EXPECT_FALSE(leftOut([&](plat::GLGraphics& gfx) { draw(gfx, std::array<Case, 1>{c}, 20); }))
        << "alpha " << c.alpha;
  EXPECT_GT(Differing(Draw(true, both), Draw(true, none)), 100);
}

// A picture wider and taller than a texture may be goes up in tiles whose last ones are narrower
// than their layers; filtered or mipmapped, its edges sample the rest of those layers too.
TEST_F(Shortcuts, FilteredPicturesInTilesDrawAsWithoutAtTheirEdges) {
  plat::GLGraphics tiled{Unpaced({.textureLimit = 8})};
  plat::GLGraphics tiledPlain{Unpaced({.shortcuts = false, .textureLimit = 8})};
  const int flags[2] = {IF::Filtered, IF::Mipmapped};
  std::unique_ptr<plat::Image> pics[2];
  for (int i = 0; i < 2; ++i)
    pics[i] = Picture(11, 11, flags[i], [](int x, int y) {
      return std::array<int, 4>{200, 20 * x, 20 * y, 255};
    });
  // Mask and Alpha at alpha 1 at a fraction of a pixel, scaled up and scaled down.
  const auto scene = [&](plat::GLGraphics& gfx) {
    const Blend blends[2] = {Blend::Mask, Blend::Alpha};
    const float scales[3] = {1, 2.5f, 0.4f};
    for (int b = 0; b < 2; ++b)
      for (int k = 0; k < 3; ++k) {
        gfx.setBlend(blends[b]);
        gfx.setAlpha(1);
        gfx.setColor(255, 255, 255);
        gfx.setScale(scales[k], scales[k]);
        gfx.drawImage(pics[k == 2].get(), 3.3f + 46 * b, 2.4f + 14 * k + (k == 2) * 18);
      }
    gfx.setScale(1, 1);
  };
  const auto with = DrawOn(tiled, scene), without = DrawOn(tiledPlain, scene);
  EXPECT_EQ(Differing(with, without), 0);
}

TEST_F(Shortcuts, BatchesKeepTheirVerticesWhenTheStreamWrapsRound) {
  // Two pictures in turn make a batch of six vertices each; a few thousand of them pass the end
  // of the stream buffer more than once within one frame.
  auto red = Solid(1, 1, {{255, 0, 0, 255}}), blue = Solid(1, 1, {{0, 0, 255, 255}});
  background(0, 0, 0);
  gfx.setBlend(Blend::Solid);
  gfx.setColor(255, 255, 255);
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 0; i < W * H; ++i)
      gfx.drawImage((i + i / W) % 2 ? red.get() : blue.get(), static_cast<float>(i % W),
                    static_cast<float>(i / W));
  const auto px = gfx.readPixels(0, 0, W, H);
  int wrong = 0;
  for (int i = 0; i < W * H; ++i) {
    const bool isRed = (i + i / W) % 2 != 0;
    wrong += px[i * 4] != (isRed ? 255 : 0) || px[i * 4 + 2] != (isRed ? 0 : 255);
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace gfxtest
