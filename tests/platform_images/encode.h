#pragma once
// Small in-memory PNG and JPEG encoders, so the decoder tests can build exactly the files they
// need.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// clang-format off
#include <png.h>
#include <jpeglib.h>  // after <cstdio>: it needs FILE
// clang-format on

namespace testpics {

// `px` holds `channels` bytes per pixel (16-bit samples big-endian when depth is 16), row-major.
// `palette` and `trns` are used for PNG_COLOR_TYPE_PALETTE.
inline std::vector<std::uint8_t> Png(int w, int h, int colourType, int depth,
                                     const std::vector<std::uint8_t>& px,
                                     const std::vector<png_color>& palette = {},
                                     const std::vector<std::uint8_t>& trns = {}) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep d, png_size_t n) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), d, d + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!trns.empty()) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
  png_write_info(png, info);
  const std::size_t rowBytes = px.size() / h;
  for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(&px[y * rowBytes]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// How a JPEG is coded: a restart marker every `restartBlocks` blocks (0: none), chroma at half
// resolution, progressive.
struct JpegCoding {
  int restartBlocks = 0;
  bool subsampled = false;
  bool progressive = false;
};

// RGB in, baseline JPEG out, without chroma subsampling unless asked.
inline std::vector<std::uint8_t> Jpeg(int w, int h, const std::vector<std::uint8_t>& rgb,
                                      int quality = 100, JpegCoding coding = {}) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  jpeg_mem_dest(&c, &buf, &len);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  for (int i = 0; i < c.num_components; ++i)
    c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  if (coding.subsampled) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 2;
  if (coding.progressive) jpeg_simple_progression(&c);
  c.restart_interval = static_cast<unsigned>(coding.restartBlocks);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[c.next_scanline * w * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> out(buf, buf + len);
  jpeg_destroy_compress(&c);
  std::free(buf);
  return out;
}

}  // namespace testpics
