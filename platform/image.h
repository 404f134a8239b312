#pragma once
// Pictures and image fonts, decoded on the CPU. They need no graphics context: the renderer
// uploads them when first drawn and again after `version` changes, so they outlive graphics
// sessions.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Embedded;

namespace ImageFlags {
constexpr int Masked = 1;
constexpr int Filtered = 2;
constexpr int Mipmapped = 4;
constexpr int Default = -1;  // use the loader's automatic flags
}  // namespace ImageFlags

// The encoded file a picture was loaded from, which decodes to exactly its pixels: the first of
// its cells in the file and the mask colour it was loaded with. The bytes are not owned; they
// must outlive the picture (embedded files live as long as the program).
struct ImageSource {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  int firstCell = 0;
  std::uint8_t mask[3] = {0, 0, 0};
};

struct Image {
  int width = 0;   // of one cell
  int height = 0;  // of one cell
  int cells = 1;   // laid out left to right
  int flags = 0;
  float handleX = 0, handleY = 0;
  // Straight (not premultiplied) RGBA8, (width * cells) x height, row-major: the CPU copy. A
  // picture with a source may be without it: a renderer lets it go once the GPU has the picture,
  // and LoadPixels brings it back. Mutable for that reason: drawing a const image may release it.
  mutable std::vector<std::uint8_t> rgba;
  // Set for pictures loaded from an embedded file; whoever changes the pixels clears it.
  std::optional<ImageSource> source;
  // Bumped whenever the pixels change, so a renderer knows to upload again.
  std::uint32_t version = 1;
  // Renderer-owned upload state; opaque to everyone else. Mutable: drawing a const image may
  // upload it.
  mutable std::shared_ptr<void> gpu;

  int stride() const { return width * cells * 4; }
  std::uint8_t* pixel(int x, int y) {
    return &rgba[static_cast<std::size_t>(y) * stride() + x * 4];
  }
  const std::uint8_t* pixel(int x, int y) const {
    return &rgba[static_cast<std::size_t>(y) * stride() + x * 4];
  }
};

// How a picture is held on its way to the GPU.
enum class Holding {
  Whole,  // decoded whole on the CPU and uploaded from that copy
  Bands,  // decoded from its file kBandRows rows at a time as it goes up, never whole on the CPU
  Paged,  // a few of its cells on the GPU at a time, each decoded alone when it is drawn
};
enum class PictureFormat { Png, Jpeg };
// Rows of a picture decoded at a time when it goes up in bands.
constexpr int kBandRows = 8;
// Pictures of more bytes than this are paged where they may be.
constexpr std::size_t kPageAbove = std::size_t{16} << 20;

// How a picture of `cells` cells of cellWidth x height in a file of `format` loaded with `flags` is
// held: a JPEG without the masked flag needs nothing but decoding, so it goes up in bands; one of
// several cells and more than `pageAbove` bytes that needs no mipmaps is paged.
Holding HoldingOf(PictureFormat format, int flags, int cellWidth, int height, int cells,
                  std::size_t pageAbove = kPageAbove);
// The same for a loaded picture, from its source; a picture without one, or cut from the middle
// of its file, is held whole.
Holding HoldingOf(const Image& img, std::size_t pageAbove = kPageAbove);

// Makes sure the CPU copy of the pixels is there, decoding it again from the source when it was
// let go. False when there is neither.
bool LoadPixels(const Image& img);
// Lets go of the CPU copy of a picture with a source (LoadPixels brings it back), its memory back
// to the system at once as FreePixels gives it; a picture without a source keeps its copy.
void DropPixels(const Image& img);
// Frees decoded pixels, their memory back to the system at once. A heap keeps the blocks given
// back to it, and their memory with them (glibc's serves every block smaller than the largest it
// has freed yet from its heaps), unless the block's whole pages go back first, as they do here.
void FreePixels(std::vector<std::uint8_t>& pixels);
// Decodes the pixels from the source straight in bands of at most `bandRows` full rows, handing
// each band (row-major, stride as the image's) to `take` with its first row; never makes a whole
// copy. Only for pictures not held whole (see HoldingOf). False, before any band, for others.
// `take` must not throw.
bool StreamPixels(const Image& img, int bandRows,
                  const std::function<void(int y, int rows, const std::uint8_t* band)>& take);

// One cell at a time of a many-cell JPEG picture, for a renderer that pages it (see HoldingOf).
// Only for a file whose coding restarts at each cell's left edge in every row of blocks
// (baseline, one scan, no chroma subsampling): a cell is then decoded alone from its own stretches
// of the file and comes out exactly as it does from the whole picture.
class JpegCells {
 public:
  // Null when the picture is not one to page, or its file is not laid out so.
  static std::unique_ptr<JpegCells> Index(const Image& img);
  // Cell `cell` as width x height RGBA, rows packed, into `rgba`; false when it cannot be decoded.
  // The cell's stretches of the file are put together in `stream`, the caller's own, so any
  // number of threads may decode at once.
  bool decode(int cell, std::uint8_t* rgba, std::vector<std::uint8_t>& stream) const;
  int cells() const { return cells_; }

