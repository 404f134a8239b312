#include "platform/sdl/gl_textures.h"

#include <algorithm>

namespace plat {

namespace {

// The deleter of Image::gpu: the textures go with the picture when their context is still there.
void Release(void* p) {
  auto* g = static_cast<GpuPicture*>(p);
  if (const std::shared_ptr<ContextTextures> c = g->context.lock()) {
    c->paged.erase(std::remove(c->paged.begin(), c->paged.end(), g), c->paged.end());
    if (!g->tex.empty()) {
      if (!c->current) {
        c->doomed.insert(c->doomed.end(), g->tex.begin(), g->tex.end());
      } else {
        glDeleteTextures(static_cast<GLsizei>(g->tex.size()), g->tex.data());
        if (std::find(g->tex.begin(), g->tex.end(), c->bound) != g->tex.end()) c->bound = 0;
      }
    }
  }
  delete g;
}

}  // namespace

GLTextures::GLTextures(const GLOptions& options)
    : textureLimit_(std::max(options.textureLimit, 0)),
      layerLimit_(std::max(options.layerLimit, 0)),
      counts_(options.counts) {}

void GLTextures::contextMade(int maxTexture, int maxLayers, bool software) {
  maxTex_ = maxTexture;
  maxLayers_ = maxLayers;
  software_ = software;
  live_ = std::make_shared<ContextTextures>();
  live_->current = true;
}

void GLTextures::setCurrent(bool current) {
  if (!live_) return;
  live_->current = current;
  std::vector<GLuint>& doomed = live_->doomed;
  if (current && !doomed.empty()) {
    glDeleteTextures(static_cast<GLsizei>(doomed.size()), doomed.data());
    doomed.clear();
  }
}

void GLTextures::contextLost() {
  live_.reset();
}

void GLTextures::bind(GLuint tex) {
  glBindTexture(GL_TEXTURE_2D_ARRAY, tex);
  live_->bound = tex;
}

GpuPicture* GLTextures::find(const Image& img) const {
  auto* g = static_cast<GpuPicture*>(img.gpu.get());
  // Of this context: the same owner as live_, which no later context shares.
  if (!g || !live_ || g->context.owner_before(live_) || live_.owner_before(g->context))
    return nullptr;
  if (g->width != img.width || g->height != img.height || g->cells != img.cells ||
      g->flags != img.flags)
    return nullptr;
  return g;
}

GpuPicture& GLTextures::adopt(const Image& img) {
  auto* g = new GpuPicture;
  img.gpu = std::shared_ptr<void>(g, Release);
  g->context = live_;
  g->width = img.width;
  g->height = img.height;
  g->cells = img.cells;
  g->flags = img.flags;
  return *g;
}

int GLTextures::tileLimit() const {
  return textureLimit_ > 0 ? std::min(textureLimit_, maxTex_) : maxTex_;
}

int GLTextures::layerCap() const {
  return layerLimit_ > 0 ? std::min(layerLimit_, maxLayers_) : maxLayers_;
}

GLuint GLTextures::makeLayers(int w, int h, int n, int flags) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D_ARRAY, tex);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, w, h, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  const bool filtered = (flags & ImageFlags::Filtered) != 0;
  const bool mip = (flags & ImageFlags::Mipmapped) != 0;
  const GLint mag = filtered ? GL_LINEAR : GL_NEAREST;
  // Blending two mipmap levels roughly doubles the cost of a pixel on a software renderer;
  // there one level is sampled.
  const GLint min = !mip       ? mag
                    : filtered ? (software_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                               : GL_NEAREST_MIPMAP_NEAREST;
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D_ARRAY, live_->bound);
  return tex;
}

void GLTextures::deleteTexture(GLuint tex) {
  glDeleteTextures(1, &tex);
  if (live_->bound == tex) live_->bound = 0;
}

void GLTextures::place(const Image& img, GpuPicture& g) {
  const int limit = tileLimit();
  g.tileW = std::min(img.width, limit);
  g.tileH = std::min(img.height, limit);
  g.tilesX = (img.width + g.tileW - 1) / g.tileW;
  g.tilesY = (img.height + g.tileH - 1) / g.tileH;
  const int layers = img.cells * g.tilesX * g.tilesY;
  g.layersPerTex = std::max(1, std::min(layers, layerCap()));
  const int texCount = (layers + g.layersPerTex - 1) / g.layersPerTex;
  g.tex.clear();
  for (int t = 0; t < texCount; ++t)
    g.tex.push_back(makeLayers(g.tileW, g.tileH,
                               std::min(g.layersPerTex, layers - t * g.layersPerTex), g.flags));
}

void GLTextures::uploadRows(const Image& img, const GpuPicture& g, const std::uint8_t* px, int y,
                            int n) {
  const std::size_t stride = static_cast<std::size_t>(img.stride());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, img.width * img.cells);
  for (int c = 0; c < img.cells; ++c)
    for (int ty = 0; ty < g.tilesY; ++ty) {
      const int top = std::max(y, ty * g.tileH);
      const int bottom = std::min({y + n, (ty + 1) * g.tileH, img.height});
      if (bottom <= top) continue;
      for (int tx = 0; tx < g.tilesX; ++tx) {
        const int L = g.layerOf(c, tx, ty);
        const int x0 = c * img.width + tx * g.tileW;
        const int w = std::min(g.tileW, img.width - tx * g.tileW);
        glBindTexture(GL_TEXTURE_2D_ARRAY, g.tex[L / g.layersPerTex]);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, top - ty * g.tileH, L % g.layersPerTex, w,
                        bottom - top, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        px + (top - y) * stride + static_cast<std::size_t>(x0) * 4);
      }
    }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool GLTextures::upload(const Image& img, GpuPicture& g) {
  const bool hasCopy = img.rgba.size() >= static_cast<std::size_t>(img.stride()) * img.height;
  if (counts_) ++counts_->picturesUploaded;
  const std::size_t rowPixels = static_cast<std::size_t>(img.width) * img.cells;
  TexelCensus census;
  bool ok = true;
  if (hasCopy || !StreamPixels(img, kBandRows, [&](int y, int n, const std::uint8_t* band) {
        uploadRows(img, g, band, y, n);
        census.add(band, rowPixels * n);
      })) {
    census = {};
    ok = LoadPixels(img);
    if (ok) {
      uploadRows(img, g, img.rgba.data(), 0, img.height);
      census.add(img.rgba.data(), rowPixels * img.height);
    }
  }
  g.texels = DrawnReach(false, census.result(), g.flags, img.width, img.height, g.tileW, g.tileH);
  // Known cost: Mesa's software renderer (22.3) can go on counting a texture it drew mipmaps into
  // as being written while the context that drew them lives, and then drains its whole pipeline
  // whenever a frame draws from it (the benchmark's 1920 x 1080 frame: 10.5 ms with one such
  // texture drawn, 13.5 ms with two, for the same CPU time: the drain is waiting, not work).
  // Drawing the mipmaps elsewhere (a scratch texture, a context of their own) removes the drains,
  // but then the driver keeps more memory (on 8 cores: 4-10 MiB in paced play at that size, 10-60
  // MiB in the unpaced benchmark) for frames that made the display's tick either way; mipmaps
  // made on the CPU differ from the driver's for odd sizes.
  if (g.flags & ImageFlags::Mipmapped)
    for (GLuint t : g.tex) {
      glBindTexture(GL_TEXTURE_2D_ARRAY, t);
      glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    }
  glBindTexture(GL_TEXTURE_2D_ARRAY, live_->bound);
  g.version = img.version;
  DropPixels(img);
  return ok;
}

}  // namespace plat
