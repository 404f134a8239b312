#pragma once
// A real OpenGL drawing layer on a small framebuffer (offscreen under SDL_VIDEODRIVER=offscreen),
// with helpers to make pictures and read pixels back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/image.h"
#include "platform/sdl/gl_graphics.h"

namespace gfxtest {

struct Px {
  int r = 0, g = 0, b = 0;
  bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& os, const Px& p) {
  return os << "(" << p.r << "," << p.g << "," << p.b << ")";
}
inline bool Near(const Px& a, const Px& b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// A picture of one colour per cell; cells laid out left to right.
inline std::unique_ptr<plat::Image> Solid(int w, int h, std::vector<std::array<int, 4>> cellRgba,
                                          int flags = 0) {
  auto img = std::make_unique<plat::Image>();
  img->width = w;
  img->height = h;
  img->cells = static_cast<int>(cellRgba.size());
  img->flags = flags;
  img->rgba.resize(static_cast<std::size_t>(w) * img->cells * h * 4);
  for (int c = 0; c < img->cells; ++c)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 4; ++k)
          img->pixel(c * w + x, y)[k] = static_cast<std::uint8_t>(cellRgba[c][k]);
  return img;
}

class GL : public ::testing::Test {
 protected:
  static constexpr int W = 96, H = 64;
  plat::GLCounts counts;
  plat::GLGraphics gfx;

  // The renderer made with `options`, never pacing its flips, counting into `counts`.
  explicit GL(plat::GLOptions options = {}) : gfx(Unpaced(options, &counts)) {}
  static plat::GLOptions Unpaced(plat::GLOptions options, plat::GLCounts* counts = nullptr) {
    options.pacing = false;
    options.counts = counts;
    return options;
  }

  void SetUp() override { Open(gfx); }

  // Opens W x H graphics on `r` in place of those open (one GL context is current at a time),
  // cleared to black with the Solid blend; the helpers below read from it.
  void Open(plat::GLGraphics& r) {
    if (shown == &r && r.graphicsOpen()) return;
    shown->endGraphics();
    shown = &r;
    r.graphics(W, H, 24, 60);
    r.setClsColor(0, 0, 0);
    r.cls();
    r.setBlend(plat::Blend::Solid);
  }

  Px at(int x, int y) {
    const auto p = shown->readPixels(x, y, 1, 1);
    return {p[0], p[1], p[2]};
  }
  bool lit(int x, int y) { return !(at(x, y) == Px{}); }
  void background(int r, int g, int b) {
    shown->setViewport(0, 0, W, H);
    shown->setClsColor(r, g, b);
    shown->cls();
  }

 private:
  plat::GLGraphics* shown = &gfx;
};

}  // namespace gfxtest
