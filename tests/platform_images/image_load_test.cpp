// Picture decoding and the loader's flags, masking, handles and cells.
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cell_decoder.h"
#include "platform/files.h"
#include "platform/image.h"
#include "tests/platform_images/encode.h"
#include "tests/support/memory.h"

namespace {

using plat::Decoded;
using plat::Image;
namespace IF = plat::ImageFlags;
using Px = std::array<int, 4>;

Px at(const Decoded& d, int x, int y) {
  const std::uint8_t* p = &d.rgba[(static_cast<std::size_t>(y) * d.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}
Px at(const Image& img, int x, int y) {
  const std::uint8_t* p = img.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// A 3 x 1 RGB picture: two colours about one black pixel.
std::vector<std::uint8_t> rgbWithBlack() {
  return testpics::Png(3, 1, PNG_COLOR_TYPE_RGB, 8, {90, 30, 60, 0, 0, 0, 30, 90, 0});
}
// The same with its own alpha: the black pixel is opaque, the last one half transparent.
std::vector<std::uint8_t> rgbaWithBlack() {
  return testpics::Png(3, 1, PNG_COLOR_TYPE_RGBA, 8,
                       {90, 30, 60, 255, 0, 0, 0, 255, 30, 90, 0, 128});
}

struct DecodeCase {
  const char* name;
  std::vector<std::uint8_t> file;
  bool hasAlpha;
  std::vector<Px> pixels;  // row-major
};

TEST(DecodePicture, EveryPngLayoutBecomesStraightRgba) {
  const std::vector<DecodeCase> cases = {
      {"rgb", rgbWithBlack(), false, {{90, 30, 60, 255}, {0, 0, 0, 255}, {30, 90, 0, 255}}},
      {"rgba", rgbaWithBlack(), true, {{90, 30, 60, 255}, {0, 0, 0, 255}, {30, 90, 0, 128}}},
      {"grey",
       testpics::Png(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 200}),
       false,
       {{0, 0, 0, 255}, {200, 200, 200, 255}}},
      {"grey 1-bit",
       testpics::Png(8, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80}),
       false,
       {{255, 255, 255, 255},
        {0, 0, 0, 255},
        {0, 0, 0, 255},
        {0, 0, 0, 255},
        {0, 0, 0, 255},
        {0, 0, 0, 255},
        {0, 0, 0, 255},
        {0, 0, 0, 255}}},
      {"grey alpha",
       testpics::Png(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {70, 20}),
       true,
       {{70, 70, 70, 20}}},
      {"palette",
       testpics::Png(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {{1, 2, 3}, {250, 5, 9}}),
       false,
       {{250, 5, 9, 255}, {1, 2, 3, 255}}},
      {"palette tRNS",
       testpics::Png(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {{1, 2, 3}, {250, 5, 9}}, {0}),
       true,
       {{250, 5, 9, 255}, {1, 2, 3, 0}}},
      {"16-bit rgb",
       testpics::Png(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0xAB, 0xCD, 0, 9}),
       false,
       {{0x12, 0xAB, 0, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.file.empty());
    Decoded d;
    ASSERT_TRUE(plat::DecodePicture(c.file.data(), c.file.size(), d));
    EXPECT_EQ(d.hasAlpha, c.hasAlpha);
    ASSERT_EQ(d.width * d.height, static_cast<int>(c.pixels.size()));
    for (int i = 0; i < d.width * d.height; ++i)
      EXPECT_EQ(at(d, i % d.width, i / d.width), c.pixels[i]) << "pixel " << i;
  }
}

TEST(DecodePicture, JpegIsToldByContentAndDecodesToOpaqueRgb) {
  // 16 x 16: the left half black, the right half a flat colour.
  std::vector<std::uint8_t> rgb(16 * 16 * 3, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) {
      rgb[(y * 16 + x) * 3 + 0] = 200;
      rgb[(y * 16 + x) * 3 + 1] = 100;
      rgb[(y * 16 + x) * 3 + 2] = 50;
    }
  const auto file = testpics::Jpeg(16, 16, rgb);
  Decoded d;
  ASSERT_TRUE(plat::DecodePicture(file.data(), file.size(), d));
  EXPECT_EQ(d.width, 16);
  EXPECT_EQ(d.height, 16);
  EXPECT_FALSE(d.hasAlpha);
  EXPECT_EQ(at(d, 3, 3), (Px{0, 0, 0, 255}));
  const Px c = at(d, 12, 12);
  EXPECT_NEAR(c[0], 200, 3);
  EXPECT_NEAR(c[1], 100, 3);
  EXPECT_NEAR(c[2], 50, 3);
  EXPECT_EQ(c[3], 255);
}

TEST(DecodePicture, DamagedOrUnknownDataFails) {
  const auto png = rgbWithBlack();
  std::vector<std::uint8_t> rgb(16 * 16 * 3, 77);
  const auto jpg = testpics::Jpeg(16, 16, rgb);
  const std::vector<std::uint8_t> garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0};
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"garbage", garbage},
      {"png header only", std::vector<std::uint8_t>(png.begin(), png.begin() + 20)},
      {"png cut in its data", std::vector<std::uint8_t>(png.begin(), png.end() - 20)},
      {"jpeg cut short", std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + jpg.size() / 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d;
    EXPECT_FALSE(plat::DecodePicture(c.bytes.data(), c.bytes.size(), d));
    EXPECT_TRUE(d.rgba.empty());
    plat::Embedded none;
    plat::ImageLoader loader(none);
    EXPECT_EQ(loader.imageFromMemory(c.bytes.data(), c.bytes.size()), nullptr);
  }
}

TEST(ImageLoader, MaskingDependsOnFlagsAndOnTheFilesOwnAlpha) {
  std::vector<std::uint8_t> jrgb(16 * 16 * 3, 0);
  for (int i = 0; i < 16 * 16; ++i)
    if (i % 16 >= 8) jrgb[i * 3] = jrgb[i * 3 + 1] = jrgb[i * 3 + 2] = 255;
  const auto jpg = testpics::Jpeg(16, 16, jrgb);
  const struct {
    const char* name;
    std::vector<std::uint8_t> file;
    int flags;
    int x;
    Px expected;
  } cases[] = {
      // Masked RGB: black turns transparent and takes its neighbours' mean colour.
      {"masked rgb, black", rgbWithBlack(), IF::Masked, 1, {60, 60, 30, 0}},
      {"masked rgb, colour", rgbWithBlack(), IF::Masked, 0, {90, 30, 60, 255}},
      // A file with alpha keeps it, black included.
      {"masked rgba, black", rgbaWithBlack(), IF::Masked, 1, {0, 0, 0, 255}},
      {"masked rgba, partial", rgbaWithBlack(), IF::Masked | IF::Filtered, 2, {30, 90, 0, 128}},
      // Unmasked: black stays opaque.
      {"unmasked rgb, black", rgbWithBlack(), IF::Filtered, 1, {0, 0, 0, 255}},
      {"masked jpeg, black", jpg, IF::Masked, 2, {0, 0, 0, 0}},
      {"masked jpeg, white", jpg, IF::Masked, 12, {255, 255, 255, 255}},
  };
  plat::Embedded none;
  plat::ImageLoader loader(none);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto img = loader.imageFromMemory(c.file.data(), c.file.size(), c.flags);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->flags, c.flags);
    EXPECT_EQ(at(*img, c.x, img->height / 2), c.expected);
  }
}

