#include "platform/sdl/gl_graphics.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/maths.h"
#include "platform/sdl/gl_cells.h"
#include "platform/sdl/gl_context.h"
#include "platform/sdl/gl_pass.h"
#include "platform/sdl/gl_textures.h"

namespace plat {

namespace {

struct Vertex {
  float x, y;         // screen pixels, y down
  float u, v, layer;  // texture coordinates
  float r, g, b, a;   // tint and drawing alpha
};

constexpr std::size_t kMaxVertices = 6 * 8192;
// Grabs into masked pictures turn this colour transparent, the mask colour of made pictures.
constexpr std::uint8_t kGrabMask[3] = {0, 0, 0};

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aTex;
layout(location = 2) in vec4 aCol;
uniform vec2 uScreen;
out vec3 vTex;
flat out vec4 vCol;
void main() {
  gl_Position = vec4(aPos.x * 2.0 / uScreen.x - 1.0, 1.0 - aPos.y * 2.0 / uScreen.y, 0.0, 1.0);
  vTex = aTex;
  vCol = aCol;
}
)";

// One program per kind of write, so that only the mask program carries a discard.
// MODE 0: blended by the fixed-function blend; 1: mask (alpha test, then opaque); 2: solid.
const char* kFragmentShader = R"(
uniform sampler2DArray uTex;
in vec3 vTex;
flat in vec4 vCol;
out vec4 outColour;
void main() {
  vec4 c = texture(uTex, vTex) * vCol;
#if MODE == 1
  if (c.a < 0.5) discard;
  outColour = vec4(c.rgb, 1.0);
#elif MODE == 2
  outColour = vec4(c.rgb, 1.0);
#else
  outColour = c;
#endif
}
)";

GLuint compile(GLenum kind, const char* header, const char* src) {
  const GLuint s = glCreateShader(kind);
  const char* parts[2] = {header, src};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

struct Mat2 {
  double ax = 1, ay = 0, bx = 0, by = 1;  // extent (u, v) -> (u*ax + v*bx, u*ay + v*by)
};

}  // namespace

struct GLGraphics::Impl {
  GLGraphics& self;
  const GLOptions options;
  GLContext context;
  GLTextures textures;
  CellPaging paging;

  Impl(GLGraphics& s, const GLOptions& o)
      : self(s), options(o), context(o.pacing), textures(o), paging(textures, o) {
    verts.reserve(kMaxVertices);
  }

  bool open = false;
  EventPump* pump = nullptr;

  // GL objects of the open context.
  GLuint programs[3] = {0, 0, 0}, vao = 0, vbo = 0, white = 0, fbo = 0, fboTex = 0;
  int maxTex = 0, maxRb = 0;
  int fboW = 0, fboH = 0;  // size of the framebuffer's storage, 0 before the first opening

  // Batch and the GL state it was recorded under. The batch is flushed on a change of the blend
  // mode as set as well as of the pass it makes.
  std::vector<Vertex> verts;
  Blend batchBlend = Blend::Mask;
  Pass appliedPass = Pass::Masked;
  bool blendValid = false;
  // Vertices already in the stream buffer; it is orphaned only when the next batch does not fit,
  // not at every batch (a software driver makes and clears a whole new buffer for each).
  std::size_t streamAt = 0;
  int scX = 0, scY = 0, scW = -1, scH = -1;  // viewport the scissor was set from
  PixelBox clip;                             // the scissor in screen pixels
  bool scissorValid = false;
  bool viewportEmpty = false;

  // Cached draw matrix and the state it came from.
  Mat2 m;
  float mRot = 0, mSx = 1, mSy = 1, mZoom = 1, mQ = 0;
  bool mValid = false;

  const RenderState& st() const { return self.st_; }

  // ---- GL objects ----

