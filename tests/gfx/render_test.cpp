// The OpenGL drawing layer checked pixel by pixel at the points its semantics pin.
#include <SDL.h>
#include <epoxy/gl.h>

#include <string>
#include <tuple>
#include <utility>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/sdl/gl_context.h"
#include "tests/gfx/gl_fixture.h"
#include "tests/platform_images/encode.h"
#include "tests/support/child_process.h"

namespace gfxtest {
namespace {

using plat::Blend;
namespace IF = plat::ImageFlags;

const Px kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{200, 0, 0}, kGreen{0, 200, 0};

TEST_F(GL, MaskDrawsWherePictureAlphaTimesDrawingAlphaIsAtLeastHalf) {
  const struct {
    int pictureAlpha;
    float drawAlpha;
    bool drawn;
  } cases[] = {{255, 0.5f, true},  {255, 0.49f, false}, {255, 1.0f, true}, {128, 1.0f, true},
               {127, 1.0f, false}, {128, 0.99f, false}, {255, 0.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pictureAlpha << " x " << c.drawAlpha);
    background(200, 0, 0);
    auto img = Solid(4, 4, {{255, 255, 255, c.pictureAlpha}});
    gfx.setBlend(Blend::Mask);
    gfx.setColor(10, 200, 30);
    gfx.setAlpha(c.drawAlpha);
    gfx.drawImage(img.get(), 10, 10);
    // Drawn pixels are written opaque, with no blending into the red below.
    EXPECT_EQ(at(11, 11), c.drawn ? (Px{10, 200, 30}) : kRed);
  }
}

TEST_F(GL, BlendModesAndClamps) {
  const struct {
    const char* name;
    Blend blend;
    int r, g, b;
    float alpha;
    Px expected;
  } cases[] = {
      {"solid ignores alpha", Blend::Solid, 200, 50, 0, 0.5f, {200, 50, 0}},
      {"solid at alpha 0", Blend::Solid, 200, 50, 0, 0.0f, {200, 50, 0}},
      {"mask at half", Blend::Mask, 200, 50, 0, 0.5f, {200, 50, 0}},
      {"alpha is over", Blend::Alpha, 200, 50, 0, 0.5f, {150, 75, 50}},
      {"alpha 0 leaves it", Blend::Alpha, 200, 50, 0, 0.0f, {100, 100, 100}},
      {"light adds by alpha", Blend::Light, 200, 50, 0, 0.5f, {200, 125, 100}},
      {"light at a quarter", Blend::Light, 200, 200, 200, 0.25f, {150, 150, 150}},
      {"light saturates", Blend::Light, 255, 255, 255, 1.0f, {255, 255, 255}},
      {"colour clamps", Blend::Solid, 300, -5, 128, 1.0f, {255, 0, 128}},
      {"alpha clamps above 1", Blend::Alpha, 0, 0, 0, 7.0f, {0, 0, 0}},
      {"solid ignores a negative alpha too", Blend::Solid, 0, 0, 0, -0.2f, {0, 0, 0}},
      {"negative alpha, alpha blend", Blend::Alpha, 0, 0, 0, -1.0f, {100, 100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    background(100, 100, 100);
    gfx.setBlend(c.blend);
    gfx.setColor(c.r, c.g, c.b);
    gfx.setAlpha(c.alpha);
    gfx.drawRect(10, 10, 8, 8);
    const Px got = at(12, 12);
    EXPECT_TRUE(Near(got, c.expected, 1)) << got << " expected " << c.expected;
  }
}

TEST_F(GL, PositiveRotationTurnsClockwiseAboutTheHandle) {
  auto bar = Solid(20, 2, {{255, 255, 255, 255}});
  plat::setImageHandle(bar.get(), 0, 1);
  gfx.setColor(255, 255, 255);
  gfx.setRotation(90);
  gfx.drawImage(bar.get(), 40, 30);
  // The bar leaves the handle downwards: x right turns to y down.
  EXPECT_TRUE(lit(40, 45));
  EXPECT_TRUE(lit(39, 31));
  EXPECT_FALSE(lit(40, 15));
  EXPECT_FALSE(lit(55, 30));
  EXPECT_FALSE(lit(41, 45));

  // A rectangle turns about its corner the same way.
  background(0, 0, 0);
  gfx.setRotation(-90);
  gfx.drawRect(70, 40, 20, 2);
  EXPECT_TRUE(lit(70, 30));
  EXPECT_FALSE(lit(70, 50));
}

TEST_F(GL, ImagesSitAboutFractionalAndOutsideHandles) {
  const struct {
    float hx, hy, x, y;
    int firstX, lastX;  // lit columns in row y + 1
  } cases[] = {
      {0, 0, 20, 20, 20, 23},
      {-10, 0, 20, 20, 30, 33},  // handle outside the picture
      {2, 2, 20, 20, 18, 21},    // centred
      {1.5f, 0, 20.5f, 20, 19, 22},
  };
  auto img = Solid(4, 4, {{255, 255, 255, 255}});
  gfx.setColor(255, 255, 255);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << c.hx << "," << c.hy);
    background(0, 0, 0);
    plat::setImageHandle(img.get(), c.hx, c.hy);
    gfx.drawImage(img.get(), c.x, c.y);
    const int row = static_cast<int>(c.y - c.hy) + 1;
    EXPECT_FALSE(lit(c.firstX - 1, row));
    EXPECT_TRUE(lit(c.firstX, row));
    EXPECT_TRUE(lit(c.lastX, row));
    EXPECT_FALSE(lit(c.lastX + 1, row));
  }
}

TEST_F(GL, NegativeScaleMirrors) {
  auto img = Solid(8, 4, {{200, 0, 0, 255}});
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) {
      img->pixel(x, y)[0] = 0;
      img->pixel(x, y)[1] = 200;
    }
  gfx.setColor(255, 255, 255);
  gfx.setScale(-1, 1);
  gfx.drawImage(img.get(), 50, 20);
  EXPECT_EQ(at(49, 21), kRed);  // the picture's left edge stays at the point
  EXPECT_EQ(at(46, 21), kRed);
  EXPECT_EQ(at(45, 21), kGreen);
  EXPECT_EQ(at(42, 21), kGreen);
  EXPECT_EQ(at(50, 21), kBlack);
  EXPECT_EQ(at(41, 21), kBlack);
}

TEST_F(GL, RectanglesWithNegativeExtentsDrawTheOtherWay) {
  gfx.setColor(255, 255, 255);
  gfx.drawRect(30, 30, -10, -5);
  EXPECT_TRUE(lit(20, 25));
  EXPECT_TRUE(lit(29, 29));
  EXPECT_FALSE(lit(30, 29));
  EXPECT_FALSE(lit(19, 27));
  EXPECT_FALSE(lit(25, 24));
  EXPECT_FALSE(lit(25, 30));
  // Mirrored by the scale instead.
  gfx.setScale(-1, 1);
  gfx.drawRect(60, 10, 5, 5);
  EXPECT_TRUE(lit(55, 12));
  EXPECT_TRUE(lit(59, 12));
  EXPECT_FALSE(lit(60, 12));
  // A zero width shows nothing.
  gfx.setScale(1, 1);
  gfx.drawRect(80, 10, 0, 10);
  EXPECT_FALSE(lit(80, 12));
}

TEST_F(GL, LinesScaleFromTheirFirstEndAndDrawBothEnds) {
  gfx.setColor(255, 255, 255);
  gfx.drawLine(5, 20, 15, 20);
  EXPECT_FALSE(lit(4, 20));
  EXPECT_TRUE(lit(5, 20));
  EXPECT_TRUE(lit(15, 20));
  EXPECT_FALSE(lit(16, 20));
  EXPECT_FALSE(lit(10, 19));
  EXPECT_FALSE(lit(10, 21));

  // At scale 2 the first end stays put and the line is twice as long.
  gfx.setScale(2, 2);
  gfx.drawLine(10, 10, 20, 10);
  EXPECT_FALSE(lit(9, 10));
  EXPECT_TRUE(lit(10, 10));
  EXPECT_TRUE(lit(30, 10));
  EXPECT_FALSE(lit(31, 10));

  // Width is in screen pixels, centred, whatever the scale.
  gfx.setScale(3, 3);
  gfx.setLineWidth(5);
  gfx.drawLine(10, 40, 12, 40);
  for (int y = 38; y <= 42; ++y) EXPECT_TRUE(lit(12, y)) << y;
  EXPECT_FALSE(lit(12, 37));
  EXPECT_FALSE(lit(12, 43));
  EXPECT_TRUE(lit(16, 40));
  EXPECT_FALSE(lit(17, 40));

  // Vertical, through the origin.
  background(0, 0, 0);
  gfx.setScale(1, 1);
  gfx.setLineWidth(1);
  gfx.setOrigin(60, 0);
  gfx.drawLine(10, 5, 10, 15);
  EXPECT_FALSE(lit(70, 4));
  EXPECT_TRUE(lit(70, 5));
  EXPECT_TRUE(lit(70, 15));
  EXPECT_FALSE(lit(70, 16));
  EXPECT_FALSE(lit(69, 10));
  EXPECT_FALSE(lit(71, 10));
}

TEST_F(GL, TheViewportBoundsClearAndDrawingAndReadsBackAsSet) {
  gfx.setViewport(10, 10, 20, 20);
  gfx.setClsColor(0, 0, 255);
  gfx.cls();
  EXPECT_EQ(at(15, 15), (Px{0, 0, 255}));
  EXPECT_EQ(at(29, 29), (Px{0, 0, 255}));
  EXPECT_EQ(at(9, 15), kBlack);
  EXPECT_EQ(at(30, 15), kBlack);
  EXPECT_EQ(at(15, 30), kBlack);
  gfx.setColor(255, 255, 255);
  gfx.drawRect(0, 0, W, H);
  EXPECT_EQ(at(12, 12), kWhite);
  EXPECT_EQ(at(5, 5), kBlack);

  // A viewport past the screen's edge is kept as set and clipped only on the screen.
  gfx.setViewport(0, 40, W, 1000);
  int x, y, w, h;
  gfx.getViewport(x, y, w, h);
  EXPECT_EQ(y + h, 1040);
  gfx.setClsColor(0, 255, 0);
  gfx.cls();
  EXPECT_EQ(at(5, 63), (Px{0, 255, 0}));
  EXPECT_EQ(at(5, 39), kBlack);
  // An empty one draws nothing.
  gfx.setViewport(0, 0, 0, 0);
  gfx.drawRect(0, 0, W, H);
  gfx.cls();
  EXPECT_EQ(at(50, 5), kBlack);
}

TEST_F(GL, TheClearColourTakesEffectAtTheNextClearOnly) {
  gfx.setClsColor(255, 0, 0);
  EXPECT_EQ(at(5, 5), kBlack);
  gfx.cls();
  EXPECT_EQ(at(5, 5), (Px{255, 0, 0}));
  gfx.setClsColor(0, 255, 0);
  EXPECT_EQ(at(5, 5), (Px{255, 0, 0}));
  gfx.cls();
  EXPECT_EQ(at(5, 5), (Px{0, 255, 0}));
}

TEST_F(GL, GrabbedBlackTurnsTransparentAndTheRestOpaque) {
  auto masked = Solid(8, 8, {{0, 0, 0, 0}}, IF::Masked | IF::Filtered | IF::Mipmapped);
  auto plain = Solid(8, 8, {{0, 0, 0, 0}}, IF::Filtered);
  auto strip = Solid(8, 8, {{0, 0, 0, 0}, {0, 0, 0, 0}}, IF::Masked);
  // Drawn once before the grab, so the grab must replace what is already uploaded.
  gfx.setBlend(Blend::Mask);
  gfx.drawImage(masked.get(), 40, 20);

  background(0, 0, 0);
  gfx.setBlend(Blend::Solid);
  gfx.setColor(255, 255, 255);
  gfx.drawRect(2, 2, 4, 4);
  gfx.setColor(10, 10, 10);
  gfx.drawRect(0, 0, 1, 1);
  // The grab reads absolute pixels: origin and view do not move it.
  gfx.setOrigin(30, 30);
  gfx.setZoom(3);
  const auto v0 = masked->version;
  gfx.grabImage(masked.get(), 0, 0);
  gfx.grabImage(plain.get(), 0, 0);
  gfx.grabImage(strip.get(), 2, 2, 1);
  gfx.setOrigin(0, 0);
  gfx.setZoom(1);
  EXPECT_NE(masked->version, v0);

  const auto rgba = [](const plat::Image& img, int x, int y) {
    const std::uint8_t* p = img.pixel(x, y);
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(rgba(*masked, 0, 0), (std::array<int, 4>{10, 10, 10, 255}));
  EXPECT_EQ(rgba(*masked, 3, 3), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(rgba(*masked, 7, 7)[3], 0);
  EXPECT_EQ(rgba(*masked, 6, 3), (std::array<int, 4>{255, 255, 255, 0}));  // neighbours' colour
  EXPECT_EQ(rgba(*plain, 7, 7), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(rgba(*strip, 8, 0), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(rgba(*strip, 0, 0)[3], 0);  // cell 0 untouched

  // Drawn again, the new pixels show and the black ones let the background through.
  background(200, 0, 0);
  gfx.setBlend(Blend::Mask);
  gfx.setColor(255, 255, 255);
  gfx.drawImage(masked.get(), 40, 20);
  EXPECT_EQ(at(40, 20), (Px{10, 10, 10}));
  EXPECT_EQ(at(43, 23), kWhite);
  EXPECT_EQ(at(47, 27), kRed);
}

TEST_F(GL, TheViewTransformZoomsTurnsAndMovesTheScene) {
  gfx.setColor(255, 255, 255);
  // Zoom 2 about focus (40, 20): the origin is in world units and zoomed too.
  gfx.setScreenFocus(40, 20);
  gfx.setZoom(2);
  gfx.setOrigin(3, 0);
  gfx.drawRect(0, 0, 2, 2);
  EXPECT_FALSE(lit(45, 20));
  EXPECT_TRUE(lit(46, 20));
  EXPECT_TRUE(lit(49, 23));
  EXPECT_FALSE(lit(50, 23));
  EXPECT_FALSE(lit(49, 24));

  // A positive screen rotation turns the scene counter-clockwise: world x right goes up.
  background(0, 0, 0);
  gfx.setOrigin(0, 0);
  gfx.setZoom(1);
  gfx.setScreenFocus(40, 40);
  gfx.setScreenRotation(90);
  gfx.drawRect(0, 0, 10, 2);
  EXPECT_TRUE(lit(41, 31));
  EXPECT_TRUE(lit(40, 39));
  EXPECT_FALSE(lit(41, 45));
  EXPECT_FALSE(lit(45, 41));
  EXPECT_FALSE(lit(42, 35));

  // Positions follow TransformPoint exactly.
  background(0, 0, 0);
  gfx.setScreenRotation(30);
  gfx.setZoom(1.5f);
  gfx.setScreenFocus(10, 5);
  const plat::Vec2 p = plat::TransformPoint(gfx.state(), 20, 14);
  gfx.setScreenRotation(0);
  gfx.setZoom(1);
  gfx.setScreenFocus(0, 0);
  gfx.drawRect(p.x, p.y, 1, 1);
  const Px direct = at(static_cast<int>(p.x), static_cast<int>(p.y));
  background(0, 0, 0);
  gfx.setScreenRotation(30);
  gfx.setZoom(1.5f);
  gfx.setScreenFocus(10, 5);
  gfx.drawLine(20, 14, 20, 14);
  EXPECT_EQ(at(static_cast<int>(p.x), static_cast<int>(p.y)), direct);
  EXPECT_EQ(direct, kWhite);

  // Centring the focus.
  background(0, 0, 0);
  gfx.setScreenRotation(0);
  gfx.setZoom(1);
  gfx.centreScreenFocus();
  gfx.drawRect(0, 0, 1, 1);
  EXPECT_TRUE(lit(W / 2, H / 2));
}

TEST_F(GL, TextUsesTheBuiltInFontWhenNoneIsSet) {
  gfx.setBlend(Blend::Mask);
  gfx.setImageFont(nullptr);
  gfx.setColor(255, 255, 255);
  gfx.drawText("H", 10, 10);
  // Top-left at the point: the H's two posts start on row 10.
  EXPECT_TRUE(lit(10, 10));
  EXPECT_TRUE(lit(11, 10));
  EXPECT_FALSE(lit(12, 10));
  EXPECT_TRUE(lit(18, 10));
  EXPECT_FALSE(lit(10, 9));
  EXPECT_FALSE(lit(9, 10));
  EXPECT_TRUE(lit(14, 16));  // the crossbar
  // Under the matrix: twice as large.
  gfx.setScale(2, 2);
  gfx.drawText("H", 40, 10);
  EXPECT_TRUE(lit(40, 10));
  EXPECT_FALSE(lit(52, 10));
  EXPECT_TRUE(lit(56, 10));
  EXPECT_TRUE(lit(40, 10 + 13 * 2));
  // A second character follows the first.
  background(0, 0, 0);
  gfx.setScale(1, 1);
  gfx.drawText("II", 10, 40);
  const int adv = plat::BuiltinFont().glyphs['I'].advance;
  EXPECT_TRUE(lit(14, 40));
  EXPECT_TRUE(lit(14 + adv, 40));
}

TEST_F(GL, TextWithAnImageFontDrawsBelowThePoint) {
  auto font =
      plat::loadImageFont("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", 22);
  ASSERT_NE(font, nullptr);
  gfx.setBlend(Blend::Alpha);
  gfx.setColor(255, 255, 255);
  gfx.setImageFont(font.get());
  gfx.drawText("HI", 10, 20);
  const auto px = gfx.readPixels(0, 0, W, H);
  int inside = 0, outside = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool ink = px[(y * W + x) * 4] > 0;
      const bool box =
          x >= 10 && x < 10 + 2 * font->glyphs['H'].advance && y >= 20 && y < 20 + font->lineHeight;
      (box ? inside : outside) += ink;
    }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(outside, 0);
}

TEST_F(GL, FilteringFollowsTheImageFlags) {
  const auto ramp = [&](int flags) {
    auto img = Solid(2, 1, {{0, 0, 0, 255}}, flags);
    img->pixel(1, 0)[0] = img->pixel(1, 0)[1] = img->pixel(1, 0)[2] = 255;
    return img;
  };
  auto nearest = ramp(0), linear = ramp(IF::Filtered);
  gfx.setColor(255, 255, 255);
  gfx.setScale(8, 1);
  gfx.drawImage(nearest.get(), 0, 10);
  gfx.drawImage(linear.get(), 0, 20);
  EXPECT_EQ(at(7, 10).r, 0);
  EXPECT_EQ(at(8, 10).r, 255);
  EXPECT_GT(at(7, 20).r, 50);
  EXPECT_LT(at(7, 20).r, 200);

  // Mipmapped: a fine checkerboard drawn small averages to grey.
  auto checker = Solid(16, 16, {{0, 0, 0, 255}}, IF::Filtered | IF::Mipmapped);
  auto coarse = Solid(16, 16, {{0, 0, 0, 255}}, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((x + y) % 2)
        for (auto* img : {checker.get(), coarse.get()})
          img->pixel(x, y)[0] = img->pixel(x, y)[1] = img->pixel(x, y)[2] = 255;
  gfx.setScale(0.25f, 0.25f);
  gfx.drawImage(checker.get(), 40, 40);
  gfx.drawImage(coarse.get(), 60, 40);
  EXPECT_NEAR(at(41, 41).r, 128, 40);
  const int c = at(61, 41).r;
  EXPECT_TRUE(c == 0 || c == 255) << c;
}

TEST_F(GL, CellsAndPicturesWiderThanATexture) {
  auto two = Solid(4, 4, {{200, 0, 0, 255}, {0, 200, 0, 255}});
  gfx.setColor(255, 255, 255);
  gfx.drawImage(two.get(), 10, 10, 1);
  EXPECT_EQ(at(11, 11), kGreen);
  gfx.drawImage(two.get(), 20, 10, 0);
  EXPECT_EQ(at(21, 11), kRed);
  gfx.drawImage(two.get(), 30, 10, 2);  // no such cell
  EXPECT_EQ(at(31, 11), kBlack);

  // Tiled uploads are seamless: a 20-pixel ramp through 8-pixel tiles.
  plat::GLGraphics tiled{Unpaced({.textureLimit = 8})};
  Open(tiled);
  auto ramp = Solid(20, 3, {{0, 0, 0, 255}});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 20; ++x) ramp->pixel(x, y)[0] = static_cast<std::uint8_t>(10 * x + 5);
  tiled.drawImage(ramp.get(), 5, 30);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(at(5 + x, 31), (Px{10 * x + 5, 0, 0})) << x;

  // Cells spread over several array textures when there are more than one may hold.
  plat::GLGraphics layered{Unpaced({.layerLimit = 2})};
  Open(layered);
  auto five = Solid(
      3, 3, {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 255}, {50, 0, 0, 255}});
  for (int c = 0; c < 5; ++c) layered.drawImage(five.get(), 60.0f + 6 * c, 30, c);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(61 + 6 * c, 31), (Px{10 * c + 10, 0, 0})) << c;
  Open(gfx);

  // One cell wider than any GL texture: its far end still draws.
  auto wide = Solid(20000, 2, {{0, 0, 200, 255}});
  for (int y = 0; y < 2; ++y)
    for (int x = 19990; x < 20000; ++x) {
      wide->pixel(x, y)[1] = 200;
      wide->pixel(x, y)[2] = 0;
    }
  gfx.drawImage(wide.get(), -19980, 50);
  EXPECT_EQ(at(9, 50), (Px{0, 0, 200}));
  EXPECT_EQ(at(10, 50), kGreen);
  EXPECT_EQ(at(19, 51), kGreen);
  EXPECT_EQ(at(20, 51), kBlack);
}

TEST_F(GL, OvalsFillTheirBox) {
  gfx.setColor(255, 255, 255);
  gfx.drawOval(10, 10, 20, 10);
  EXPECT_TRUE(lit(20, 15));
  EXPECT_TRUE(lit(10, 15));
  EXPECT_TRUE(lit(29, 15));
  EXPECT_FALSE(lit(30, 15));
  EXPECT_TRUE(lit(20, 10));
  EXPECT_FALSE(lit(20, 9));
  EXPECT_FALSE(lit(11, 11));
  EXPECT_FALSE(lit(28, 19));
}

TEST_F(GL, PicturesAndFontsOutliveTheWindow) {
  auto img = Solid(4, 4, {{200, 0, 0, 255}});
  gfx.setColor(255, 255, 255);
  gfx.drawImage(img.get(), 10, 10);
  gfx.drawText("H", 30, 10);
  EXPECT_EQ(at(11, 11), kRed);
  gfx.endGraphics();
  EXPECT_FALSE(gfx.graphicsOpen());
  gfx.endGraphics();                 // nothing open: nothing happens
  gfx.drawImage(img.get(), 10, 10);  // ignored while closed
  gfx.graphics(W, H, 24, 60);
  EXPECT_TRUE(gfx.graphicsOpen());
  EXPECT_EQ(at(11, 11), kBlack);
  // The state starts afresh: full viewport, white, scale 1.
  int x, y, w, h;
  gfx.getViewport(x, y, w, h);
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
  gfx.setBlend(Blend::Solid);
  gfx.drawImage(img.get(), 10, 10);
  gfx.drawText("H", 30, 10);
  EXPECT_EQ(at(11, 11), kRed);
  EXPECT_TRUE(lit(30, 10));
}

// Play left and opened again finds the same window and every texture it had: nothing goes up
// again, also when the screen size changed in between.
TEST_F(GL, ClosingHidesTheWindowAndKeepsTheTexturesForTheNextOpening) {
  auto img = Solid(4, 4, {{200, 0, 0, 255}});
  gfx.drawImage(img.get(), 10, 10);
  const void* uploaded = img->gpu.get();
  ASSERT_NE(uploaded, nullptr);
  SDL_Window* win = gfx.window();
  ASSERT_NE(win, nullptr);
  const struct { int w, h; } sizes[] = {{W, H}, {W * 2, H + 10}, {W / 2, H / 2}};
  for (const auto& sz : sizes) {
    SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h);
    gfx.endGraphics();
    EXPECT_EQ(gfx.window(), nullptr);
    EXPECT_NE(SDL_GetWindowFlags(win) & SDL_WINDOW_HIDDEN, 0u);
    gfx.graphics(sz.w, sz.h, 24, 60);
    EXPECT_EQ(gfx.window(), win);
    EXPECT_EQ(SDL_GetWindowFlags(win) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_EQ(at(sz.w - 1, sz.h - 1), kBlack);
    gfx.drawImage(img.get(), static_cast<float>(sz.w - 4), static_cast<float>(sz.h - 4));
    EXPECT_EQ(img->gpu.get(), uploaded);
    EXPECT_EQ(at(sz.w - 1, sz.h - 1), kRed);
    EXPECT_EQ(at(sz.w - 5, sz.h - 5), kBlack);
  }
}

// The texture bound last may belong to a picture let go of, in the same opening or before the
// next: the pictures drawn after it still draw their own pixels.
TEST_F(GL, APictureLetGoOfWhileBoundLeavesLaterPicturesRight) {
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "closed and opened between" : "in one opening");
    for (int i = 0; i < 4; ++i) {
      auto gone = Solid(4, 4, {{0, 200, 0, 255}});
      gfx.drawImage(gone.get(), 10, 10);
      gfx.finish();
      if (reopen) gfx.endGraphics();
      gone.reset();
      if (reopen) gfx.graphics(W, H, 24, 60);
      auto next = Solid(4, 4, {{200, 0, 0, 255}});
      gfx.drawImage(next.get(), 20, 10);
      gfx.drawRect(30, 10, 4, 4);
      EXPECT_EQ(at(21, 11), kRed) << i;
      EXPECT_EQ(at(31, 11), kWhite) << i;
    }
  }
}