TEST(ImageLoader, DefaultFlagsComeFromAutoImageFlags) {
  plat::Embedded none;
  plat::ImageLoader loader(none);
  loader.autoImageFlags(15);
  const auto f = rgbWithBlack();
  auto img = loader.imageFromMemory(f.data(), f.size());
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->flags, 15);
  EXPECT_EQ(at(*img, 1, 0)[3], 0);  // 15 includes the mask
  EXPECT_EQ(loader.imageFromMemory(f.data(), f.size(), 0)->flags, 0);
  EXPECT_EQ(loader.createImage(4, 4)->flags, 15);
}

// 8 x 4 picture of 2 x 2 cells: cell (cx, cy) is coloured (10 * index, cx, cy) with
// index = cy * 4 + cx.
std::vector<std::uint8_t> cellGrid() {
  std::vector<std::uint8_t> px(8 * 4 * 3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const int cx = x / 2, cy = y / 2;
      px[(y * 8 + x) * 3 + 0] = static_cast<std::uint8_t>(10 * (cy * 4 + cx) + 10);
      px[(y * 8 + x) * 3 + 1] = static_cast<std::uint8_t>(cx);
      px[(y * 8 + x) * 3 + 2] = static_cast<std::uint8_t>(cy);
    }
  return testpics::Png(8, 4, PNG_COLOR_TYPE_RGB, 8, px);
}