  // The objects that last as long as the context: programs, the stream buffer, the white texel.
  bool createObjects() {
    int maxLayers = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    textures.contextMade(
        maxTex, maxLayers,
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe")));

    for (int mode = 0; mode < 3; ++mode) {
      const char* headers[3] = {"#version 330 core\n#define MODE 0\n",
                                "#version 330 core\n#define MODE 1\n",
                                "#version 330 core\n#define MODE 2\n"};
      const GLuint vs = compile(GL_VERTEX_SHADER, "", kVertexShader);
      const GLuint fs = compile(GL_FRAGMENT_SHADER, headers[mode], kFragmentShader);
      if (!vs || !fs) return false;
      const GLuint prog = programs[mode] = glCreateProgram();
      glAttachShader(prog, vs);
      glAttachShader(prog, fs);
      glLinkProgram(prog);
      glDeleteShader(vs);
      glDeleteShader(fs);
      GLint ok = 0;
      glGetProgramiv(prog, GL_LINK_STATUS, &ok);
      if (!ok) return false;
      glUseProgram(prog);
      glUniform1i(glGetUniformLocation(prog, "uTex"), 0);
    }

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, kMaxVertices * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));

    // Untextured primitives sample one white texel.
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D_ARRAY, white);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &fboTex);
    glGenFramebuffers(1, &fbo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return glGetError() == GL_NO_ERROR;
  }

  // A w x h screen, cleared to black, for each opening: the framebuffer is made anew only when the
  // size changed since the last.
  bool openScreen(int w, int h) {
    // What went wrong before is not this opening's; bounded, as a lost context repeats its error.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (w > maxTex || h > maxTex || w > maxRb || h > maxRb) return false;
    for (const GLuint prog : programs) {
      glUseProgram(prog);
      glUniform2f(glGetUniformLocation(prog, "uScreen"), static_cast<float>(w),
                  static_cast<float>(h));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (w != fboW || h != fboH) {
      glBindTexture(GL_TEXTURE_2D, fboTex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboTex, 0);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
      fboW = w;
      fboH = h;
    }
    textures.bind(white);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    return glGetError() == GL_NO_ERROR;
  }

  // The context is gone, and every GL object with it.
  void lose() {
    textures.contextLost();
    programs[0] = programs[1] = programs[2] = vao = vbo = white = fbo = fboTex = 0;
    fboW = fboH = 0;
    verts.clear();
    streamAt = 0;
  }

  // ---- batching ----

  void flush() {
    if (verts.empty()) return;
    const std::size_t n = verts.size();
    if (streamAt + n > kMaxVertices) {
      glBufferData(GL_ARRAY_BUFFER, kMaxVertices * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
      streamAt = 0;
    }
    const auto offset = static_cast<GLintptr>(streamAt * sizeof(Vertex));
    const auto bytes = static_cast<GLsizeiptr>(n * sizeof(Vertex));
    // Earlier batches in the buffer are never written again before it is orphaned, so the write
    // needs no wait for them.
    void* dst = glMapBufferRange(
        GL_ARRAY_BUFFER, offset, bytes,
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (dst) {
      std::memcpy(dst, verts.data(), static_cast<std::size_t>(bytes));
      glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
      glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, verts.data());
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(streamAt), static_cast<GLsizei>(n));
    streamAt += n;
    verts.clear();
    if (options.counts) ++options.counts->batches;
  }

  void applyScissor() {
    const RenderState& s = st();
    scX = s.vpX;
    scY = s.vpY;
    scW = s.vpW;
    scH = s.vpH;
    scissorValid = true;
    // The viewport may reach past the screen; GL wants it clipped.
    const int x0 = std::max(s.vpX, 0), y0 = std::max(s.vpY, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(s.vpX) + s.vpW, self.w_);
    const long long y1 = std::min<long long>(static_cast<long long>(s.vpY) + s.vpH, self.h_);
    viewportEmpty = s.vpW <= 0 || s.vpH <= 0 || x1 <= x0 || y1 <= y0;
    if (viewportEmpty) return;
    clip = {x0, y0, static_cast<int>(x1), static_cast<int>(y1)};
    glScissor(x0, self.h_ - static_cast<int>(y1), static_cast<int>(x1 - x0),
              static_cast<int>(y1 - y0));
  }

  bool syncScissor() {
    const RenderState& s = st();
    if (!scissorValid || s.vpX != scX || s.vpY != scY || s.vpW != scW || s.vpH != scH) {
      flush();
      applyScissor();
    }
    return !viewportEmpty;
  }

  void applyPass(Pass pass) {
    appliedPass = pass;
    switch (pass) {
      case Pass::Masked:
        glDisable(GL_BLEND);
        glUseProgram(programs[1]);
        break;
      case Pass::Opaque:
        glDisable(GL_BLEND);
        glUseProgram(programs[2]);
        break;
      case Pass::Over:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(programs[0]);
        break;
      case Pass::Add:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glUseProgram(programs[0]);
        break;
    }
  }

  // Readies the batch for `n` more vertices with texture `tex` whose texels are `t`; false when
  // nothing may be drawn or the draw would change nothing.
  bool begin(GLuint tex, std::size_t n, TexelReach t = {}) {
    if (!open) return false;
    if (!syncScissor()) return false;
    const std::optional<Pass> pass = ChoosePass(st().blend, st().alpha, t, options.shortcuts);
    if (!pass) return false;
    if (!blendValid || st().blend != batchBlend || *pass != appliedPass) {
      flush();
      batchBlend = st().blend;
      blendValid = true;
      applyPass(*pass);
    }
    if (tex != textures.bound()) {
      flush();
      textures.bind(tex);
    }
    if (verts.size() + n > kMaxVertices) flush();
    return true;
  }

  const Mat2& matrix() {
    const RenderState& s = st();
    if (!mValid || s.rotation != mRot || s.scaleX != mSx || s.scaleY != mSy || s.zoom != mZoom ||
        s.screenRotation != mQ) {
      // Z * M with M the draw matrix and Z the view's zoom and rotation (see TransformExtent).
      const double r = s.rotation, q = s.screenRotation, z = s.zoom;
      const double ix = CosD(r) * s.scaleX, iy = -SinD(r) * s.scaleY;
      const double jx = SinD(r) * s.scaleX, jy = CosD(r) * s.scaleY;
      const double cq = CosD(q), sq = SinD(q);
      m.ax = z * (cq * ix + sq * jx);
      m.ay = z * (-sq * ix + cq * jx);
      m.bx = z * (cq * iy + sq * jy);
      m.by = z * (-sq * iy + cq * jy);
      mRot = s.rotation;
      mSx = s.scaleX;
      mSy = s.scaleY;
      mZoom = s.zoom;
      mQ = s.screenRotation;
      mValid = true;
    }
    return m;
  }

  Vertex vert(float x, float y, float u, float v, float layer) const {
    const RenderState& s = st();
    return {x, y, u, v, layer, s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, s.alpha};
  }

  // Corners of the quad at `base` + M * local corners, in order round it.
  struct Corners {
    float x[4], y[4];
  };
  static Corners corners(Vec2 base, const Mat2& mm, float lx0, float ly0, float lx1, float ly1) {
    Corners c;
    const float lx[4] = {lx0, lx1, lx1, lx0}, ly[4] = {ly0, ly0, ly1, ly1};
    for (int i = 0; i < 4; ++i) {
      c.x[i] = static_cast<float>(base.x + lx[i] * mm.ax + ly[i] * mm.bx);
      c.y[i] = static_cast<float>(base.y + lx[i] * mm.ay + ly[i] * mm.by);
    }
    return c;
  }

  bool outside(const Corners& c) const { return Outside(c.x, c.y, clip, options.shortcuts); }

  // The quad of `c`, textured with (u0, v0)..(u1, v1) of `layer`.
  void quad(const Corners& c, float u0, float v0, float u1, float v1, float layer) {
    pushQuad(vert(c.x[0], c.y[0], u0, v0, layer), vert(c.x[1], c.y[1], u1, v0, layer),
             vert(c.x[2], c.y[2], u1, v1, layer), vert(c.x[3], c.y[3], u0, v1, layer));
  }

  // Two triangles of the corners a, b, c, d in order round the quad.
  void pushQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    verts.push_back(a);
    verts.push_back(b);
    verts.push_back(c);
    verts.push_back(a);
    verts.push_back(c);
    verts.push_back(d);
  }

  void solidQuad(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
    pushQuad(vert(ax, ay, 0.5f, 0.5f, 0), vert(bx, by, 0.5f, 0.5f, 0), vert(cx, cy, 0.5f, 0.5f, 0),
             vert(dx, dy, 0.5f, 0.5f, 0));
  }

  // ---- pictures ----

  // The picture's textures in this context, uploaded or refreshed as needed; null when it has no
  // pixels to show. Paged pictures are made afresh for changed pixels.
  GpuPicture* picture(const Image& img) {
    if (img.width <= 0 || img.height <= 0 || img.cells <= 0 ||
        (!img.source && img.rgba.size() < static_cast<std::size_t>(img.stride()) * img.height))
      return nullptr;
    GpuPicture* g = textures.find(img);
    if (g && g->version == img.version) return g;
    flush();  // queued quads must still see the pixels they were queued with
    if (g && !g->pages) return textures.upload(img, *g) ? g : nullptr;
    g = &textures.adopt(img);
    if (HoldingOf(img, options.pageAbove) == Holding::Paged && paging.page(img, *g, self.w_))
      return g;
    textures.place(img, *g);
    if (textures.upload(img, *g)) return g;
    img.gpu.reset();
    return nullptr;
  }
};