// Cells in 2 x 2 tiles of at most 16 x 16: bands of rows cross the tile edge.
class GLSmallTextures : public GL {
 protected:
  GLSmallTextures() : GL({.textureLimit = 16}) {}
};

// Pictures loaded from a file: once drawn they keep no CPU copy, and their pixels come back from
// the file whenever they are needed, also through tiles and after the window was closed. An
// unmasked JPEG goes up in bands straight from the file, a masked one whole.
TEST_F(GLSmallTextures, PicturesFromAFileLetGoOfTheirCopyAndDrawTheSame) {
  std::vector<std::uint8_t> rgb(72 * 20 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<std::uint8_t>((i * 37 + i / 216 * 11) % 251);
  const auto jpeg = testpics::Jpeg(72, 20, rgb, 90);  // 3 cells of 24 x 20
  plat::Embedded files;
  files.registerEmbedded("Grafix/Strip.jpg", jpeg.data(), jpeg.size());
  plat::ImageLoader loader(files);
  gfx.setColor(255, 255, 255);
  for (const int flags : {0, IF::Masked}) {
    SCOPED_TRACE(flags);
    auto img = loader.loadAnimImage("Grafix/Strip.jpg", 24, 20, 0, 3, flags);
    ASSERT_NE(img, nullptr);
    const std::vector<std::uint8_t> loaded = img->rgba;
    const auto check = [&] {
      background(0, 0, 0);
      gfx.setBlend(Blend::Solid);
      for (int c = 0; c < 3; ++c) gfx.drawImage(img.get(), 30.0f * c, 2, c);
      EXPECT_TRUE(img->rgba.empty()) << "the GPU has it: no CPU copy";
      for (int c = 0; c < 3; ++c)
        for (const auto& [x, y] : {std::pair{0, 0}, {15, 15}, {16, 16}, {23, 19}, {5, 17}}) {
          const std::uint8_t* p = &loaded[(static_cast<std::size_t>(y) * 72 + c * 24 + x) * 4];
          if (p[3] == 0) continue;  // masked out
          EXPECT_EQ(at(30 * c + x, 2 + y), (Px{p[0], p[1], p[2]})) << c << ": " << x << "," << y;
        }
    };
    check();
    gfx.endGraphics();
    gfx.graphics(W, H, 24, 60);
    gfx.setColor(255, 255, 255);
    check();
    // A grab changes the picture: it keeps its own pixels from then on.
    background(0, 0, 200);
    gfx.grabImage(img.get(), 0, 0, 1);
    EXPECT_FALSE(img->source.has_value());
    background(0, 0, 0);
    gfx.drawImage(img.get(), 30, 2, 1);
    gfx.drawImage(img.get(), 0, 2, 0);
    EXPECT_EQ(at(40, 10), (Px{0, 0, 200}));
    EXPECT_FALSE(img->rgba.empty());
    const std::uint8_t* p = &loaded[(static_cast<std::size_t>(8) * 72 + 10) * 4];
    if (p[3] != 0) {
      EXPECT_EQ(at(10, 10), (Px{p[0], p[1], p[2]}));
    }
  }
}

// A picture too large to keep whole on the GPU (here: any) is paged, a cell decoded into the slot
// drawn longest ago when it is drawn, with more slots when one frame draws more cells than there
// are. Frames that scroll along the cells, and frames that draw every cell plain, scaled and
// turned, filtered or not, give the pixels of the picture uploaded whole: with slots to spare,
// with slots taken back within a frame (at most 5 layers), and after the window was closed and
// opened again.
TEST_F(GL, APagedPictureDrawsAsWhenUploadedWhole) {
  constexpr int kCells = 24;  // 16 x 16 each; a 96-pixel-wide screen starts with 8 slots
  std::vector<std::uint8_t> rgb(kCells * 16 * 16 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<std::uint8_t>((i * 73 + i / 48 * 29) % 253);
  const auto jpeg = testpics::Jpeg(kCells * 16, 16, rgb, 90, {2});
  plat::Embedded files;
  files.registerEmbedded("Grafix/Map.jpg", jpeg.data(), jpeg.size());
  plat::ImageLoader loader(files);
  // Frames each showing 7 cells from `first` on, moving along as a scrolling map does, then one
  // with every cell; the pixels of each frame in turn.
  const auto frames = [&](plat::GLGraphics& gfx, const plat::Image* img) {
    std::vector<std::uint8_t> shown;
    for (const int first : {0, 2, 9, 17, 16, 3}) {
      background(0, 0, 90);
      gfx.setColor(255, 255, 255);
      gfx.setBlend(Blend::Solid);
      for (int c = first; c < first + 7 && c < kCells; ++c)
        gfx.drawImage(img, 16.0f * (c - first) - 5, 8, c);
      const auto px = gfx.readPixels(0, 0, W, H);
      shown.insert(shown.end(), px.begin(), px.end());
      gfx.flip(plat::FlipSync::Paced);
    }
    background(0, 0, 90);
    for (int c = 0; c < kCells; ++c) gfx.drawImage(img, 16.0f * (c % 6), 16.0f * (c / 6), c);
    gfx.setScale(0.75f, 0.5f);
    gfx.setRotation(20);
    for (int c = kCells - 1; c >= 0; c -= 3) gfx.drawImage(img, 3.0f * c, 40, c);
    gfx.setRotation(0);
    gfx.setScale(1, 1);
    gfx.drawImage(img, 40, 20, 0);
    const auto px = gfx.readPixels(0, 0, W, H);
    shown.insert(shown.end(), px.begin(), px.end());
    gfx.flip(plat::FlipSync::Paced);
    return shown;
  };
  for (const int layers : {0, 5}) {
    for (const int flags : {0, IF::Filtered}) {
      SCOPED_TRACE(testing::Message() << "layers " << layers << ", flags " << flags);
      auto whole = loader.loadAnimImage("Grafix/Map.jpg", 16, 16, 0, kCells, flags);
      const auto expected = frames(gfx, whole.get());
      plat::GLGraphics paging{Unpaced({.layerLimit = layers, .pageAbove = 0})};
      Open(paging);
      auto paged = loader.loadAnimImage("Grafix/Map.jpg", 16, 16, 0, kCells, flags);
      EXPECT_TRUE(frames(paging, paged.get()) == expected);
      EXPECT_TRUE(paged->rgba.empty()) << "no CPU copy";
      EXPECT_TRUE(frames(paging, paged.get()) == expected)
          << "a second time, from the slots as they are";
      paging.endGraphics();
      paging.graphics(W, H, 24, 60);
      EXPECT_TRUE(frames(paging, paged.get()) == expected) << "opened again";
      Open(gfx);
    }
  }
}

// A JPEG of `cells` cells of 16 x 16 laid out to be paged, as the map is.
struct CellMap {
  std::vector<std::uint8_t> jpeg;
  plat::Embedded files;
  int cells;

  explicit CellMap(int n) : cells(n) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(n) * 16 * 16 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 37 % 251);
    jpeg = testpics::Jpeg(n * 16, 16, rgb, 90, {2});
    files.registerEmbedded("Grafix/Map.jpg", jpeg.data(), jpeg.size());
  }
  std::unique_ptr<plat::Image> load() const {
    return plat::ImageLoader(files).loadAnimImage("Grafix/Map.jpg", 16, 16, 0, cells, 0);
  }
};

