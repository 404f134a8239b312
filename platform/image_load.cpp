// Picture decoding (PNG and JPEG, told apart by their signatures) and the image loader.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

// clang-format off
#include <png.h>
#include <jpeglib.h>
// clang-format on

#include "platform/files.h"
#include "platform/image.h"

namespace plat {

namespace {

// Guards against absurd sizes in a damaged header: 2^27 pixels is 512 MiB of RGBA.
constexpr std::size_t kMaxPixels = std::size_t{1} << 27;

bool sizeOk(std::size_t w, std::size_t h) {
  return w > 0 && h > 0 && w <= kMaxPixels && h <= kMaxPixels && w * h <= kMaxPixels;
}

// ---- PNG ----

struct PngSource {
  const std::uint8_t* data;
  std::size_t len;
  std::size_t pos;
};

void pngRead(png_structp png, png_bytep dst, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->len - src->pos) png_error(png, "truncated");
  std::memcpy(dst, src->data + src->pos, n);
  src->pos += n;
}

void pngWarning(png_structp, png_const_charp) {}
void pngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// Plain C flow: nothing with a destructor is created between setjmp and a possible longjmp.
bool decodePng(const std::uint8_t* data, std::size_t len, Decoded& out) {
  PngSource src{data, len, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  png_bytep* rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, pngRead);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (!sizeOk(w, h)) png_error(png, "size");
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || trns;

  // Everything becomes 8-bit RGBA; colours are taken as stored (no gamma conversion).
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  if (trns) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) png_error(png, "layout");

  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.hasAlpha = alpha;
  out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
  rows = new png_bytep[h];
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = &out.rgba[static_cast<std::size_t>(y) * w * 4];
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  delete[] rows;
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// ---- JPEG ----

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void jpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(err->jump, 1);
}
void jpegMessage(j_common_ptr) {}

// Where decoded JPEG rows go: `start` gives the buffer for `band` rows of a w x h picture (null
// refuses the picture), `rows` takes each band once it is decoded.
class JpegSink {
 public:
  virtual std::uint8_t* start(std::size_t w, std::size_t h, std::size_t band) = 0;
  virtual void rows(std::size_t y, std::size_t n) = 0;

 protected:
  ~JpegSink() = default;
};

// Decodes straight to RGBA in bands of at most `bandRows` rows. Plain C flow between setjmp and
// the last libjpeg call: nothing with a destructor is created there, and the sink neither
// throws nor jumps.
bool decodeJpegRows(const std::uint8_t* data, std::size_t len, std::size_t bandRows,
                    JpegSink& sink) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegError;
  err.mgr.output_message = jpegMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(len));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_RGBA;  // the alpha byte comes out 255
  jpeg_start_decompress(&cinfo);
  const std::size_t w = cinfo.output_width, h = cinfo.output_height;
  if (!sizeOk(w, h) || cinfo.output_components != 4)
    jpegError(reinterpret_cast<j_common_ptr>(&cinfo));
  const std::size_t band = std::min(std::max<std::size_t>(bandRows, 1), h);
  std::uint8_t* buf = sink.start(w, h, band);
  if (!buf) jpegError(reinterpret_cast<j_common_ptr>(&cinfo));
  // Row pointers for a few rows at a time (libjpeg gives one or two a call): none allocated.
  constexpr std::size_t kRowsAtOnce = 16;
  JSAMPROW rows[kRowsAtOnce];
  for (std::size_t y = 0; y < h; y += band) {
    const std::size_t n = std::min(band, h - y);
    for (std::size_t done = 0; done < n;) {
      const std::size_t ask = std::min(n - done, kRowsAtOnce);
      for (std::size_t i = 0; i < ask; ++i) rows[i] = buf + (done + i) * w * 4;
      const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(ask));
      if (got == 0) jpegError(reinterpret_cast<j_common_ptr>(&cinfo));
      done += got;
    }
    sink.rows(y, n);
  }
  jpeg_finish_decompress(&cinfo);
  // A file cut short or with damaged data decodes "successfully" with grey or smeared rows and
  // only a warning: that is a damaged picture.
  const bool clean = err.mgr.num_warnings == 0;
  jpeg_destroy_decompress(&cinfo);
  return clean;
}

