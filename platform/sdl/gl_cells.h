#pragma once
// Paged pictures: a picture too large to keep whole on the GPU, of cells that decode alone, has
// only a few of its cells there at a time, in the layers ("slots") of one array texture. A cell
// drawn but in no slot is decoded into the slot drawn longest ago; the cells next to those a frame
// draws are decoded ahead on threads of their own, so the frame that first draws one only has to
// upload it.
#include <cstdint>

#include "platform/image.h"
#include "platform/sdl/gl_options.h"
#include "platform/sdl/gl_textures.h"

namespace plat {

class CellPaging {
 public:
  CellPaging(GLTextures& textures, const GLOptions& options);

  // Sets `g` up to page `img`, when its file has cells that decode alone and a cell fits in a
  // layer; false, with nothing made, otherwise. Slots for the cells across a screen
  // `screenWidth` wide at scale 1 and one either side; more come when a frame draws more.
  bool page(const Image& img, GpuPicture& g, int screenWidth);
  // The slot holding `cell` of paged `g`, decoding it into the slot drawn longest ago when it is
  // in none (the cells after it decoded meanwhile ahead); -1 when the cell cannot be decoded.
  // When that slot was drawn in this frame already, the slots are doubled first (and filled again
  // as drawn), so that once there are enough a frame decodes no cell twice. A cell in no slot
  // changes the textures: what is queued to draw from them must be drawn first.
  int slotFor(GpuPicture& g, int cell);
  // At the end of a frame: asks for the cells either side of those each paged picture drew, so
  // that the frame that first draws one finds it decoded.
  void frameDone();

 private:
  // A new, empty texture of `n` slots for `g`, in place of the one before.
  void makeSlots(GpuPicture& g, int n);

  GLTextures& textures_;
  GLCounts* counts_;
  // Counts the draws of paged cells; frameStart_ is its value at the last frame's end.
  std::uint64_t clock_ = 0, frameStart_ = 0;
};

}  // namespace plat