// The renderer paging every picture that may be paged.
class GLPaging : public GL {
 protected:
  GLPaging() : GL({.pageAbove = 0}) {}
};

// Scrolling along a paged picture, either way, the cell coming into view was decoded ahead at the
// flip before: only the first frame decodes a cell itself, and of its 7 only the first (the
// decoder's threads decode the ones after it meanwhile).
TEST_F(GLPaging, CellsComingIntoViewWereDecodedAhead) {
  constexpr int kCells = 24;
  const CellMap map(kCells);
  auto paged = map.load();
  gfx.setBlend(Blend::Solid);
  const auto frame = [&](int first) {
    for (int c = first; c < first + 7; ++c)
      gfx.drawImage(paged.get(), 16.0f * (c - first) - 5, 8, c);
    gfx.flip(plat::FlipSync::Paced);
  };
  const long before = counts.cellsDecodedWhenDrawn;
  frame(0);
  EXPECT_EQ(counts.cellsDecodedWhenDrawn - before, 1);
  for (int first = 1; first + 7 <= kCells; ++first) frame(first);
  EXPECT_EQ(counts.cellsDecodedWhenDrawn - before, 1);
  for (int first = kCells - 7; first >= 0; --first) frame(first);
  EXPECT_EQ(counts.cellsDecodedWhenDrawn - before, 1);
}