TEST(ImageLoader, CellsAreCutLeftToRightThenDown) {
  plat::Embedded none;
  plat::ImageLoader loader(none);
  const auto f = cellGrid();
  const struct { int first, count; } cases[] = {{0, 4}, {0, 8}, {3, 3}, {7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << c.first << " count " << c.count);
    auto img = loader.animImageFromMemory(f.data(), f.size(), 2, 2, c.first, c.count, 0);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 2);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->cells, c.count);
    ASSERT_EQ(img->rgba.size(), static_cast<std::size_t>(2 * 2 * 4 * c.count));
    for (int k = 0; k < c.count; ++k) {
      const int idx = c.first + k;
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
          EXPECT_EQ(at(*img, k * 2 + x, y), (Px{10 * idx + 10, idx % 4, idx / 4, 255}))
              << "cell " << k << " (" << x << "," << y << ")";
    }
  }
  // More cells than the picture holds, or nonsense sizes: no image.
  EXPECT_EQ(loader.animImageFromMemory(f.data(), f.size(), 2, 2, 6, 3, 0), nullptr);
  EXPECT_EQ(loader.animImageFromMemory(f.data(), f.size(), 9, 2, 0, 1, 0), nullptr);
  EXPECT_EQ(loader.animImageFromMemory(f.data(), f.size(), 0, 2, 0, 1, 0), nullptr);
  EXPECT_EQ(loader.animImageFromMemory(f.data(), f.size(), 2, 2, 0, 0, 0), nullptr);
}

TEST(ImageLoader, AutoMidHandleCentresOnTheCellWhileOn) {
  plat::Embedded none;
  plat::ImageLoader loader(none);
  const auto grid = cellGrid();
  const auto odd = rgbWithBlack();  // 3 x 1
  auto plain = loader.imageFromMemory(odd.data(), odd.size());
  EXPECT_EQ(plain->handleX, 0.0f);
  EXPECT_EQ(plain->handleY, 0.0f);
  loader.autoMidHandle(true);
  auto whole = loader.imageFromMemory(odd.data(), odd.size());
  EXPECT_EQ(whole->handleX, 1.5f);
  EXPECT_EQ(whole->handleY, 0.5f);
  auto strip = loader.animImageFromMemory(grid.data(), grid.size(), 2, 4, 0, 4, 0);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->handleX, 1.0f);
  EXPECT_EQ(strip->handleY, 2.0f);
  loader.autoMidHandle(false);
  EXPECT_EQ(loader.imageFromMemory(odd.data(), odd.size())->handleX, 0.0f);
}

TEST(ImageLoader, MaskColourIsTheOneSet) {
  plat::Embedded none;
  plat::ImageLoader loader(none);
  loader.setMaskColor(90, 30, 60);
  const auto f = rgbWithBlack();
  auto img = loader.imageFromMemory(f.data(), f.size(), IF::Masked);
  EXPECT_EQ(at(*img, 0, 0)[3], 0);
  EXPECT_EQ(at(*img, 1, 0), (Px{0, 0, 0, 255}));
}

}  // namespace

namespace {

TEST(ImageLoader, LoadsCatalogueEntriesByExactName) {
  const auto grid = cellGrid();
  plat::Embedded files;
  files.registerEmbedded("Grafix/Grid.png", grid.data(), grid.size());
  plat::ImageLoader loader(files);
  auto whole = loader.loadImage("Grafix/Grid.png", 0);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->width, 8);
  EXPECT_EQ(whole->cells, 1);
  auto cells = loader.loadAnimImage("Grafix/Grid.png", 2, 2, 0, 8, 0);
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->cells, 8);
  EXPECT_EQ(loader.loadImage("Grafix/grid.png"), nullptr);
  EXPECT_EQ(loader.loadAnimImage("Grafix/Missing.png", 2, 2, 0, 1), nullptr);
}

}  // namespace

namespace {

// A noisy RGB picture of w x h, so that every pixel tells where it came from.
std::vector<std::uint8_t> Noise(int w, int h) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  std::uint32_t s = 12345;
  for (auto& v : rgb) v = static_cast<std::uint8_t>((s = s * 1103515245u + 12345u) >> 16);
  return rgb;
}

