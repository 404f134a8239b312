#pragma once
// The pictures' textures in the renderer's GL context. A picture's cells are cut into tiles no
// larger than a texture may be, each tile one layer of a 2D array texture, uploaded when first
// drawn and again when its pixels change. Pictures outlive the context: each keeps its textures
// in its Image::gpu, which knows the context they were made in, so a picture drawn in a context
// made since is uploaded anew, and one let go of while its context is not current leaves its
// textures to be deleted when it is again.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cell_decoder.h"
#include "platform/image.h"
#include "platform/sdl/gl_options.h"
#include "platform/sdl/gl_pass.h"

namespace plat {

struct GpuPicture;

// What the textures of one GL context share with the pictures that have textures there. It lasts
// as long as the context.
struct ContextTextures {
  bool current = false;            // the context is current: textures let go of are deleted at once
  GLuint bound = 0;                // the array texture bound there
  std::vector<GLuint> doomed;      // let go of while not current
  std::vector<GpuPicture*> paged;  // the paged pictures with textures there
};

// Which cell of a paged picture is in which slot.
struct CellPages {
  std::unique_ptr<CellDecoder> decoder;
  std::vector<int> slotOf;          // per cell, -1 when in no slot
  std::vector<int> cellIn;          // per slot, -1 when empty
  std::vector<std::uint64_t> used;  // per slot, when last drawn (CellPaging's clock)
  std::vector<std::uint8_t> staging;
  std::uint64_t lastDraw = 0;     // the clock at its last draw
  int drawnLo = 0, drawnHi = -1;  // the cells drawn in that frame

  bool inSlot(int cell) const { return slotOf[static_cast<std::size_t>(cell)] >= 0; }
};

// One picture's textures in one context.
struct GpuPicture {
  std::weak_ptr<ContextTextures> context;
  std::uint32_t version = 0;
  int width = 0, height = 0, cells = 0, flags = 0;
  TexelReach texels{false, 255};
  int tileW = 0, tileH = 0, tilesX = 0, tilesY = 0, layersPerTex = 0;
  std::vector<GLuint> tex;
  std::unique_ptr<CellPages> pages;  // set for a paged picture, whose tex[0] holds its slots

  int layerOf(int cell, int tx, int ty) const { return (cell * tilesY + ty) * tilesX + tx; }
};

class GLTextures {
 public:
  explicit GLTextures(const GLOptions& options);

  // A new context is current, with these limits; the textures of any before went with it.
  void contextMade(int maxTexture, int maxLayers, bool software);
  // The context is current again, or not; textures let go of meanwhile are deleted when it is.
  void setCurrent(bool current);
  // The context is gone, and its textures with it.
  void contextLost();

  GLuint bound() const { return live_->bound; }
  // Binds `tex` as the array texture drawn from.
  void bind(GLuint tex);

  // The picture's record in this context when it has one for its size, cells and flags.
  GpuPicture* find(const Image& img) const;
  // A new, empty record in this context for the picture, in place of any it had.
  GpuPicture& adopt(const Image& img);
  // Cuts a picture held whole or in bands into tiles and makes their textures.
  void place(const Image& img, GpuPicture& g);
  // Uploads the picture's pixels into its tiles: in bands straight from its file when it has no
  // CPU copy and may go so, else from its copy, decoded again when it was let go. A picture with
  // a source lets its copy go once the GPU has it. False when there are no pixels.
  bool upload(const Image& img, GpuPicture& g);

  // A new array texture of `n` layers of w x h, sampled as `flags` say.
  GLuint makeLayers(int w, int h, int n, int flags);
  void deleteTexture(GLuint tex);
  // Largest texture side and most layers in one texture.
  int tileLimit() const;
  int layerCap() const;
  std::vector<GpuPicture*>& paged() { return live_->paged; }

 private:
  // Rows y .. y + n - 1 of every cell from `px`, laid out as the image's pixels (full rows of all
  // cells) starting at row y.
  void uploadRows(const Image& img, const GpuPicture& g, const std::uint8_t* px, int y, int n);

  int textureLimit_, layerLimit_;
  GLCounts* counts_;
  int maxTex_ = 0, maxLayers_ = 0;
  bool software_ = false;                  // Mesa's llvmpipe or softpipe
  std::shared_ptr<ContextTextures> live_;  // null when there is no context
};

}  // namespace plat