GLGraphics::GLGraphics(const GLOptions& options) : p_(std::make_unique<Impl>(*this, options)) {}

GLGraphics::~GLGraphics() {
  endGraphics();
}

// The window, its context and the pictures' textures last from the first opening to the end of
// the process: closing hides the window, so play opened again draws at once with the textures
// the GPU has.
void GLGraphics::graphics(int w, int h, int depth, int hz) {
  Impl& p = *p_;
  endGraphics();
  p.context.startVideo();
  const auto fail = [&](const std::string& why) {
    p.context.destroy();
    p.lose();
    w_ = h_ = 0;
    CannotStart(why);
  };
  if (w <= 0 || h <= 0) fail("no size to play at");
  bool fresh = false;
  try {
    fresh = p.context.open();
  } catch (...) {
    p.lose();
    w_ = h_ = 0;
    throw;
  }
  if (fresh) {
    p.lose();
    if (!p.createObjects()) fail("the driver could not make the shaders and buffers");
  } else {
    p.textures.setCurrent(true);
  }
  resetState(w, h);
  if (!p.openScreen(w, h))
    fail("no " + std::to_string(w) + " x " + std::to_string(h) + " screen to draw into");
  p.blendValid = p.scissorValid = p.mValid = false;
  p.open = true;
  SDL_RaiseWindow(p.context.window());
  if (p.pump) p.pump->graphicsOpened();
}

