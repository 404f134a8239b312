// Image fonts from a TrueType file, and the built-in font.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/image.h"

namespace {

// An absolute path on the test machine; the rasterising test needs this file to be present.
const char* kSystemFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

// Alpha values inside a glyph's atlas box.
std::vector<int> coverage(const plat::ImageFont& f, char c) {
  // Indexed through unsigned char, so characters above 127 do not give a negative index.
  const plat::Glyph& g = f.glyphs[static_cast<unsigned char>(c)];
  std::vector<int> out;
  // Reads alpha (channel 3) row by row across the glyph's w x h box in the atlas; a glyph with no
  // box, such as space, gives an empty vector.
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) out.push_back(f.atlas.pixel(g.x + x, g.y + y)[3]);
  return out;
}

TEST(ImageFont, SystemFontRasterisesPrintableAsciiAntiAliased) {
  // Line height must rise strictly from 16 to 22 to 33 pixels.
  int lastLine = 0;
  for (int size : {16, 22, 33}) {
    SCOPED_TRACE(size);
    auto f = plat::loadImageFont(kSystemFont, size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pixelSize, size);
    EXPECT_GT(f->ascent, size / 2);
    EXPECT_LE(f->ascent, size + 2);
    EXPECT_GE(f->lineHeight, size);
    EXPECT_GT(f->lineHeight, lastLine);
    lastLine = f->lineHeight;
    // 33 to 126 are the printable ASCII characters other than space.
    for (int c = 33; c <= 126; ++c) {
      const plat::Glyph& g = f->glyphs[c];
      EXPECT_GT(g.w, 0) << char(c);
      EXPECT_GT(g.h, 0) << char(c);
      EXPECT_GT(g.advance, 0) << char(c);
      EXPECT_LE(g.x + g.w, f->atlas.width);
      EXPECT_LE(g.y + g.h, f->atlas.height);
    }
    EXPECT_GT(f->glyphs[' '].advance, 0);
    EXPECT_EQ(f->glyphs[' '].w, 0);
    // Capitals sit on the baseline and reach about the cap height.
    EXPECT_EQ(f->glyphs['H'].bearingY, f->glyphs['H'].h);
    EXPECT_GT(f->glyphs['H'].h, size / 2);
    // 'O' has solid ink and anti-aliased edges.
    const auto cov = coverage(*f, 'O');
    bool full = false, partial = false;
    for (int a : cov) {
      full |= a == 255;
      partial |= a > 0 && a < 255;
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(partial);
    // White glyphs: the colour is never what carries the shape.
    EXPECT_EQ(f->atlas.pixel(f->glyphs['O'].x, f->glyphs['O'].y)[0], 255);
  }
}

TEST(ImageFont, MissingOrUnreadableFileGivesNull) {
  // These are a path absent here, a file that is not a font, and a zero size.
  EXPECT_EQ(plat::loadImageFont("/Library/Fonts/Arial Bold.ttf", 16), nullptr);
  EXPECT_EQ(plat::loadImageFont("/etc/hostname", 16), nullptr);
  EXPECT_EQ(plat::loadImageFont(kSystemFont, 0), nullptr);
}

TEST(BuiltinFont, EveryPrintableCharacterHasItsOwnShape) {
  const plat::ImageFont& f = plat::BuiltinFont();
  EXPECT_GT(f.ascent, 0);
  EXPECT_GT(f.lineHeight, f.ascent);
  std::set<std::vector<int>> shapes;
  for (int c = 33; c <= 126; ++c) {
    const auto cov = coverage(f, static_cast<char>(c));
    int lit = 0;
    for (int a : cov) lit += a == 255;
    EXPECT_GT(lit, 0) << char(c);
    // insert returns false when an identical coverage pattern was already seen.
    EXPECT_TRUE(shapes.insert(cov).second) << char(c) << " looks like another character";
    // Every advance equals that of 'A', so the built-in font is fixed-width.
    EXPECT_EQ(f.glyphs[c].advance, f.glyphs['A'].advance);
  }
  EXPECT_GT(f.glyphs[' '].advance, 0);
}

}  // namespace
