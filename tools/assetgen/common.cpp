/*
 * Helpers that draw, add noise and write asset files, each giving the same output for the same
 * seeds and names. Rng and the hashed-lattice Noise supply randomness that depends only on seeds;
 * Canvas wraps a cairo ARGB32 surface and converts to and from Raster, whose pixels are straight
 * RGBA bytes. The text helpers share one lazily loaded set of three FreeType faces, and the Kerned
 * calls add kerning by hand. Rasters are then adjusted by Bleed, CutAlpha or Opaque and written as
 * PNG or JPEG, while float sample buffers become WAV or Ogg Vorbis files.
 */
#include "common.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace ag {

// ---- randomness and noise ----

Rng::Rng(std::uint64_t seed, std::uint64_t stream) : state_(0), inc_((stream << 1u) | 1u) {
  // Seeding steps once from a zero state, adds the seed and steps again, so the seed is mixed
  // before the first output; inc_ is forced odd, as the increment must be for a full period.
  next();
  state_ += seed;
  next();
}

// The salt is multiplied by an odd 64-bit constant so neighbouring salts change many bits of the
// seed.
Rng::Rng(const std::string& name, std::uint64_t salt)
    : Rng(HashName(name) ^ (salt * 0x9e3779b97f4a7c15ULL)) {}

// PCG32 XSH-RR: a 64-bit linear congruential step, with output taken from the old state,
// xor-shifted down to 32 bits and rotated right by its top five bits.
std::uint32_t Rng::next() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // Masking 32 - rot with 31 turns a rotation of 0 into a shift by 0, since shifting a 32-bit
  // value by 32 is undefined.
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

// If uni is uniform on [0, 1), the sum has mean 2 and variance 1/3; subtracting 2 and multiplying
// by the square root of 3 gives mean 0 and variance 1, bounded by about ±3.46.
double Rng::gauss() {
  // Sum of four uniforms: smooth enough for texture, cheap and exactly reproducible.
  return (uni() + uni() + uni() + uni() - 2.0) * 1.7320508;
}

// Each byte is xored in and then multiplied by the FNV prime, wrapping modulo 2^64.
std::uint64_t HashName(const std::string& s) {
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// Alternating xor-shifts and odd multiplications let every input bit reach every output bit; each
// step is invertible, so distinct inputs stay distinct.
static std::uint32_t Mix32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

double Noise::lattice(int x, int y) const {
  // With a period the coordinates wrap into [0, period) so the noise tiles; the double modulo
  // handles negatives: x = -1, px_ = 4 gives -1 + 4 = 3, then 3 % 4 = 3.
  if (px_ > 0) x = ((x % px_) + px_) % px_;
  if (py_ > 0) y = ((y % py_) + py_) % py_;
  const std::uint32_t h = Mix32(static_cast<std::uint32_t>(x) * 0x8da6b343U ^
                                static_cast<std::uint32_t>(y) * 0xd8163841U ^ seed_ * 0xcb1ab31fU);
  // The top 24 bits scaled by 2^-24 give a value in [0, 1) fixed by the wrapped point and seed_.
  return (h >> 8) * (1.0 / 16777216.0);
}

double Noise::at(double x, double y) const {
  // floor, not truncation, so -0.5 lies in cell -1 with tx = 0.5.
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  double tx = x - fx, ty = y - fy;
  // Smoothstep 3t² - 2t³ has zero slope at cell edges, so cells meet without creases; t = 0.25
  // becomes 0.15625.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const double a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1),
               d = lattice(ix + 1, iy + 1);
  // Interpolates along x on the top and bottom rows, then along y; at integer points it returns
  // the lattice value itself.
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double Noise::fbm(double x, double y, int octaves, double gain) const {
  double sum = 0, w = 1, norm = 0;
  Noise n = *this;
  for (int o = 0; o < octaves; ++o) {
    sum += w * n.at(x, y);
    norm += w;
    // Weights fall by gain as frequency doubles: three octaves at gain 0.5 weigh 1, 0.5 and 0.25,
    // norm is 1.75, and the result stays in [0, 1).
    w *= gain;
    x *= 2;
    y *= 2;
    n.seed_ = seed_ + 977u * static_cast<std::uint32_t>(o + 1);
    // Coordinates at octave o + 1 are scaled by 2^(o + 1), so periods are scaled alike to keep
    // every octave tiling at the same size; a zero period stays unwrapped.
    if (n.px_) n.px_ = px_ << (o + 1);
    if (n.py_) n.py_ = py_ << (o + 1);
  }
  // octaves must be at least 1, or norm is zero.
  return sum / norm;
}

// ---- canvases ----

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
  s_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr_ = cairo_create(s_);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(s_);
}

Raster Canvas::raster() const {
  // Flushes so drawing still pending in cairo reaches the pixel memory before it is read.
  cairo_surface_flush(s_);
  Raster r(w_, h_);
  const unsigned char* data = cairo_image_surface_get_data(s_);
  const int stride = cairo_image_surface_get_stride(s_);
  for (int y = 0; y < h_; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < w_; ++x) {
      const std::uint32_t p = row[x];
      // Cairo ARGB32 pixels are native-endian 32-bit words with colour premultiplied by alpha.
      const int a = p >> 24, rr = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      std::uint8_t* o = r.at(x, y);
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
      } else {
        // Un-premultiplies with rounding: a = 128, rr = 64 gives (16320 + 64) / 128 = 128; min
        // caps a colour byte larger than its alpha.
        o[0] = static_cast<std::uint8_t>(std::min(255, (rr * 255 + a / 2) / a));
        o[1] = static_cast<std::uint8_t>(std::min(255, (g * 255 + a / 2) / a));
        o[2] = static_cast<std::uint8_t>(std::min(255, (b * 255 + a / 2) / a));
        o[3] = static_cast<std::uint8_t>(a);
      }
    }
  }
  return r;
}