void GLGraphics::endGraphics() {
  Impl& p = *p_;
  if (!p.open) return;
  p.open = false;
  p.flush();
  p.context.close();
  p.textures.setCurrent(false);
  w_ = h_ = 0;
}

bool GLGraphics::graphicsOpen() const {
  return p_->open;
}

void GLGraphics::flip(FlipSync sync) {
  Impl& p = *p_;
  if (p.open && !p.context.windowGone()) {
    p.flush();
    p.paging.frameDone();
    p.context.present(w_, h_, sync);
    glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
    glEnable(GL_SCISSOR_TEST);
    p.scissorValid = false;
  }
  if (p.pump) {
    p.pump->pumpEvents();
  } else if (p.context.videoStarted()) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

void GLGraphics::cls() {
  Impl& p = *p_;
  if (!p.open) return;
  if (!p.syncScissor()) return;
  p.flush();
  glClearColor(st_.clsR / 255.0f, st_.clsG / 255.0f, st_.clsB / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

int GLGraphics::countGraphicsModes() {
  return p_->context.countModes();
}

GraphicsMode GLGraphics::getGraphicsMode(int i) {
  return p_->context.mode(i);
}

int GLGraphics::desktopWidth() {
  return p_->context.desktopWidth();
}

int GLGraphics::desktopHeight() {
  return p_->context.desktopHeight();
}

int GLGraphics::desktopHertz() {
  return p_->context.desktopHertz();
}

void GLGraphics::drawImage(const Image* img, float x, float y, int frame) {
  Impl& p = *p_;
  if (!p.open || !img || frame < 0 || frame >= img->cells) return;
  if (!p.syncScissor()) return;
  GpuPicture* g = p.picture(*img);
  if (!g) return;
  const Vec2 base = TransformPoint(st_, x, y);
  const Mat2& m = p.matrix();
  for (int ty = 0; ty < g->tilesY; ++ty)
    for (int tx = 0; tx < g->tilesX; ++tx) {
      int L = g->layerOf(frame, tx, ty);
      const int w = std::min(g->tileW, img->width - tx * g->tileW);
      const int h = std::min(g->tileH, img->height - ty * g->tileH);
      const float lx = tx * g->tileW - img->handleX, ly = ty * g->tileH - img->handleY;
      const Impl::Corners c = Impl::corners(base, m, lx, ly, lx + w, ly + h);
      if (p.outside(c)) continue;
      if (g->pages) {
        if (!g->pages->inSlot(frame)) p.flush();  // paging the cell in changes the textures
        if ((L = p.paging.slotFor(*g, frame)) < 0) return;
      }
      if (!p.begin(g->tex[L / g->layersPerTex], 6, g->texels)) return;
      p.quad(c, 0, 0, static_cast<float>(w) / g->tileW, static_cast<float>(h) / g->tileH,
             static_cast<float>(L % g->layersPerTex));
    }
}

void GLGraphics::prepare(const Image* img) {
  Impl& p = *p_;
  if (!p.open || !img) return;
  const GpuPicture* g = p.picture(*img);
  if (!g || g->pages) return;
  const RenderState kept = st_;
  st_.vpX = st_.vpY = 0;
  st_.vpW = w_;
  st_.vpH = h_;
  st_.originX = st_.originY = st_.rotation = st_.screenRotation = st_.focusX = st_.focusY = 0;
  st_.zoom = 1;
  st_.scaleX = 1.0f / img->width;
  st_.scaleY = 1.0f / img->height;
  for (const Blend b : {Blend::Mask, Blend::Solid, Blend::Alpha, Blend::Light})
    for (const float a : {1.0f, 0.5f}) {
      st_.blend = b;
      st_.alpha = a;
      drawImage(img, 0.5f, 0.5f);
    }
  p.flush();
  st_ = kept;
}

void GLGraphics::drawRect(float x, float y, float w, float h) {
  Impl& p = *p_;
  if (!p.begin(p.white, 6)) return;
  p.quad(Impl::corners(TransformPoint(st_, x, y), p.matrix(), 0, 0, w, h), 0.5f, 0.5f, 0.5f, 0.5f,
         0);
}

void GLGraphics::drawOval(float x, float y, float w, float h) {
  Impl& p = *p_;
  const Mat2& m = p.matrix();
  const double rx = w / 2.0, ry = h / 2.0;
  // Enough segments that the edge stays within a fraction of a pixel.
  const double ra = std::hypot(rx * m.ax, rx * m.ay), rb = std::hypot(ry * m.bx, ry * m.by);
  const int n = std::clamp(static_cast<int>(std::max(ra, rb) * 1.5) + 12, 12, 256);
  if (!p.begin(p.white, static_cast<std::size_t>(n) * 3)) return;
  const Vec2 base = TransformPoint(st_, x, y);
  const auto at = [&](double a) {
    const double lx = rx + rx * std::cos(a), ly = ry + ry * std::sin(a);
    return Vec2{static_cast<float>(base.x + lx * m.ax + ly * m.bx),
                static_cast<float>(base.y + lx * m.ay + ly * m.by)};
  };
  const Vec2 c{static_cast<float>(base.x + rx * m.ax + ry * m.bx),
               static_cast<float>(base.y + rx * m.ay + ry * m.by)};
  Vec2 prev = at(0);
  for (int i = 1; i <= n; ++i) {
    const Vec2 cur = at(2 * 3.14159265358979323846 * i / n);
    p.verts.push_back(p.vert(c.x, c.y, 0.5f, 0.5f, 0));
    p.verts.push_back(p.vert(prev.x, prev.y, 0.5f, 0.5f, 0));
    p.verts.push_back(p.vert(cur.x, cur.y, 0.5f, 0.5f, 0));
    prev = cur;
  }
}

void GLGraphics::drawLine(float x1, float y1, float x2, float y2) {
  Impl& p = *p_;
  if (!p.begin(p.white, 6)) return;
  // Line ends name pixels; the quad runs between their centres, half a pixel past each end so
  // both end pixels are drawn, as wide as the line width in screen pixels.
  const Vec2 a0 = TransformPoint(st_, x1, y1);
  const Mat2& m = p.matrix();
  const double ex = (x2 - x1) * m.ax + (y2 - y1) * m.bx, ey = (x2 - x1) * m.ay + (y2 - y1) * m.by;
  const double ax = a0.x + 0.5, ay = a0.y + 0.5;
  const double hw = st_.lineWidth / 2.0;
  const double len = std::hypot(ex, ey);
  if (len < 1e-6) {
    const double s = std::max(hw, 0.5);
    p.solidQuad(static_cast<float>(ax - s), static_cast<float>(ay - s), static_cast<float>(ax + s),
                static_cast<float>(ay - s), static_cast<float>(ax + s), static_cast<float>(ay + s),
                static_cast<float>(ax - s), static_cast<float>(ay + s));
    return;
  }
  const double dx = ex / len, dy = ey / len, nx = -dy * hw, ny = dx * hw;
  const double sx = ax - dx * 0.5, sy = ay - dy * 0.5;
  const double fx = ax + ex + dx * 0.5, fy = ay + ey + dy * 0.5;
  p.solidQuad(static_cast<float>(sx + nx), static_cast<float>(sy + ny), static_cast<float>(fx + nx),
              static_cast<float>(fy + ny), static_cast<float>(fx - nx), static_cast<float>(fy - ny),
              static_cast<float>(sx - nx), static_cast<float>(sy - ny));
}

void GLGraphics::drawText(std::string_view s, float x, float y) {
  Impl& p = *p_;
  if (!p.open || s.empty()) return;
  if (!p.syncScissor()) return;
  const ImageFont& f = st_.font ? *st_.font : BuiltinFont();
  const GpuPicture* g = p.picture(f.atlas);
  if (!g || g->tilesX != 1 || g->tilesY != 1) return;
  const Vec2 base = TransformPoint(st_, x, y);
  const Mat2& m = p.matrix();
  const float aw = static_cast<float>(g->tileW), ah = static_cast<float>(g->tileH);
  int pen = 0;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 128) continue;
    const Glyph& gl = f.glyphs[c];
    if (gl.w > 0 && gl.h > 0) {
      if (!p.begin(g->tex[0], 6, g->texels)) return;
      const float lx = static_cast<float>(pen + gl.bearingX);
      const float ly = static_cast<float>(f.ascent - gl.bearingY);
      p.quad(Impl::corners(base, m, lx, ly, lx + gl.w, ly + gl.h), gl.x / aw, gl.y / ah,
             (gl.x + gl.w) / aw, (gl.y + gl.h) / ah, 0);
    }
    pen += gl.advance;
  }
}

void GLGraphics::grabImage(Image* img, int x, int y, int frame) {
  Impl& p = *p_;
  if (!p.open || !img || frame < 0 || frame >= img->cells || img->width <= 0 || img->height <= 0)
    return;
  // The grab changes the picture: it keeps its pixels from now on.
  LoadPixels(*img);
  img->source.reset();
  if (img->rgba.size() < static_cast<std::size_t>(img->stride()) * img->height) return;
  const std::vector<std::uint8_t> px = readPixels(x, y, img->width, img->height);
  const bool masked = (img->flags & ImageFlags::Masked) != 0;
  for (int yy = 0; yy < img->height; ++yy)
    for (int xx = 0; xx < img->width; ++xx) {
      const std::uint8_t* s = &px[(static_cast<std::size_t>(yy) * img->width + xx) * 4];
      std::uint8_t* d = img->pixel(frame * img->width + xx, yy);
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] =
          masked && s[0] == kGrabMask[0] && s[1] == kGrabMask[1] && s[2] == kGrabMask[2] ? 0 : 255;
    }
  if (masked) FillMaskedColours(*img);
  ++img->version;
}

