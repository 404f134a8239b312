#include "platform/sdl/gl_pass.h"

#include <algorithm>

namespace plat {

namespace {

// The pass a blend mode asks for.
Pass OwnPass(Blend b) {
  switch (b) {
    case Blend::Mask:
      return Pass::Masked;
    case Blend::Solid:
      return Pass::Opaque;
    case Blend::Alpha:
      return Pass::Over;
    case Blend::Light:
      break;
  }
  return Pass::Add;
}

}  // namespace

void TexelCensus::add(const std::uint8_t* rgba, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t a = rgba[i * 4 + 3];
    opaque = opaque && a == 255;
    maxAlpha = std::max(maxAlpha, a);
  }
}

TexelReach DrawnReach(bool paged, TexelReach counted, int flags, int width, int height, int tileW,
                      int tileH) {
  if (paged) return {true, 255};
  if ((flags & (ImageFlags::Filtered | ImageFlags::Mipmapped)) &&
      (width % tileW != 0 || height % tileH != 0))
    return {false, 255};
  return counted;
}

std::optional<Pass> ChoosePass(Blend b, float a, TexelReach t, bool shortcuts) {
  Pass pass = OwnPass(b);
  if (!shortcuts || b == Blend::Solid) return pass;
  // The strongest fragment's alpha times 255: a blend moves a channel of an 8-bit framebuffer by
  // at most that much, and below one half (with a margin) it rounds back to the pixel it was.
  const float reach = a * static_cast<float>(t.maxAlpha);
  if (b == Blend::Light) return reach >= 0.45f ? std::optional(pass) : std::nullopt;
  if (t.opaque && a >= (b == Blend::Mask ? 0.5f : 1.0f)) pass = Pass::Opaque;
  const bool changes = b == Blend::Mask ? reach >= 127.45f : reach >= 0.45f;
  return changes ? std::optional(pass) : std::nullopt;
}

bool Outside(const float xs[4], const float ys[4], const PixelBox& clip, bool shortcuts) {
  if (!shortcuts) return false;
  const auto [x0, x1] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
  const auto [y0, y1] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
  return x1 < clip.x0 - 1.0f || x0 > clip.x1 + 1.0f || y1 < clip.y0 - 1.0f || y0 > clip.y1 + 1.0f;
}

}  // namespace plat
