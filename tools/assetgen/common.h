#pragma once
// Shared pieces of the asset generator: seeded randomness and noise, cairo canvases, straight
// RGBA rasters, text, and the file writers.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ag {

constexpr double kPi = 3.14159265358979323846;

// A small PCG32 generator; every painter seeds its own from a constant and the file name.
class Rng {
 public:
  explicit Rng(std::uint64_t seed, std::uint64_t stream = 0x5851f42d4c957f2dULL);
  Rng(const std::string& name, std::uint64_t salt = 0);
  std::uint32_t next();
  double uni() { return next() * (1.0 / 4294967296.0); }  // [0, 1)
  double range(double a, double b) { return a + (b - a) * uni(); }
  int below(int n) { return static_cast<int>(uni() * n); }
  double gauss();

 private:
  std::uint64_t state_, inc_;
};

std::uint64_t HashName(const std::string& s);

// Hash-based value noise, tileable when periods are given (in lattice cells).
class Noise {
 public:
  explicit Noise(std::uint32_t seed, int periodX = 0, int periodY = 0)
      : seed_(seed), px_(periodX), py_(periodY) {}
  double lattice(int x, int y) const;   // [0, 1)
  double at(double x, double y) const;  // smooth, [0, 1)
  // Sum of octaves, each twice the frequency and `gain` times the weight; result in [0, 1).
  double fbm(double x, double y, int octaves, double gain = 0.5) const;

 private:
  std::uint32_t seed_;
  int px_, py_;
};

// Straight-alpha RGBA8, row-major.
struct Raster {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  Raster() = default;
  Raster(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_ * 4, 0) {}
  std::uint8_t* at(int x, int y) { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
  const std::uint8_t* at(int x, int y) const {
    return &px[(static_cast<std::size_t>(y) * w + x) * 4];
  }
};

// A cairo ARGB32 canvas.
class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return s_; }
  int w() const { return w_; }
  int h() const { return h_; }
  Raster raster() const;                            // un-premultiplied
  void put(const Raster& r, int x = 0, int y = 0);  // copies pixels in (premultiplying)

 private:
  int w_, h_;
  cairo_surface_t* s_;
  cairo_t* cr_;
};

// Colours as 0..1 doubles.
struct Rgb {
  double r, g, b;
};
inline Rgb rgb8(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0};
}
inline Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb Scale(Rgb a, double k) {
  return {a.r * k, a.g * k, a.b * k};
}
void Src(cairo_t* cr, Rgb c, double alpha = 1);

// Linear gradient helpers (vertical or between two points) with stops.
struct Stop {
  double at;
  Rgb c;
  double a = 1;
};
void FillGradient(cairo_t* cr, double x0, double y0, double x1, double y1,
                  std::initializer_list<Stop> stops);

// Text with Liberation Sans (regular or bold); the font must exist.
enum class Align { Left, Centre, Right };
void SetFont(cairo_t* cr, bool bold, double size);
void SetSerifFont(cairo_t* cr, double size);  // Liberation Serif Bold
// Draws `text` word-wrapped into `width` from the baseline y; returns the baseline after the
// last line plus one line height.
double Wrap(cairo_t* cr, const std::string& text, double x, double y, double width,
            double lineHeight);
double TextWidth(cairo_t* cr, const std::string& s);
// Draws with the baseline at y.
void Text(cairo_t* cr, const std::string& s, double x, double y, Align align = Align::Left);
// The ink box of a string (x0, y0, x1, y1) relative to the pen at the baseline.
void TextInk(cairo_t* cr, const std::string& s, double box[4]);
// As TextWidth and Text, with the pairs of letters set closer or wider by the font's kerning.
double KernedWidth(cairo_t* cr, const std::string& s);
void KernedText(cairo_t* cr, const std::string& s, double x, double y, Align align = Align::Left);

// Makes every fully transparent pixel take the colour of the nearest opaque one.
void Bleed(Raster& r);
// Clamps alpha to 0 where it is below `cut` (clean silhouettes for mask blending).
Raster CutAlpha(Raster r, int cut);
// Makes every pixel fully opaque (pictures drawn without blending).
Raster Opaque(Raster r);

// Writers. PNG: 8-bit RGBA or RGB, zlib 9, no time stamp. JPEG: baseline, 4:4:4, optimized.
void WritePng(const std::string& path, const Raster& r, bool alpha);
// restartBlocks > 0 puts a restart marker every that many 8 x 8 blocks.
void WriteJpeg(const std::string& path, const Raster& r, int quality, int restartBlocks = 0);
// Sounds: interleaved float samples in -1..1.
void WriteWav(const std::string& path, const std::vector<float>& s, int channels, int rate,
              std::uint32_t seed);
void WriteOgg(const std::string& path, const std::vector<float>& s, int channels, int rate,
              int serial);

// Rounded rectangle path.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Filled shapes in one colour: a rectangle by corner and size, the rectangle between two
// corners, a disc.
void FillBox(cairo_t* cr, double x, double y, double w, double h, Rgb c, double a = 1);
void FillRect(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double a = 1);
void Disc(cairo_t* cr, double x, double y, double r, Rgb c, double a = 1);
// Fills the current path in `fill` and strokes its edge in `edge`, `width` wide.
void FillAndEdge(cairo_t* cr, Rgb fill, Rgb edge, double width);

inline double Clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline double Smooth(double e0, double e1, double x) {
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

}  // namespace ag
