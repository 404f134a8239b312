#pragma once
// What the OpenGL drawing layer is made with. The defaults are the game's; tests and benchmarks
// set what they vary.
#include <cstddef>

#include "platform/image.h"

namespace plat {

// What the drawing layer counts when given somewhere to, for tests of the batching and of the
// decoding.
struct GLCounts {
  long batches = 0;  // batches sent to GL
  // Cells of paged pictures that a frame decoded itself, not found decoded ahead.
  long cellsDecodedWhenDrawn = 0;
  // Uploads of a picture's pixels to the GPU, paged pictures' cells aside.
  long picturesUploaded = 0;
};

struct GLOptions {
  // Off: flips never sleep, whatever the sync.
  bool pacing = true;
  // Off: every draw is made the way its blend mode says, even where a cheaper way gives the same
  // pixels (pictures with no transparent texel drawn without alpha test or blending, draws that
  // change no pixel left out).
  bool shortcuts = true;
  // Largest texture side used for uploads, pictures beyond it going up in tiles, and most layers
  // in one array texture; 0: the GL limits.
  int textureLimit = 0, layerLimit = 0;
  // Pictures of more bytes than this are paged where they may be (see HoldingOf).
  std::size_t pageAbove = kPageAbove;
  GLCounts* counts = nullptr;
};

}  // namespace plat
