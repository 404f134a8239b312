// Image fonts: printable ASCII rasterised by FreeType into one atlas, and the built-in bitmap
// font that stands in when no font file could be loaded.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "platform/image.h"

namespace plat {

namespace {

constexpr int kFirst = 32, kLast = 126;

// Shelf packing of glyph boxes into an atlas of fixed width.
struct Packer {
  int width, pad, x = 0, y = 0, rowH = 0;
  void place(int w, int h, int& ox, int& oy) {
    if (x + w + pad > width) {
      x = 0;
      y += rowH + pad;
      rowH = 0;
    }
    ox = x + pad;
    oy = y + pad;
    x += w + pad;
    rowH = std::max(rowH, h);
  }
  int height() const { return y + rowH + 2 * pad; }
};

// The built-in face: 5 x 9 dots per character (rows 0..6 above the baseline, 7..8 below),
// drawn at two pixels per dot. Rows are separated by '|'; missing rows are blank.
constexpr const char* kDots[kLast - kFirst + 1] = {
    "",                                                       // space
    "..#..|..#..|..#..|..#..|..#..|.....|..#..",              // !
    ".#.#.|.#.#.",                                            // "
    ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#.",              // #
    "..#..|.####|#.#..|.###.|..#.#|####.|..#..",              // $
    "##...|##..#|...#.|..#..|.#...|#..##|...##",              // %
    ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#",              // &
    "..#..|..#..",                                            // '
    "...#.|..#..|.#...|.#...|.#...|..#..|...#.",              // (
    ".#...|..#..|...#.|...#.|...#.|..#..|.#...",              // )
    ".....|..#..|#.#.#|.###.|#.#.#|..#..",                    // *
    ".....|..#..|..#..|#####|..#..|..#..",                    // +
    ".....|.....|.....|.....|.....|.##..|.##..|..#..|.#...",  // ,
    ".....|.....|.....|#####",                                // -
    ".....|.....|.....|.....|.....|.##..|.##..",              // .
    ".....|....#|...#.|..#..|.#...|#....",                    // /
    ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",              // 0
    "..#..|.##..|..#..|..#..|..#..|..#..|.###.",              // 1
    ".###.|#...#|....#|...#.|..#..|.#...|#####",              // 2
    "#####|...#.|..#..|...#.|....#|#...#|.###.",              // 3
    "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",              // 4
    "#####|#....|####.|....#|....#|#...#|.###.",              // 5
    "..##.|.#...|#....|####.|#...#|#...#|.###.",              // 6
    "#####|....#|...#.|..#..|.#...|.#...|.#...",              // 7
    ".###.|#...#|#...#|.###.|#...#|#...#|.###.",              // 8
    ".###.|#...#|#...#|.####|....#|...#.|.##..",              // 9
    ".....|.##..|.##..|.....|.##..|.##..",                    // :
    ".....|.##..|.##..|.....|.##..|.##..|..#..|.#...",        // ;
    "...#.|..#..|.#...|#....|.#...|..#..|...#.",              // <
    ".....|.....|#####|.....|#####",                          // =
    ".#...|..#..|...#.|....#|...#.|..#..|.#...",              // >
    ".###.|#...#|....#|...#.|..#..|.....|..#..",              // ?
    ".###.|#...#|....#|.##.#|#.#.#|#.#.#|.###.",              // @
    ".###.|#...#|#...#|#####|#...#|#...#|#...#",              // A
    "####.|#...#|#...#|####.|#...#|#...#|####.",              // B
    ".###.|#...#|#....|#....|#....|#...#|.###.",              // C
    "###..|#..#.|#...#|#...#|#...#|#..#.|###..",              // D
    "#####|#....|#....|####.|#....|#....|#####",              // E
    "#####|#....|#....|####.|#....|#....|#....",              // F
    ".###.|#...#|#....|#.###|#...#|#...#|.####",              // G
    "#...#|#...#|#...#|#####|#...#|#...#|#...#",              // H
    ".###.|..#..|..#..|..#..|..#..|..#..|.###.",              // I
    "..###|...#.|...#.|...#.|...#.|#..#.|.##..",              // J
    "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",              // K
    "#....|#....|#....|#....|#....|#....|#####",              // L
    "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",              // M
    "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#",              // N
    ".###.|#...#|#...#|#...#|#...#|#...#|.###.",              // O
    "####.|#...#|#...#|####.|#....|#....|#....",              // P
    ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",              // Q
    "####.|#...#|#...#|####.|#.#..|#..#.|#...#",              // R
    ".####|#....|#....|.###.|....#|....#|####.",              // S
    "#####|..#..|..#..|..#..|..#..|..#..|..#..",              // T
    "#...#|#...#|#...#|#...#|#...#|#...#|.###.",              // U
    "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",              // V
    "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.",              // W
    "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",              // X
    "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..",              // Y
    "#####|....#|...#.|..#..|.#...|#....|#####",              // Z
    ".###.|.#...|.#...|.#...|.#...|.#...|.###.",              // [
    ".....|#....|.#...|..#..|...#.|....#",                    // backslash
    ".###.|...#.|...#.|...#.|...#.|...#.|.###.",              // ]
    "..#..|.#.#.|#...#",                                      // ^
    ".....|.....|.....|.....|.....|.....|.....|#####",        // _
    ".#...|..#..",                                            // `
    ".....|.....|.###.|....#|.####|#...#|.####",              // a
    "#....|#....|#.##.|##..#|#...#|#...#|####.",              // b
    ".....|.....|.###.|#....|#....|#...#|.###.",              // c
    "....#|....#|.##.#|#..##|#...#|#...#|.####",              // d
    ".....|.....|.###.|#...#|#####|#....|.###.",              // e
    "..##.|.#..#|.#...|###..|.#...|.#...|.#...",              // f
    ".....|.....|.####|#...#|#...#|#...#|.####|....#|.###.",  // g
    "#....|#....|#.##.|##..#|#...#|#...#|#...#",              // h
    "..#..|.....|.##..|..#..|..#..|..#..|.###.",              // i
    "...#.|.....|..##.|...#.|...#.|...#.|...#.|#..#.|.##..",  // j
    "#....|#....|#..#.|#.#..|##...|#.#..|#..#.",              // k
    ".##..|..#..|..#..|..#..|..#..|..#..|.###.",              // l
    ".....|.....|##.#.|#.#.#|#.#.#|#...#|#...#",              // m
    ".....|.....|#.##.|##..#|#...#|#...#|#...#",              // n
    ".....|.....|.###.|#...#|#...#|#...#|.###.",              // o
    ".....|.....|####.|#...#|#...#|#...#|####.|#....|#....",  // p
    ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#",  // q
    ".....|.....|#.##.|##..#|#....|#....|#....",              // r
    ".....|.....|.####|#....|.###.|....#|####.",              // s
    ".#...|.#...|###..|.#...|.#...|.#..#|..##.",              // t
    ".....|.....|#...#|#...#|#...#|#..##|.##.#",              // u
    ".....|.....|#...#|#...#|#...#|.#.#.|..#..",              // v
    ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#.",              // w
    ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#",              // x
    ".....|.....|#...#|#...#|#...#|#...#|.####|....#|.###.",  // y
    ".....|.....|#####|...#.|..#..|.#...|#####",              // z
    "...##|..#..|..#..|.#...|..#..|..#..|...##",              // {
    "..#..|..#..|..#..|..#..|..#..|..#..|..#..",              // |
    "##...|..#..|..#..|...#.|..#..|..#..|##...",              // }
    ".....|.....|.#...|#.#.#|...#.",                          // ~
};

constexpr int kDotW = 5, kDotH = 9, kDotAscent = 7, kDotScale = 2;

ImageFont makeBuiltinFont() {
  ImageFont f;
  const int gw = kDotW * kDotScale, gh = kDotH * kDotScale;
  f.pixelSize = gh;
  f.ascent = kDotAscent * kDotScale;
  f.lineHeight = gh + kDotScale;
  Packer pk{16 * (gw + 1) + 1, 1};
  for (int c = kFirst; c <= kLast; ++c) {
    Glyph& g = f.glyphs[c];
    g.advance = (kDotW + 1) * kDotScale;
    if (c == ' ') continue;
    g.w = gw;
    g.h = gh;
    g.bearingX = 0;
    g.bearingY = f.ascent;
    pk.place(gw, gh, g.x, g.y);
  }
  Image& a = f.atlas;
  a.width = pk.width;
  a.height = pk.height();
  a.cells = 1;
  a.flags = 0;  // crisp dots when scaled
  a.rgba.assign(static_cast<std::size_t>(a.width) * a.height * 4, 0);
  for (int c = kFirst + 1; c <= kLast; ++c) {
    const Glyph& g = f.glyphs[c];
    int row = 0, col = 0;
    for (const char* p = kDots[c - kFirst]; *p; ++p) {
      if (*p == '|') {
        ++row;
        col = 0;
        continue;
      }
      if (*p == '#')
        for (int dy = 0; dy < kDotScale; ++dy)
          for (int dx = 0; dx < kDotScale; ++dx) {
            std::uint8_t* px = a.pixel(g.x + col * kDotScale + dx, g.y + row * kDotScale + dy);
            px[0] = px[1] = px[2] = px[3] = 255;
          }
      ++col;
    }
  }
  // Fully transparent texels stay white so that filtering never darkens the edges.
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    a.rgba[i] = a.rgba[i + 1] = a.rgba[i + 2] = 255;
  return f;
}

}  // namespace

std::unique_ptr<ImageFont> loadImageFont(const std::string& path, int pixelSize) {
  if (pixelSize <= 0) return nullptr;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return nullptr;
  }

