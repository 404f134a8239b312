#pragma once
// The choice of pass for a draw, from plain inputs: the pass its blend mode asks for, a cheaper
// one where that gives the same pixels, or none where the draw cannot change a pixel.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/graphics.h"
#include "platform/image.h"

namespace plat {

// How a batch is written to the framebuffer.
enum class Pass { Opaque, Masked, Over, Add };

// What the texels of a picture can do to the pixels under it: whether every one is opaque, and
// the largest alpha among them.
struct TexelReach {
  bool opaque = true;
  int maxAlpha = 255;
};

// Counts what the texels of a picture can do, band by band as they go up.
struct TexelCensus {
  bool opaque = true;
  std::uint8_t maxAlpha = 0;

  void add(const std::uint8_t* rgba, std::size_t pixels);
  TexelReach result() const { return {opaque, maxAlpha}; }
};

// What the texels of a picture on the GPU can do where it is drawn, from those counted as it went
// up. A paged picture is an unmasked JPEG, opaque throughout, and is not counted. Filtering and
// mipmaps reach past a picture's edge into the unwritten rest of a last tile narrower than its
// layer (`tileW` x `tileH`), whose texels may be of any alpha.
TexelReach DrawnReach(bool paged, TexelReach counted, int flags, int width, int height, int tileW,
                      int tileH);

// The pass of a draw in blend mode b at drawing alpha a with such texels; none when the draw
// cannot change any pixel. Where the outcome is the same, a draw takes the opaque pass, with
// neither the alpha test nor blending: a picture with no transparent texel in Mask at alpha 0.5
// or more, or in Alpha at alpha 1. Without shortcuts every draw takes its blend mode's own pass.
std::optional<Pass> ChoosePass(Blend b, float a, TexelReach t, bool shortcuts);

// A rectangle of screen pixels, y down, x1 and y1 past its last.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// True when the quad of corners (xs[i], ys[i]) lies wholly outside `clip`, a pixel to spare, so
// that it covers the centre of no pixel that may be written; never without shortcuts.
bool Outside(const float xs[4], const float ys[4], const PixelBox& clip, bool shortcuts);

}  // namespace plat