// Loaded by name, a picture knows the file it decodes from; its pixels come back from there, by
// whole or in bands, exactly as loaded.
TEST(ImageSource, PixelsComeBackFromTheFileExactlyAsLoaded) {
  const auto grid = cellGrid();  // 8 x 4 RGB: cells of 2 x 2, black-free
  const auto rgbMask = rgbWithBlack();
  const auto strip = testpics::Jpeg(40, 9, Noise(40, 9), 90);  // 4 cells of 10 x 9
  plat::Embedded files;
  files.registerEmbedded("Grafix/Grid.png", grid.data(), grid.size());
  files.registerEmbedded("Grafix/Mask.png", rgbMask.data(), rgbMask.size());
  files.registerEmbedded("Grafix/Strip.jpg", strip.data(), strip.size());
  plat::ImageLoader loader(files);
  loader.setMaskColor(0, 0, 0);
  const struct {
    const char* what;
    std::unique_ptr<Image> img;
    bool streams;  // a JPEG without the masked flag, laid out as the file
  } cases[] = {
      {"cells from the middle of a grid", loader.loadAnimImage("Grafix/Grid.png", 2, 2, 3, 3, 0),
       false},
      {"masked by colour", loader.loadImage("Grafix/Mask.png", IF::Masked | IF::Filtered), false},
      {"a strip of cells", loader.loadAnimImage("Grafix/Strip.jpg", 10, 9, 0, 4, IF::Filtered),
       true},
      {"a masked strip", loader.loadAnimImage("Grafix/Strip.jpg", 10, 9, 0, 4, IF::Masked), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.img, nullptr);
    ASSERT_TRUE(c.img->source.has_value());
    const std::vector<std::uint8_t> loaded = c.img->rgba;

    // In bands of 4 rows: each band once, in order, the last one short.
    std::vector<std::uint8_t> joined;
    int next = 0;
    const bool streamed =
        plat::StreamPixels(*c.img, 4, [&](int y, int rows, const std::uint8_t* b) {
          EXPECT_EQ(y, next);
          EXPECT_EQ(rows, std::min(4, c.img->height - y));
          joined.insert(joined.end(), b, b + static_cast<std::size_t>(rows) * c.img->stride());
          next = y + rows;
        });
    EXPECT_EQ(streamed, c.streams);
    if (c.streams) {
      EXPECT_EQ(joined, loaded);
    } else {
      EXPECT_TRUE(joined.empty()) << "a refused source gives no band";
    }

    // Let go and brought back.
    std::vector<std::uint8_t>().swap(c.img->rgba);
    ASSERT_TRUE(plat::LoadPixels(*c.img));
    EXPECT_EQ(c.img->rgba, loaded);
  }
}

TEST(ImageSource, WithoutSourceOrWithAFileOfAnotherSizeNothingComesBack) {
  const auto grid = cellGrid();
  plat::Embedded none;
  plat::ImageLoader loader(none);
  auto fromMemory = loader.imageFromMemory(grid.data(), grid.size(), 0);
  EXPECT_FALSE(fromMemory->source.has_value());  // the bytes are the caller's, not kept
  fromMemory->rgba.clear();
  EXPECT_FALSE(plat::LoadPixels(*fromMemory));

  const auto strip = testpics::Jpeg(40, 9, Noise(40, 9), 90);
  Image other;  // says it is 12 x 9 in 4 cells: the file is 40 wide
  other.width = 12;
  other.height = 9;
  other.cells = 4;
  other.source = plat::ImageSource{strip.data(), strip.size(), 0, {0, 0, 0}};
  int bands = 0;
  EXPECT_FALSE(plat::StreamPixels(other, 4, [&](int, int, const std::uint8_t*) { ++bands; }));
  EXPECT_EQ(bands, 0);
  EXPECT_FALSE(plat::LoadPixels(other));
}