  auto font = std::make_unique<ImageFont>();
  font->pixelSize = pixelSize;
  font->ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  font->lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);

  // First pass: metrics and places; second pass: coverage into the atlas.
  const int atlasW = std::max(256, pixelSize * 16);
  Packer pk{atlasW, 2};
  for (int c = kFirst; c <= kLast; ++c) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_GlyphSlot s = face->glyph;
    Glyph& g = font->glyphs[c];
    g.advance = static_cast<int>((s->advance.x + 32) >> 6);
    g.w = static_cast<int>(s->bitmap.width);
    g.h = static_cast<int>(s->bitmap.rows);
    g.bearingX = s->bitmap_left;
    g.bearingY = s->bitmap_top;
    if (g.w > 0 && g.h > 0) pk.place(g.w, g.h, g.x, g.y);
  }
  Image& a = font->atlas;
  a.width = atlasW;
  a.height = pk.height();
  a.cells = 1;
  a.flags = ImageFlags::Filtered;
  a.rgba.assign(static_cast<std::size_t>(a.width) * a.height * 4, 255);
  for (std::size_t i = 3; i < a.rgba.size(); i += 4) a.rgba[i] = 0;
  for (int c = kFirst; c <= kLast; ++c) {
    const Glyph& g = font->glyphs[c];
    if (g.w <= 0 || g.h <= 0) continue;
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || static_cast<int>(bm.width) != g.w ||
        static_cast<int>(bm.rows) != g.h)
      continue;
    for (int y = 0; y < g.h; ++y) {
      // A negative pitch stores the rows bottom-up.
      const unsigned char* src =
          bm.pitch >= 0 ? bm.buffer + y * bm.pitch : bm.buffer + (g.h - 1 - y) * -bm.pitch;
      for (int x = 0; x < g.w; ++x) a.pixel(g.x + x, g.y + y)[3] = src[x];
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return font;
}

const ImageFont& BuiltinFont() {
  static const ImageFont font = makeBuiltinFont();
  return font;
}

}  // namespace plat