void GLGraphics::setEventPump(EventPump* pump) {
  p_->pump = pump;
}

std::vector<std::uint8_t> GLGraphics::readPixels(int x, int y, int w, int h) {
  Impl& p = *p_;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0) * 4, 0);
  if (!p.open || w <= 0 || h <= 0) return out;
  p.flush();
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, w_), y1 = std::min(y + h, h_);
  if (x1 <= x0 || y1 <= y0) return out;
  const int cw = x1 - x0, ch = y1 - y0;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(cw) * ch * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, p.fbo);
  glReadPixels(x0, h_ - y1, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL rows run bottom-up.
  for (int r = 0; r < ch; ++r)
    std::memcpy(&out[(static_cast<std::size_t>(y0 - y + r) * w + (x0 - x)) * 4],
                &rows[static_cast<std::size_t>(ch - 1 - r) * cw * 4],
                static_cast<std::size_t>(cw) * 4);
  return out;
}

void GLGraphics::finish() {
  if (!p_->open) return;
  p_->flush();
  glFinish();
}

void GLGraphics::windowToScreen(int wx, int wy, int& x, int& y) const {
  int ww = 0, wh = 0;
  p_->context.windowSize(ww, wh);
  const Letterbox b = LetterboxIn(w_, h_, ww, wh);
  x = static_cast<int>(std::floor((wx - b.x + 0.5) * w_ / b.w));
  y = static_cast<int>(std::floor((wy - b.y + 0.5) * h_ / b.h));
  x = std::clamp(x, 0, std::max(w_ - 1, 0));
  y = std::clamp(y, 0, std::max(h_ - 1, 0));
}

void GLGraphics::screenToWindow(int x, int y, int& wx, int& wy) const {
  int ww = 0, wh = 0;
  p_->context.windowSize(ww, wh);
  const Letterbox b = LetterboxIn(w_, h_, ww, wh);
  wx = w_ > 0 ? b.x + static_cast<int>(std::floor((x + 0.5) * b.w / w_)) : x;
  wy = h_ > 0 ? b.y + static_cast<int>(std::floor((y + 0.5) * b.h / h_)) : y;
}

bool GLGraphics::windowGone() const {
  return p_->context.windowGone();
}

SDL_Window* GLGraphics::window() const {
  return p_->open && !p_->context.windowGone() ? p_->context.window() : nullptr;
}

}  // namespace plat