void Canvas::put(const Raster& r, int x0, int y0) {
  // Direct writes need a flush first and mark_dirty afterwards so cairo drops what it cached of
  // the old pixels.
  cairo_surface_flush(s_);
  unsigned char* data = cairo_image_surface_get_data(s_);
  const int stride = cairo_image_surface_get_stride(s_);
  for (int y = 0; y < r.h; ++y) {
    const int ty = y + y0;
    // Rows and columns off the canvas are skipped, so x0 and y0 may be negative or place the
    // raster partly outside.
    if (ty < 0 || ty >= h_) continue;
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(ty) * stride);
    for (int x = 0; x < r.w; ++x) {
      const int tx = x + x0;
      if (tx < 0 || tx >= w_) continue;
      const std::uint8_t* p = r.at(x, y);
      const unsigned a = p[3];
      // Pixels are replaced, not blended; colour is premultiplied with rounding, e.g. 200 at alpha
      // 128 gives (25600 + 127) / 255 = 100.
      row[tx] = (a << 24) | (((p[0] * a + 127) / 255) << 16) | (((p[1] * a + 127) / 255) << 8) |
                ((p[2] * a + 127) / 255);
    }
  }
  cairo_surface_mark_dirty(s_);
}

void Src(cairo_t* cr, Rgb c, double alpha) {
  if (alpha >= 1)
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
  else
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void FillGradient(cairo_t* cr, double x0, double y0, double x1, double y1,
                  std::initializer_list<Stop> stops) {
  // Fills and consumes the current path; the pattern is released at once because the context keeps
  // its own reference while it is the source.
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  for (const Stop& s : stops) cairo_pattern_add_color_stop_rgba(p, s.at, s.c.r, s.c.g, s.c.b, s.a);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A new sub-path keeps any earlier point from being joined; cairo_arc links each corner arc to
  // the last with a straight edge, and close_path adds the top edge.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void FillBox(cairo_t* cr, double x, double y, double w, double h, Rgb c, double a) {
  cairo_rectangle(cr, x, y, w, h);
  Src(cr, c, a);
  cairo_fill(cr);
}

void FillRect(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double a) {
  FillBox(cr, x0, y0, x1 - x0, y1 - y0, c, a);
}

void Disc(cairo_t* cr, double x, double y, double r, Rgb c, double a) {
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  Src(cr, c, a);
  cairo_fill(cr);
}

void FillAndEdge(cairo_t* cr, Rgb fill, Rgb edge, double width) {
  Src(cr, fill);
  // fill_preserve keeps the path for the stroke, which straddles it, so half the edge width lies
  // over the fill.
  cairo_fill_preserve(cr);
  Src(cr, edge);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// ---- text ----

namespace {
// Faces 0, 1 and 2 are regular, bold and serif bold, as SetFont and SetSerifFont choose them; a
// failed start or missing file throws.
struct Fonts {
  FT_Library lib = nullptr;
  cairo_font_face_t* face[3] = {nullptr, nullptr, nullptr};
  Fonts() {
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType did not start");
    const char* paths[3] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                            "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                            "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"};
    for (int i = 0; i < 3; ++i) {
      FT_Face f;
      if (FT_New_Face(lib, paths[i], 0, &f))
        throw std::runtime_error(std::string("font missing: ") + paths[i]);
      face[i] = cairo_ft_font_face_create_for_ft_face(f, 0);
    }
  }
};
Fonts& TheFonts() {
  // Built on first use and shared for the rest of the run.
  static Fonts f;
  return f;
}
}  // namespace

static void SetFace(cairo_t* cr, int face, double size) {
  cairo_set_font_face(cr, TheFonts().face[face]);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  // Hinting and hinted metrics are off so shapes and advances scale linearly with size instead of
  // snapping to pixels.
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

void SetFont(cairo_t* cr, bool bold, double size) {
  SetFace(cr, bold ? 1 : 0, size);
}
void SetSerifFont(cairo_t* cr, double size) {
  SetFace(cr, 2, size);
}

// Greedy wrap: a word joins the line while the joined text fits width, otherwise the line is drawn
// at y and the word starts the next; returns the baseline after the last line.
double Wrap(cairo_t* cr, const std::string& text, double x, double y, double width,
            double lineHeight) {
  std::string line, word;
  std::size_t i = 0;
  auto flush = [&] {
    Text(cr, line, x, y);
    y += lineHeight;
    line.clear();
  };
  // Running to i == size treats the end as one more separator so the last word is placed; runs of
  // spaces yield empty words and collapse.
  while (i <= text.size()) {
    if (i == text.size() || text[i] == ' ' || text[i] == '\n') {
      if (!word.empty()) {
        const std::string trial = line.empty() ? word : line + " " + word;
        // A word is never tested against an empty line, so one wider than width is set alone
        // rather than dropped.
        if (!line.empty() && TextWidth(cr, trial) > width) {
          flush();
          line = word;
        } else {
          line = trial;
        }
        word.clear();
      }
      // A newline draws even an empty line, so "a\n\nb" gives a, a blank line, then b.
      if (i < text.size() && text[i] == '\n') flush();
    } else {
      word += text[i];
    }
    ++i;
  }
  if (!line.empty()) flush();
  return y;
}

double TextWidth(cairo_t* cr, const std::string& s) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // The advance, not the ink width, so trailing spaces count.
  return e.x_advance;
}

void Text(cairo_t* cr, const std::string& s, double x, double y, Align align) {
  const double w = TextWidth(cr, s);
  if (align == Align::Centre) x -= w / 2;
  if (align == Align::Right) x -= w;
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, s.c_str());
  // Clears the path so the current point left by show_text does not join the next path.
  cairo_new_path(cr);
}

void TextInk(cairo_t* cr, const std::string& s, double box[4]) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // Ink box relative to the pen on the baseline: left, top, right, bottom, with top negative for
  // ink above the baseline.
  box[0] = e.x_bearing;
  box[1] = e.y_bearing;
  box[2] = e.x_bearing + e.width;
  box[3] = e.y_bearing + e.height;
}