// A JPEG without the mask goes up in bands, and is paged when it has several cells, needs no
// mipmaps and is larger than the bound; anything else is held whole. A loaded picture is told by
// its file, and held whole without one or when cut from the middle of it.
TEST(HoldingOf, FormatFlagsSizeAndCells) {
  using plat::Holding;
  using plat::PictureFormat;
  constexpr std::size_t kBound = 64 * 8 * 3 * 4;  // three cells of 64 x 8
  const struct {
    PictureFormat format;
    int flags, cellWidth, height, cells;
    Holding holding;
  } cases[] = {
      {PictureFormat::Png, 0, 64, 8, 4, Holding::Whole},
      {PictureFormat::Png, IF::Filtered, 640, 80, 1, Holding::Whole},
      {PictureFormat::Jpeg, IF::Masked, 64, 8, 4, Holding::Whole},
      {PictureFormat::Jpeg, IF::Masked | IF::Filtered, 64, 8, 1, Holding::Whole},
      {PictureFormat::Jpeg, 0, 64, 8, 4, Holding::Paged},
      {PictureFormat::Jpeg, IF::Filtered, 64, 8, 4, Holding::Paged},
      {PictureFormat::Jpeg, IF::Filtered, 64, 8, 3, Holding::Bands},  // at the bound
      {PictureFormat::Jpeg, IF::Filtered | IF::Mipmapped, 64, 8, 4, Holding::Bands},
      {PictureFormat::Jpeg, 0, 64 * 4, 8, 1, Holding::Bands},  // one cell
  };
  for (const auto& c : cases)
    EXPECT_EQ(plat::HoldingOf(c.format, c.flags, c.cellWidth, c.height, c.cells, kBound), c.holding)
        << static_cast<int>(c.format) << ", flags " << c.flags << ", " << c.cells << " cells";

  // The game's own bound: more than 16 MiB.
  EXPECT_EQ(plat::HoldingOf(PictureFormat::Jpeg, 0, 1024, 1024, 4), Holding::Bands);
  EXPECT_EQ(plat::HoldingOf(PictureFormat::Jpeg, 0, 1024, 1024, 5), Holding::Paged);

  const auto jpeg = testpics::Jpeg(40, 9, Noise(40, 9), 90);
  const auto png = cellGrid();
  Image img;
  img.width = 10;
  img.height = 9;
  img.cells = 4;
  EXPECT_EQ(plat::HoldingOf(img, 0), Holding::Whole) << "no source";
  img.source = plat::ImageSource{jpeg.data(), jpeg.size(), 0, {0, 0, 0}};
  EXPECT_EQ(plat::HoldingOf(img, 0), Holding::Paged);
  EXPECT_EQ(plat::HoldingOf(img), Holding::Bands);
  img.source->firstCell = 1;
  EXPECT_EQ(plat::HoldingOf(img, 0), Holding::Whole) << "cut from the middle";
  img.source = plat::ImageSource{png.data(), png.size(), 0, {0, 0, 0}};
  EXPECT_EQ(plat::HoldingOf(img, 0), Holding::Whole) << "a PNG";
}

// A picture whose coding restarts at every cell's left edge gives each cell alone, exactly as the
// whole picture gives it, in any order and again; cells whose height ends inside a row of blocks
// too.
TEST(JpegCells, EachCellDecodesAloneExactlyAsInTheWholePicture) {
  for (const int restart : {4, 2, 1}) {  // blocks between restarts; a cell is 4 blocks wide
    SCOPED_TRACE(restart);
    const auto strip = testpics::Jpeg(160, 20, Noise(160, 20), 90, {restart});  // 5 of 32 x 20
    plat::Embedded files;
    files.registerEmbedded("Grafix/Strip.jpg", strip.data(), strip.size());
    auto img = plat::ImageLoader(files).loadAnimImage("Grafix/Strip.jpg", 32, 20, 0, 5, 0);
    ASSERT_NE(img, nullptr);
    auto cells = plat::JpegCells::Index(*img);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->cells(), 5);
    std::vector<std::uint8_t> cell(32 * 20 * 4, 7), stream;
    for (const int c : {3, 0, 4, 1, 2, 3}) {
      ASSERT_TRUE(cells->decode(c, cell.data(), stream)) << c;
      for (int y = 0; y < 20; ++y)
        ASSERT_EQ(0, std::memcmp(&cell[static_cast<std::size_t>(y) * 32 * 4], img->pixel(c * 32, y),
                                 32 * 4))
            << "cell " << c << ", row " << y;
    }
    EXPECT_FALSE(cells->decode(5, cell.data(), stream));
    EXPECT_FALSE(cells->decode(-1, cell.data(), stream));
  }
}