 private:
  JpegCells() = default;
  // The restart interval k of `cell` in row of blocks r.
  std::size_t stretch(int r, int cell, int k) const {
    return static_cast<std::size_t>(r) * perRow_ + cell * perCell_ + k;
  }
  const std::uint8_t* data_ = nullptr;
  int cells_ = 0, width_ = 0, height_ = 0;
  int rows_ = 0;                      // rows of blocks
  int perCell_ = 0;                   // restart intervals across a cell
  int perRow_ = 0;                    // restart intervals across the picture
  std::vector<std::uint8_t> head_;    // the file up to its coded data, one cell wide
  std::vector<std::uint32_t> start_;  // where each restart interval's data begins ...
  std::vector<std::uint32_t> end_;    // ... and ends, in the file
  std::size_t streamBytes_ = 0;       // the longest of the cells' own files
};

// Replaces the colour of each fully transparent pixel by the average of its opaque 8-neighbours,
// so filtering shows no dark fringe.
void FillMaskedColours(Image& img);
// Masking of a picture without alpha: exact mask colour becomes alpha 0, everything else 1.
void ApplyMaskColour(Image& img, std::uint8_t r, std::uint8_t g, std::uint8_t b);

struct Decoded;

// Loader settings and the load operations that use them.
class ImageLoader {
 public:
  explicit ImageLoader(const Embedded& files) : files_(files) {}
  void autoImageFlags(int flags) { autoFlags_ = flags; }
  void setMaskColor(int r, int g, int b);
  void autoMidHandle(bool on) { autoMid_ = on; }

  // Decodes a catalogue entry (PNG or JPEG, told by content). Null only when the name is unknown
  // or the data cannot be decoded.
  std::unique_ptr<Image> loadImage(const std::string& name, int flags = ImageFlags::Default) const;
  std::unique_ptr<Image> loadAnimImage(const std::string& name, int cellW, int cellH, int firstCell,
                                       int cellCount, int flags = ImageFlags::Default) const;
  // The same from encoded bytes in memory.
  std::unique_ptr<Image> imageFromMemory(const std::uint8_t* data, std::size_t len,
                                         int flags = ImageFlags::Default) const;
  std::unique_ptr<Image> animImageFromMemory(const std::uint8_t* data, std::size_t len, int cellW,
                                             int cellH, int firstCell, int cellCount,
                                             int flags = ImageFlags::Default) const;
  // A blank (transparent black) image.
  std::unique_ptr<Image> createImage(int w, int h, int frames = 1,
                                     int flags = ImageFlags::Default) const;

  int autoFlags() const { return autoFlags_; }
  const std::uint8_t* maskColour() const { return mask_; }

 private:
  std::unique_ptr<Image> fromDecoded(Decoded& d, int cellW, int cellH, int firstCell, int cellCount,
                                     int flags) const;
  const Embedded& files_;
  int autoFlags_ = ImageFlags::Filtered | ImageFlags::Mipmapped;
  std::uint8_t mask_[3] = {0, 0, 0};
  bool autoMid_ = false;
};

// Raw decoders: RGBA8 straight alpha; `hasAlpha` tells whether the file carried an alpha channel.
// Pixels not moved out are freed by FreePixels.
struct Decoded {
  int width = 0, height = 0;
  bool hasAlpha = false;
  std::vector<std::uint8_t> rgba;

  Decoded() = default;
  Decoded(const Decoded&) = default;
  Decoded(Decoded&&) = default;
  Decoded& operator=(const Decoded&) = default;
  Decoded& operator=(Decoded&&) = default;
  ~Decoded() { FreePixels(rgba); }
};
bool DecodePicture(const std::uint8_t* data, std::size_t len, Decoded& out);

inline void setImageHandle(Image* img, float hx, float hy) {
  img->handleX = hx;
  img->handleY = hy;
}
inline void midHandleImage(Image* img) {
  img->handleX = img->width / 2.0f;
  img->handleY = img->height / 2.0f;
}
inline int imageWidth(const Image* img) {
  return img->width;
}
inline int imageHeight(const Image* img) {
  return img->height;
}

// An anti-aliased image font rasterised from a TrueType file at a pixel size.
struct Glyph {
  int x = 0, y = 0, w = 0, h = 0;  // in the atlas
  int bearingX = 0, bearingY = 0;  // from the pen position on the baseline
  int advance = 0;
};
struct ImageFont {
  int pixelSize = 0;
  int ascent = 0;  // baseline below the top of the line box
  int lineHeight = 0;
  Glyph glyphs[128];
  Image atlas;  // white glyphs, coverage in alpha
};
// Null when the file is missing or unreadable.
std::unique_ptr<ImageFont> loadImageFont(const std::string& path, int pixelSize);
// The built-in bitmap font used when no image font is selected.
const ImageFont& BuiltinFont();

}  // namespace plat