// Paging every picture that may be paged, with at most 5 layers in one texture.
class GLPagingInFiveLayers : public GL {
 protected:
  GLPagingInFiveLayers() : GL({.layerLimit = 5, .pageAbove = 0}) {}
};

// The slots of a paged picture keep to the most layers one texture may have, from the first draw
// on, also when a frame draws more cells than fit.
TEST_F(GLPagingInFiveLayers, PagedCellsKeepToTheLayerLimit) {
  constexpr int kCells = 24;  // 16 x 16 each: the 96-pixel-wide screen would want 8 slots
  const CellMap map(kCells);
  auto paged = map.load();
  // The texture the last draw bound: the paged picture's slots.
  const auto slots = [] {
    GLint tex = 0, layers = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &tex);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_DEPTH, &layers);
    return std::pair{tex, layers};
  };
  gfx.drawImage(paged.get(), 0, 0, 0);
  const auto first = slots();
  ASSERT_NE(first.first, 0);
  EXPECT_EQ(first.second, 5);
  for (int c = 0; c < kCells; ++c) gfx.drawImage(paged.get(), 16.0f * (c % 6), 16.0f * (c / 6), c);
  EXPECT_EQ(slots().second, 5);
  gfx.flip(plat::FlipSync::Paced);
}

TEST_F(GL, OneBatchUntilTextureBlendOrViewportChanges) {
  auto a = Solid(4, 4, {{255, 0, 0, 255}}), b = Solid(4, 4, {{0, 255, 0, 255}});
  gfx.finish();
  long before = counts.batches;
  for (int i = 0; i < 200; ++i) gfx.drawRect(static_cast<float>(i % 90), 5, 2, 2);
  for (int i = 0; i < 200; ++i) gfx.drawImage(a.get(), static_cast<float>(i % 90), 20);
  gfx.finish();
  EXPECT_EQ(counts.batches - before, 2);

  before = counts.batches;
  for (int i = 0; i < 50; ++i) {
    gfx.drawImage(a.get(), 0, 0);
    gfx.drawImage(b.get(), 0, 0);
  }
  gfx.finish();
  EXPECT_EQ(counts.batches - before, 100);

  before = counts.batches;
  for (int i = 0; i < 50; ++i) {
    gfx.setBlend(i % 2 ? Blend::Alpha : Blend::Solid);
    gfx.drawRect(0, 0, 1, 1);
  }
  gfx.finish();
  EXPECT_EQ(counts.batches - before, 50);

  before = counts.batches;
  for (int i = 0; i < 50; ++i) {
    gfx.setViewport(0, 0, W, H - 1 + i % 2);
    gfx.drawRect(0, 0, 1, 1);
  }
  gfx.finish();
  EXPECT_EQ(counts.batches - before, 50);
  // State changes that GL does not see (colour, alpha, matrix) keep the batch.
  before = counts.batches;
  for (int i = 0; i < 50; ++i) {
    gfx.setColor(i, 0, 0);
    gfx.setRotation(static_cast<float>(i));
    gfx.setAlpha(i / 50.0f);
    gfx.drawRect(0, 0, 1, 1);
  }
  gfx.finish();
  EXPECT_EQ(counts.batches - before, 1);
}