// Files that cannot be decoded a cell at a time, or are damaged, are refused at once.
TEST(JpegCells, FilesNotLaidOutByCellsOrDamagedAreRefused) {
  const auto rgb = Noise(160, 16);
  const auto good = testpics::Jpeg(160, 16, rgb, 90, {4});
  auto renumbered = good;  // the second restart marker says it is the third
  for (std::size_t i = 2, seen = 0; i + 1 < renumbered.size(); ++i)
    if (renumbered[i] == 0xFF && renumbered[i + 1] == 0xD1 && ++seen == 1) renumbered[i + 1] = 0xD2;
  auto bareScan = good;  // ends with a scan header that has no room for its own fields
  for (std::size_t i = 2; i + 1 < bareScan.size(); ++i)
    if (bareScan[i] == 0xFF && bareScan[i + 1] == 0xDA) {
      bareScan.resize(i + 4);
      bareScan[i + 2] = 0;
      bareScan[i + 3] = 2;
      break;
    }
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    int flags = 0, cells = 5;
  };
  const Case cases[] = {
      {"no restart markers", testpics::Jpeg(160, 16, rgb, 90)},
      {"restarts across a cell's edge", testpics::Jpeg(160, 16, rgb, 90, {3})},
      {"chroma subsampled", testpics::Jpeg(160, 16, rgb, 90, {2, true})},
      {"progressive", testpics::Jpeg(160, 16, rgb, 90, {4, false, true})},
      {"masked", good, IF::Masked},
      {"one cell", testpics::Jpeg(32, 16, Noise(32, 16), 90, {4}), 0, 1},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"restart markers out of order", renumbered},
      {"a scan header without its fields", bareScan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image img;
    img.width = 160 / c.cells;
    img.height = 16;
    img.cells = c.cells;
    img.flags = c.flags;
    img.source = plat::ImageSource{c.file.data(), c.file.size(), 0, {0, 0, 0}};
    EXPECT_EQ(plat::JpegCells::Index(img), nullptr);
  }
  Image fine;
  fine.width = 32;
  fine.height = 16;
  fine.cells = 5;
  fine.source = plat::ImageSource{good.data(), good.size(), 0, {0, 0, 0}};
  EXPECT_NE(plat::JpegCells::Index(fine), nullptr);
}

// Cells asked for ahead come from the decoding thread exactly as decoded alone, with nothing
// decoded on the caller's thread; a cell not asked for is decoded there, also while the thread
// is busy, and a cell out of range is refused.
TEST(CellDecoder, CellsAskedAheadComeExactlyWithoutDecodingOnTheCaller) {
  const auto strip = testpics::Jpeg(160, 20, Noise(160, 20), 90, {4});  // 5 of 32 x 20
  plat::Embedded files;
  files.registerEmbedded("Grafix/Strip.jpg", strip.data(), strip.size());
  auto img = plat::ImageLoader(files).loadAnimImage("Grafix/Strip.jpg", 32, 20, 0, 5, 0);
  ASSERT_NE(img, nullptr);
  plat::CellDecoder decoder(plat::JpegCells::Index(*img), 32 * 20 * 4);
  std::vector<std::uint8_t> cell(32 * 20 * 4, 7);
  const auto exact = [&](int c) {
    for (int y = 0; y < 20; ++y)
      if (std::memcmp(&cell[static_cast<std::size_t>(y) * 32 * 4], img->pixel(c * 32, y), 32 * 4))
        return false;
    return true;
  };

  for (int round = 0; round < 40; ++round) {
    const int c = round % 5;
    decoder.ahead(c);
    decoder.ahead((c + 1) % 5);
    ASSERT_TRUE(decoder.take(c, cell));
    ASSERT_TRUE(exact(c)) << "round " << round;
  }
  EXPECT_EQ(decoder.decodedWhenTaken(), 0);

  decoder.ahead(0);
  decoder.ahead(1);
  ASSERT_TRUE(decoder.take(4, cell));  // not asked for
  EXPECT_TRUE(exact(4));
  ASSERT_TRUE(decoder.take(1, cell));
  EXPECT_TRUE(exact(1));
  ASSERT_TRUE(decoder.take(0, cell));
  EXPECT_TRUE(exact(0));
  EXPECT_EQ(decoder.decodedWhenTaken(), 1);

  decoder.ahead(5);
  decoder.ahead(-1);
  EXPECT_FALSE(decoder.take(5, cell));
  EXPECT_FALSE(decoder.take(-1, cell));
}