// The glyphs of `s` from the pen at (x, y), each moved by the kerning of the pair it ends;
// returns the advance of the whole string.
static double KernedGlyphs(cairo_t* cr, const std::string& s, double x, double y,
                           std::vector<cairo_glyph_t>& out) {
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  if (cairo_scaled_font_text_to_glyphs(font, x, y, s.c_str(), static_cast<int>(s.size()), &glyphs,
                                       &count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot lay out " + s);
  out.assign(glyphs, glyphs + count);
  cairo_glyph_free(glyphs);
  cairo_matrix_t m;
  cairo_get_font_matrix(cr, &m);
  FT_Face face = cairo_ft_scaled_font_lock_face(font);
  // Kerning comes in font units, converted by the font size over units per em: size 20, 2048 units
  // per em, a pair of -100 moves about -0.98 pixels.
  const double perUnit = m.xx / face->units_per_EM;
  double shift = 0;
  // The shift accumulates, so each glyph moves by all kerning before it and the returned advance
  // grows by the final total.
  for (int i = 1; i < count; ++i) {
    FT_Vector k{0, 0};
    FT_Get_Kerning(face, static_cast<FT_UInt>(out[i - 1].index),
                   static_cast<FT_UInt>(out[i].index), FT_KERNING_UNSCALED, &k);
    shift += k.x * perUnit;
    out[i].x += shift;
  }
  cairo_ft_scaled_font_unlock_face(font);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return e.x_advance + shift;
}

double KernedWidth(cairo_t* cr, const std::string& s) {
  std::vector<cairo_glyph_t> g;
  return KernedGlyphs(cr, s, 0, 0, g);
}

void KernedText(cairo_t* cr, const std::string& s, double x, double y, Align align) {
  std::vector<cairo_glyph_t> g;
  // Laid out at the origin so the kerned width is known before the aligned offset is added to
  // every glyph.
  const double w = KernedGlyphs(cr, s, 0, 0, g);
  if (align == Align::Centre) x -= w / 2;
  if (align == Align::Right) x -= w;
  for (cairo_glyph_t& c : g) c.x += x, c.y += y;
  cairo_show_glyphs(cr, g.data(), static_cast<int>(g.size()));
}

// ---- raster post-processing ----

void Bleed(Raster& r) {
  // Breadth-first from the opaque pixels: each transparent pixel takes its first-reached
  // neighbour's colour.
  std::vector<int> frontier, next;
  // Every opaque pixel seeds the search, so each transparent pixel takes the colour of an opaque
  // pixel fewest four-neighbour steps away.
  std::vector<std::uint8_t> done(static_cast<std::size_t>(r.w) * r.h, 0);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      if (r.at(x, y)[3] != 0) {
        done[static_cast<std::size_t>(y) * r.w + x] = 1;
        frontier.push_back(y * r.w + x);
      }
  // A fully transparent raster has nothing to spread and is left as it is.
  if (frontier.empty()) return;
  const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
  while (!frontier.empty()) {
    next.clear();
    for (int i : frontier) {
      const int x = i % r.w, y = i / r.w;
      for (int k = 0; k < 4; ++k) {
        const int nx = x + dx[k], ny = y + dy[k];
        if (nx < 0 || ny < 0 || nx >= r.w || ny >= r.h) continue;
        const std::size_t j = static_cast<std::size_t>(ny) * r.w + nx;
        if (done[j]) continue;
        done[j] = 1;
        std::uint8_t* d = r.at(nx, ny);
        const std::uint8_t* s = r.at(x, y);
        // Only colour is copied; alpha stays zero, so the picture looks unchanged while hidden
        // colours match nearby visible ones.
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        next.push_back(static_cast<int>(j));
      }
    }
    frontier.swap(next);
  }
}

Raster CutAlpha(Raster r, int cut) {
  for (std::size_t i = 3; i < r.px.size(); i += 4)
    if (r.px[i] < cut) r.px[i] = 0;
  return r;
}

Raster Opaque(Raster r) {
  // Colour is kept as stored, so pixels that were transparent show whatever colour they carried.
  for (std::size_t i = 3; i < r.px.size(); i += 4) r.px[i] = 255;
  return r;
}

// ---- writers ----

void WritePng(const std::string& path, const Raster& r, bool alpha) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back here, where the structures and file are released and an
  // exception is thrown.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    throw std::runtime_error("png error " + path);
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, r.w, r.h, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Sized for four bytes a pixel to serve both layouts; without alpha only the first three bytes
  // of each pixel are packed.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(r.w) * 4);
  for (int y = 0; y < r.h; ++y) {
    if (alpha) {
      std::memcpy(row.data(), r.at(0, y), static_cast<std::size_t>(r.w) * 4);
    } else {
      for (int x = 0; x < r.w; ++x) std::memcpy(&row[x * 3], r.at(x, y), 3);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

void WriteJpeg(const std::string& path, const Raster& r, int quality, int restartBlocks) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(r.w);
  c.image_height = static_cast<JDIMENSION>(r.h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  for (int i = 0; i < 3; ++i) {
    // Sampling factor 1 on all three components keeps chroma at full resolution.
    c.comp_info[i].h_samp_factor = 1;
    c.comp_info[i].v_samp_factor = 1;
  }
  c.dct_method = JDCT_ISLOW;
  c.optimize_coding = TRUE;
  // Restart interval in MCUs; 0 writes no restart markers.
  c.restart_interval = static_cast<unsigned>(restartBlocks);
  c.write_JFIF_header = TRUE;
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(r.w) * 3);
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < r.w; ++x) std::memcpy(&row[x * 3], r.at(x, y), 3);
    JSAMPROW rp = row.data();
    jpeg_write_scanlines(&c, &rp, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

// Little-endian, as RIFF requires.
static void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(v & 255);
  b.push_back((v >> 8) & 255);
}
static void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}

void WriteWav(const std::string& path, const std::vector<float>& s, int channels, int rate,
              std::uint32_t seed) {
  std::vector<std::uint8_t> b;
  const auto dataBytes = static_cast<std::uint32_t>(s.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after its own field: 36 more header bytes plus the data.
  Put32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(channels));
  Put32(b, static_cast<std::uint32_t>(rate));
  // Byte rate and block align for 16-bit samples: 44100 Hz stereo gives 176400 bytes a second and
  // 4 bytes a frame.
  Put32(b, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(b, static_cast<unsigned>(channels * 2));
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, dataBytes);
  Rng rng(seed);
  for (float v : s) {
    // If uni is uniform on [0, 1), the difference is triangular over ±1 step; the seeded Rng gives
    // the same file on every run.
    const double d = v * 32767.0 + (rng.uni() - rng.uni());  // TPDF dither
    // Clamped before rounding, so a sample of 1.0 plus dither still gives at most 32767.
    const long q = std::lround(std::clamp(d, -32768.0, 32767.0));
    Put16(b, static_cast<unsigned>(q) & 0xffff);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

void WriteOgg(const std::string& path, const std::vector<float>& s, int channels, int rate,
              int serial) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f))
    throw std::runtime_error("vorbis setup failed for " + path);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Larkhaven");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet hdr, hdrComm, hdrCode;
  // Header packets are flushed to pages of their own, so audio starts on a fresh page.
  vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
  ogg_stream_packetin(&os, &hdr);
  ogg_stream_packetin(&os, &hdrComm);
  ogg_stream_packetin(&os, &hdrCode);
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) {
    std::fwrite(og.header, 1, og.header_len, f);
    std::fwrite(og.body, 1, og.body_len, f);
  }
  // Samples of an incomplete last frame are not encoded.
  const std::size_t frames = s.size() / channels;
  std::size_t pos = 0;
  bool eos = false;
  while (!eos) {
    // Feeds up to 1024 frames, de-interleaved into per-channel buffers; once all are fed n is 0
    // and wrote(0) ends the stream.
    const std::size_t n = std::min<std::size_t>(1024, frames - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = s[(pos + i) * channels + c];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Paging stops once the page marked end of stream is written.
        while (!eos && ogg_stream_pageout(&os, &og)) {
          std::fwrite(og.header, 1, og.header_len, f);
          std::fwrite(og.body, 1, og.body_len, f);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // After the end is signalled and drained, pages still held are forced out and the loop ends
    // either way.
    if (n == 0 && !eos) {
      // Flush what is left.
      while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
        if (ogg_page_eos(&og)) eos = true;
      }
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  std::fclose(f);
}

}  // namespace ag