TEST_F(GL, FlipShowsTheFrameAndKeepsState) {
  gfx.setColor(1, 2, 3);
  gfx.setViewport(1, 2, 3, 4);
  gfx.flip(plat::FlipSync::VBlank);
  gfx.flip(plat::FlipSync::Paced);
  EXPECT_EQ(gfx.state().r, 1);
  int x, y, w, h;
  gfx.getViewport(x, y, w, h);
  EXPECT_EQ(h, 4);
  gfx.setViewport(0, 0, W, H);
  gfx.setColor(255, 255, 255);
  gfx.drawRect(0, 0, 4, 4);
  EXPECT_EQ(at(1, 1), kWhite);
}

TEST(GLPacing, FlipsKeepToTheDisplayRateEvenWithoutVerticalSync) {
  plat::GLGraphics gfx;
  gfx.graphics(32, 32, 24, 60);
  const double period = 1.0 / gfx.desktopHertz();
  for (const auto sync : {plat::FlipSync::Paced, plat::FlipSync::VBlank}) {
    gfx.flip(sync);
    const Uint64 t0 = SDL_GetPerformanceCounter();
    for (int i = 0; i < 6; ++i) gfx.flip(sync);
    const double took =
        static_cast<double>(SDL_GetPerformanceCounter() - t0) / SDL_GetPerformanceFrequency();
    // Only a lower bound: a busy machine may make flips late, never early. The pacer may win
    // back up to a tick that the flip before t0 lost, and that flip's swap falls after t0 too.
    EXPECT_GE(took, 4 * period) << (sync == plat::FlipSync::Paced ? "paced" : "vblank");
  }
}