// A frame that finds cells missing (a jump, a zoom step) asks for the next ones and decodes the
// first itself: the cells asked for are decoded side by side on the decoder's threads, and the
// caller waits for none of them to decode a cell not asked for.
TEST(CellDecoder, CellsAreDecodedSideBySideAndTheCallerWaitsForNone) {
  std::mutex m;
  std::condition_variable cv;
  std::vector<int> holding;
  bool release = false;
  plat::CellDecoder decoder(6, 4, [&](int cell, std::uint8_t* px, std::vector<std::uint8_t>&) {
    if (cell < plat::CellDecoder::kThreads) {  // held until every one of them is under way
      std::unique_lock g(m);
      holding.push_back(cell);
      cv.notify_all();
      cv.wait(g, [&] { return release; });
    }
    std::memset(px, cell, 4);
    return true;
  });
  for (int c = 0; c < plat::CellDecoder::kThreads; ++c) decoder.ahead(c);
  bool sideBySide = false;
  {
    std::unique_lock g(m);
    sideBySide = cv.wait_for(g, std::chrono::seconds(10), [&] {
      return holding.size() == static_cast<std::size_t>(plat::CellDecoder::kThreads);
    });
  }
  std::vector<std::uint8_t> five(4);
  std::promise<bool> tookFive;
  std::thread frame([&] { tookFive.set_value(decoder.take(5, five)); });
  auto took = tookFive.get_future();
  const bool waitedForNone = took.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  {
    std::lock_guard g(m);
    release = true;
    cv.notify_all();
  }
  frame.join();
  EXPECT_TRUE(sideBySide) << "the cells asked for were not decoded at the same time";
  EXPECT_TRUE(waitedForNone) << "take() of a cell not asked for waited for the threads";
  EXPECT_TRUE(took.get());
  EXPECT_EQ(five, std::vector<std::uint8_t>(4, 5));
  for (int c = 0; c < plat::CellDecoder::kThreads; ++c) {
    std::vector<std::uint8_t> px(4);
    ASSERT_TRUE(decoder.take(c, px));
    EXPECT_EQ(px, std::vector<std::uint8_t>(4, static_cast<std::uint8_t>(c)));
  }
  EXPECT_EQ(decoder.decodedWhenTaken(), 1);
}

// Whether pixels freed gave their memory back to the system, but for the pages at their edges:
// `before` and `after` are the unreclaimable bytes around the freeing.
bool GaveBack(const char* what, std::size_t held, std::size_t before, std::size_t after) {
  std::fprintf(stderr, "%s: held %zu bytes, gave back %zu\n", what, held,
               before > after ? before - after : 0);
  return after + held <= before + (std::size_t{64} << 10);
}

// In a heap that keeps every block given back to it, as glibc's comes to once it has freed a
// large block: lets go of a 4 MiB picture's copy, then of decoded pixels. 0 when both gave their
// memory back to the system all the same, and the copy came back from the file exactly.
int FreeInAHeapThatKeepsBlocks() {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const int w = 1024, h = 1024;
  const auto file = testpics::Png(w, h, PNG_COLOR_TYPE_RGB, 8, Noise(w, h));
  plat::Embedded files;
  files.registerEmbedded("Grafix/Noise.png", file.data(), file.size());
  const auto img = plat::ImageLoader(files).loadImage("Grafix/Noise.png", 0);
  if (!img) return 2;
  const std::vector<std::uint8_t> loaded = img->rgba;
  std::size_t before = UnreclaimableBytes();
  plat::DropPixels(*img);
  if (!GaveBack("copy", loaded.size(), before, UnreclaimableBytes()) || !img->rgba.empty())
    return 1;
  if (!plat::LoadPixels(*img) || img->rgba != loaded) return 3;

  std::size_t held = 0;
  {
    Decoded d;
    if (!plat::DecodePicture(file.data(), file.size(), d)) return 2;
    held = d.rgba.size();
    before = UnreclaimableBytes();
  }
  return GaveBack("decoded", held, before, UnreclaimableBytes()) ? 0 : 1;
}

// A picture's copy let go of, and decoded pixels freed, give their memory back to the system,
// not to a heap that would keep it; the copy comes back from the file exactly. Measured in a
// process of its own, whose heap is set to keep what it is given back. A picture with no file to
// come back from keeps its copy.
TEST(FreePixels, PixelsLetGoOfGoBackToTheSystem) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's heap keeps what is freed and marks it in memory of its own";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(FreeInAHeapThatKeepsBlocks()), testing::ExitedWithCode(0), "decoded");

  plat::Embedded none;
  const auto blank = plat::ImageLoader(none).createImage(256, 256);
  plat::DropPixels(*blank);
  EXPECT_EQ(blank->rgba.size(), 256u * 256 * 4);
}

}  // namespace