bool decodeJpeg(const std::uint8_t* data, std::size_t len, Decoded& out) {
  // The whole picture as one band, decoded in place.
  struct Whole final : JpegSink {
    Decoded& out;
    explicit Whole(Decoded& o) : out(o) {}
    std::uint8_t* start(std::size_t w, std::size_t h, std::size_t) override {
      try {
        out.rgba.resize(w * h * 4);
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
      out.width = static_cast<int>(w);
      out.height = static_cast<int>(h);
      out.hasAlpha = false;
      return out.rgba.data();
    }
    void rows(std::size_t, std::size_t) override {}
  } sink(out);
  return decodeJpegRows(data, len, SIZE_MAX, sink);
}

bool isJpeg(const std::uint8_t* data, std::size_t len) {
  return data && len >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Cuts `cellCount` cells of cellW x cellH from the picture, row by row and left to right from
// `firstCell`, and masks a picture without alpha that has the masked flag. Null when the cells do
// not fit.
std::unique_ptr<Image> cutCells(Decoded& d, int cellW, int cellH, int firstCell, int cellCount,
                                int flags, const std::uint8_t mask[3]) {
  if (cellW <= 0 || cellH <= 0 || firstCell < 0 || cellCount <= 0) return nullptr;
  const int perRow = d.width / cellW, rows = d.height / cellH;
  if (perRow <= 0 || rows <= 0) return nullptr;
  if (static_cast<long long>(firstCell) + cellCount > static_cast<long long>(perRow) * rows)
    return nullptr;

  auto img = std::make_unique<Image>();
  img->width = cellW;
  img->height = cellH;
  img->cells = cellCount;
  img->flags = flags;
  if (firstCell == 0 && cellCount == perRow && d.width == cellW * cellCount && d.height == cellH) {
    img->rgba = std::move(d.rgba);  // the strip is already laid out as the image keeps it
  } else {
    img->rgba.assign(static_cast<std::size_t>(cellW) * cellCount * cellH * 4, 0);
    for (int c = 0; c < cellCount; ++c) {
      const int idx = firstCell + c;
      const int sx = (idx % perRow) * cellW, sy = (idx / perRow) * cellH;
      for (int y = 0; y < cellH; ++y)
        std::memcpy(img->pixel(c * cellW, y),
                    &d.rgba[(static_cast<std::size_t>(sy + y) * d.width + sx) * 4],
                    static_cast<std::size_t>(cellW) * 4);
    }
  }
  // A picture with its own alpha keeps it; without, the mask colour alone decides.
  if ((flags & ImageFlags::Masked) && !d.hasAlpha) {
    ApplyMaskColour(*img, mask[0], mask[1], mask[2]);
    FillMaskedColours(*img);
  }
  return img;
}

}  // namespace

bool DecodePicture(const std::uint8_t* data, std::size_t len, Decoded& out) {
  out = Decoded{};
  bool ok = false;
  if (data && len >= 8 && png_sig_cmp(const_cast<png_bytep>(data), 0, 8) == 0)
    ok = decodePng(data, len, out);
  else if (isJpeg(data, len))
    ok = decodeJpeg(data, len, out);
  if (!ok) out = Decoded{};
  return ok;
}

std::unique_ptr<Image> ImageLoader::loadImage(const std::string& name, int flags) const {
  const Embedded::Entry* e = files_.find(name);
  if (!e) return nullptr;
  std::unique_ptr<Image> img = imageFromMemory(e->data, e->size, flags);
  if (img) img->source = ImageSource{e->data, e->size, 0, {mask_[0], mask_[1], mask_[2]}};
  return img;
}

std::unique_ptr<Image> ImageLoader::loadAnimImage(const std::string& name, int cellW, int cellH,
                                                  int firstCell, int cellCount, int flags) const {
  const Embedded::Entry* e = files_.find(name);
  if (!e) return nullptr;
  std::unique_ptr<Image> img =
      animImageFromMemory(e->data, e->size, cellW, cellH, firstCell, cellCount, flags);
  if (img) img->source = ImageSource{e->data, e->size, firstCell, {mask_[0], mask_[1], mask_[2]}};
  return img;
}

std::unique_ptr<Image> ImageLoader::imageFromMemory(const std::uint8_t* data, std::size_t len,
                                                    int flags) const {
  Decoded d;
  if (!DecodePicture(data, len, d)) return nullptr;
  return fromDecoded(d, d.width, d.height, 0, 1, flags);
}

std::unique_ptr<Image> ImageLoader::animImageFromMemory(const std::uint8_t* data, std::size_t len,
                                                        int cellW, int cellH, int firstCell,
                                                        int cellCount, int flags) const {
  Decoded d;
  if (!DecodePicture(data, len, d)) return nullptr;
  return fromDecoded(d, cellW, cellH, firstCell, cellCount, flags);
}

std::unique_ptr<Image> ImageLoader::fromDecoded(Decoded& d, int cellW, int cellH, int firstCell,
                                                int cellCount, int flags) const {
  std::unique_ptr<Image> img = cutCells(d, cellW, cellH, firstCell, cellCount,
                                        flags == ImageFlags::Default ? autoFlags_ : flags, mask_);
  if (img && autoMid_) midHandleImage(img.get());
  return img;
}

bool LoadPixels(const Image& img) {
  const std::size_t size = static_cast<std::size_t>(img.stride()) * img.height;
  if (img.width > 0 && img.height > 0 && img.rgba.size() >= size) return true;
  if (!img.source) return false;
  const ImageSource& s = *img.source;
  Decoded d;
  if (!DecodePicture(s.data, s.size, d)) return false;
  std::unique_ptr<Image> fresh =
      cutCells(d, img.width, img.height, s.firstCell, img.cells, img.flags, s.mask);
  if (!fresh || fresh->rgba.size() != size) return false;
  img.rgba = std::move(fresh->rgba);
  return true;
}

Holding HoldingOf(PictureFormat format, int flags, int cellWidth, int height, int cells,
                  std::size_t pageAbove) {
  if (format != PictureFormat::Jpeg || (flags & ImageFlags::Masked)) return Holding::Whole;
  const std::size_t bytes = static_cast<std::size_t>(std::max(cellWidth, 0)) * std::max(height, 0) *
                            std::max(cells, 0) * 4;
  if (cells >= 2 && bytes > pageAbove && !(flags & ImageFlags::Mipmapped)) return Holding::Paged;
  return Holding::Bands;
}

Holding HoldingOf(const Image& img, std::size_t pageAbove) {
  if (!img.source || img.source->firstCell != 0) return Holding::Whole;
  const PictureFormat format =
      isJpeg(img.source->data, img.source->size) ? PictureFormat::Jpeg : PictureFormat::Png;
  return HoldingOf(format, img.flags, img.width, img.height, img.cells, pageAbove);
}

bool StreamPixels(const Image& img, int bandRows,
                  const std::function<void(int y, int rows, const std::uint8_t* band)>& take) {
  if (HoldingOf(img) == Holding::Whole || img.width <= 0 || img.height <= 0) return false;
  struct Bands final : JpegSink {
    const Image& img;
    const std::function<void(int, int, const std::uint8_t*)>& take;
    std::vector<std::uint8_t> buf;
    Bands(const Image& i, const std::function<void(int, int, const std::uint8_t*)>& t)
        : img(i), take(t) {}
    std::uint8_t* start(std::size_t w, std::size_t h, std::size_t band) override {
      if (w != static_cast<std::size_t>(img.width) * img.cells ||
          h != static_cast<std::size_t>(img.height))
        return nullptr;
      try {
        buf.resize(w * band * 4);
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
      return buf.data();
    }
    void rows(std::size_t y, std::size_t n) override {
      take(static_cast<int>(y), static_cast<int>(n), buf.data());
    }
  } sink(img, take);
  return decodeJpegRows(img.source->data, img.source->size,
                        static_cast<std::size_t>(std::max(bandRows, 1)), sink);
}

namespace {

unsigned Be16(const std::uint8_t* p) {
  return static_cast<unsigned>(p[0]) << 8 | p[1];
}

}  // namespace

std::unique_ptr<JpegCells> JpegCells::Index(const Image& img) {
  // Whatever its size: whether it is large enough to page is the renderer's to say.
  if (HoldingOf(img, 0) != Holding::Paged || img.width <= 0 || img.height <= 0 ||
      img.width % 8 != 0)
    return nullptr;
  const std::uint8_t* d = img.source->data;
  const std::size_t n = img.source->size;
  if (!isJpeg(d, n) || n > UINT32_MAX) return nullptr;

  // The markers before the coded data: one baseline frame without subsampling, the restart
  // interval, one scan of every component.
  std::size_t pos = 2, sof = 0, scan = 0;
  unsigned restart = 0, comps = 0, w = 0, h = 0;
  while (scan == 0) {
    if (pos + 4 > n || d[pos] != 0xFF) return nullptr;
    const std::uint8_t m = d[pos + 1];
    if (m == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (m == 0x01 || m == 0xD8 || m == 0xD9 || (m >= 0xD0 && m <= 0xD7)) return nullptr;
    const std::size_t len = Be16(d + pos + 2);
    if (len < 2 || len > n - pos - 2) return nullptr;
    const std::uint8_t* body = d + pos + 4;
    if (m == 0xC0 || m == 0xC1) {
      if (sof || len < 8) return nullptr;
      comps = body[5];
      if (comps == 0 || len != 8 + 3 * comps || body[0] != 8) return nullptr;
      h = Be16(body + 1);
      w = Be16(body + 3);
      for (unsigned i = 0; i < comps; ++i)
        if (body[7 + 3 * i] != 0x11) return nullptr;
      sof = pos;
    } else if (m >= 0xC2 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      return nullptr;  // progressive, lossless or arithmetic coding
    } else if (m == 0xDD) {
      if (len != 4) return nullptr;
      restart = Be16(body);
    } else if (m == 0xDA) {
      if (!sof || len < 3 || body[0] != comps) return nullptr;
      scan = pos + 2 + len;
    }
    pos += 2 + len;
  }
  const unsigned blocksPerCell = static_cast<unsigned>(img.width) / 8;
  if (w != static_cast<unsigned>(img.width) * static_cast<unsigned>(img.cells) ||
      h != static_cast<unsigned>(img.height) || restart == 0 || blocksPerCell % restart != 0)
    return nullptr;

  std::unique_ptr<JpegCells> c(new JpegCells);
  c->data_ = d;
  c->cells_ = img.cells;
  c->width_ = img.width;
  c->height_ = img.height;
  c->rows_ = static_cast<int>((h + 7) / 8);
  c->perCell_ = static_cast<int>(blocksPerCell / restart);
  c->perRow_ = c->perCell_ * img.cells;
  const std::size_t total = static_cast<std::size_t>(c->rows_) * c->perRow_;
  c->start_.reserve(total);
  c->end_.reserve(total);

  // The coded data, cut at its restart markers, which must come in order.
  std::size_t from = scan;
  for (std::size_t i = scan;;) {
    if (i >= n) return nullptr;
    if (d[i] != 0xFF) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < n && d[j] == 0xFF) ++j;
    if (j >= n) return nullptr;
    const std::uint8_t m = d[j];
    if (m == 0x00) {  // a coded 0xFF
      i = j + 1;
      continue;
    }
    if (c->start_.size() == total) return nullptr;
    c->start_.push_back(static_cast<std::uint32_t>(from));
    c->end_.push_back(static_cast<std::uint32_t>(i));
    if (m == 0xD9) break;
    if (m != 0xD0 + (c->start_.size() - 1) % 8) return nullptr;
    from = i = j + 1;
  }
  if (c->start_.size() != total) return nullptr;

  c->head_.assign(d, d + scan);
  c->head_[sof + 7] = static_cast<std::uint8_t>(img.width >> 8);
  c->head_[sof + 8] = static_cast<std::uint8_t>(img.width & 0xFF);
  // Room for the largest cell, so a buffer decoded into once never grows again.
  std::size_t most = 0;
  for (int cell = 0; cell < img.cells; ++cell) {
    std::size_t bytes = c->head_.size() + 2;
    for (int r = 0; r < c->rows_; ++r)
      for (int k = 0; k < c->perCell_; ++k) {
        const std::size_t s = c->stretch(r, cell, k);
        bytes += c->end_[s] - c->start_[s] + 2;
      }
    most = std::max(most, bytes);
  }
  c->streamBytes_ = most;
  return c;
}

bool JpegCells::decode(int cell, std::uint8_t* rgba, std::vector<std::uint8_t>& stream) const {
  if (cell < 0 || cell >= cells_ || !rgba) return false;
  // The cell's own file: the header one cell wide, then its stretch of each row of blocks with
  // the restart markers numbered afresh.
  stream.reserve(streamBytes_);
  stream.assign(head_.begin(), head_.end());
  int marker = 0;
  for (int r = 0; r < rows_; ++r)
    for (int k = 0; k < perCell_; ++k) {
      const std::size_t s = stretch(r, cell, k);
      if (r > 0 || k > 0) {
        stream.push_back(0xFF);
        stream.push_back(static_cast<std::uint8_t>(0xD0 + marker++ % 8));
      }
      stream.insert(stream.end(), data_ + start_[s], data_ + end_[s]);
    }
  stream.push_back(0xFF);
  stream.push_back(0xD9);

  struct Cell final : JpegSink {
    std::uint8_t* out;
    std::size_t w, h;
    Cell(std::uint8_t* o, std::size_t cw, std::size_t ch) : out(o), w(cw), h(ch) {}
    std::uint8_t* start(std::size_t sw, std::size_t sh, std::size_t) override {
      return sw == w && sh == h ? out : nullptr;
    }
    void rows(std::size_t, std::size_t) override {}
  } sink(rgba, static_cast<std::size_t>(width_), static_cast<std::size_t>(height_));
  return decodeJpegRows(stream.data(), stream.size(), SIZE_MAX, sink);
}

}  // namespace plat
