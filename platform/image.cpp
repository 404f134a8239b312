/*
 * Creates blank images, masks pixels by a colour key, and returns decoded pixel memory to the
 * system. FreePixels advises away the whole pages inside a buffer before releasing it, and
 * DropPixels uses it only for pictures that keep a source to decode from again. ApplyMaskColour
 * writes the alpha that FillMaskedColours reads, so masking runs it first.
 */
#include "platform/image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace plat {

void FreePixels(std::vector<std::uint8_t>& pixels) {
  // Should the heap hand the block out again, its pages come back as zeros.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(pixels.data());
  // Only whole pages inside the block are given back: page 4096, at 5000, capacity 10000 gives
  // from 8192 and to 12288, one page.
  const std::uintptr_t from = (at + page - 1) / page * page;
  const std::uintptr_t to = (at + pixels.capacity()) / page * page;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  // Swapping with an empty vector releases the capacity, which clear() would keep.
  std::vector<std::uint8_t>().swap(pixels);
}

void DropPixels(const Image& img) {
  // A picture without a source could not be decoded again, so it keeps its copy.
  if (img.source) FreePixels(img.rgba);
}

void ImageLoader::setMaskColor(int r, int g, int b) {
  mask_[0] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
  mask_[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
  mask_[2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
}

std::unique_ptr<Image> ImageLoader::createImage(int w, int h, int frames, int flags) const {
  auto img = std::make_unique<Image>();
  img->width = std::max(w, 0);
  img->height = std::max(h, 0);
  img->cells = std::max(frames, 1);
  img->flags = flags == ImageFlags::Default ? autoFlags_ : flags;
  // A width or height of zero leaves the buffer empty.
  img->rgba.assign(static_cast<std::size_t>(img->width) * img->cells * img->height * 4, 0);
  return img;
}

void ApplyMaskColour(Image& img, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const int W = img.width * img.cells;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < W; ++x) {
      std::uint8_t* p = img.pixel(x, y);
      p[3] = (p[0] == r && p[1] == g && p[2] == b) ? 0 : 255;
    }
}

void FillMaskedColours(Image& img) {
  const int W = img.width * img.cells, H = img.height;
  // Averages read this copy, so a pixel filled earlier in the pass never feeds its neighbours.
  std::vector<std::uint8_t> src = img.rgba;
  const auto at = [&](int x, int y) { return &src[(static_cast<std::size_t>(y) * W + x) * 4]; };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (at(x, y)[3] != 0) continue;
      int sum[3] = {0, 0, 0}, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
          const std::uint8_t* q = at(nx, ny);
          if (q[3] == 0) continue;
          sum[0] += q[0];
          sum[1] += q[1];
          sum[2] += q[2];
          ++n;
        }
      // A pixel with no opaque neighbour keeps its colour.
      if (n == 0) continue;
      std::uint8_t* p = img.pixel(x, y);
      // Integer division truncates: 10 and 11 average to 10.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(sum[c] / n);
    }
  FreePixels(src);
}

}  // namespace plat