TEST(GLDisplay, ModesAndDesktop) {
  plat::GLGraphics gfx;
  ASSERT_GE(gfx.countGraphicsModes(), 1);
  const plat::GraphicsMode m = gfx.getGraphicsMode(0);
  EXPECT_GT(m.width, 0);
  EXPECT_GT(m.height, 0);
  EXPECT_GE(m.depth, 24);
  EXPECT_GT(m.hz, 0);
  EXPECT_EQ(gfx.getGraphicsMode(-1).width, 0);
  EXPECT_EQ(gfx.getGraphicsMode(gfx.countGraphicsModes()).width, 0);
  EXPECT_GT(gfx.desktopWidth(), 0);
  EXPECT_GT(gfx.desktopHeight(), 0);
  SDL_DisplayMode dm;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &dm), 0);
  EXPECT_EQ(gfx.desktopHertz(), dm.refresh_rate == 0 ? 60 : dm.refresh_rate);
  EXPECT_FALSE(gfx.graphicsOpen());
}

// The failure names what failed and what the player can do about it.
TEST(GLDisplay, AnUnsettableModeThrows) {
  plat::GLGraphics gfx;
  for (auto [w, h, why] : {std::tuple{0, 0, "(no size to play at)"},
                           std::tuple{-5, 10, "(no size to play at)"},
                           std::tuple{100000, 100, "(no 100000 x 100 screen to draw into)"}}) {
    try {
      gfx.graphics(w, h, 24, 60);
      ADD_FAILURE() << w << "x" << h << " opened";
    } catch (const plat::RuntimeError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Unable to set display mode: OpenGL 3.3 could not be started ") + why +
                    ". Install the graphics driver for this computer's GPU, or Mesa's software "
                    "renderer (the Debian package libgl1-mesa-dri), and start Larkhaven again.");
    }
    EXPECT_FALSE(gfx.graphicsOpen());
  }
  gfx.graphics(32, 32, 24, 60);
  EXPECT_TRUE(gfx.graphicsOpen());
}

// Where memory runs out, the failure says so, and not that a driver is missing: in a child whose
// address space ends a little above what it has.
TEST(GLDisplay, AStartShortOfMemoryIsToldAsSuch) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's own address space takes no limit";
#endif
  for (bool limited : {false, true}) {
    testproc::Child child([&] {
      if (limited && !testproc::LimitAddressSpace(1024)) return 3;
      try {
        plat::CannotStart("why");
      } catch (const plat::RuntimeError& e) {
        const std::string said = e.what();
        if (said ==
            "Unable to set display mode: not enough memory to start OpenGL 3.3 (why). "
            "Close other programs and start Larkhaven again.")
          return 1;
        if (said.find("Install the graphics driver") != std::string::npos) return 2;
      }
      return 0;
    });
    EXPECT_EQ(child.wait(60000), limited ? 1 : 2) << "1 is memory, 2 the driver, 0 neither";
  }
}

}  // namespace
}  // namespace gfxtest
