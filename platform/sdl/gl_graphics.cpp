#include "platform/sdl/gl_graphics.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <thread>

#include "platform/cell_decoder.h"
#include "platform/errors.h"
#include "platform/maths.h"

namespace plat {

namespace {

// Each GL context gets a serial; textures remember the one they were made in, so a picture
// drawn after the window was closed and opened again is uploaded anew.
std::uint64_t g_serials = 0;
std::uint64_t g_live = 0;  // the serial of the context that exists now, 0 when none
// The texture that context has bound, which a picture let go of may have been; GL then binds none.
GLuint* g_bound = nullptr;
// Whether that context is current, and the textures let go of while it was not, deleted when it
// is current again.
bool g_current = false;
std::vector<GLuint> g_doomed;
// The pictures held a few cells at a time, whose next cells are decoded ahead at each flip.
struct GpuImage;
std::vector<GpuImage*> g_held;

struct Vertex {
  float x, y;         // screen pixels, y down
  float u, v, layer;  // texture coordinates
  float r, g, b, a;   // tint and drawing alpha
};

constexpr std::size_t kMaxVertices = 6 * 8192;
// Rows of a picture decoded at a time when it goes up straight from its file.
constexpr int kUploadBand = 8;
// Pictures larger than this whose file allows it are held only a few cells at a time.
constexpr std::size_t kWholeAtMost = std::size_t{16} << 20;

// What the texels of a picture can do to the pixels under it.
enum class Texels { Opaque, Mixed, Clear };

// What the texels of a picture can do: their kind and the largest alpha among them.
struct TexelReach {
  Texels kind = Texels::Opaque;
  int maxAlpha = 255;
};

// Counts what the texels of a picture can do, band by band as they go up.
struct TexelCensus {
  bool opaque = true, clear = true;
  std::uint8_t maxAlpha = 0;

  void add(const std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
      const std::uint8_t a = rgba[i * 4 + 3];
      opaque = opaque && a == 255;
      clear = clear && a == 0;
      maxAlpha = std::max(maxAlpha, a);
    }
  }
  TexelReach result() const {
    return {opaque ? Texels::Opaque : clear ? Texels::Clear : Texels::Mixed, maxAlpha};
  }
};

// How a batch is written to the framebuffer.
enum class Pass { Opaque, Masked, Over, Add };

// The pass a blend mode asks for.
Pass OwnPass(Blend b) {
  switch (b) {
    case Blend::Mask:
      return Pass::Masked;
    case Blend::Solid:
      return Pass::Opaque;
    case Blend::Alpha:
      return Pass::Over;
    case Blend::Light:
      break;
  }
  return Pass::Add;
}

// The pass of a draw in blend mode b at drawing alpha a with such texels; false when the draw
// cannot change any pixel. Where the outcome is the same, a draw takes the opaque pass, with
// neither the alpha test nor blending: a picture with no transparent texel in Mask at alpha 0.5 or
// more, or in Alpha at alpha 1. Without shortcuts every draw takes its blend mode's own pass.
bool ChoosePass(Blend b, float a, TexelReach t, bool shortcuts, Pass& pass) {
  pass = OwnPass(b);
  if (!shortcuts || b == Blend::Solid) return true;
  // The strongest fragment's alpha times 255: a blend moves a channel of an 8-bit framebuffer by
  // at most that much, and below one half (with a margin) it rounds back to the pixel it was.
  const float reach = a * static_cast<float>(t.maxAlpha);
  if (b == Blend::Light) return reach >= 0.45f;
  if (t.kind == Texels::Opaque && a >= (b == Blend::Mask ? 0.5f : 1.0f)) pass = Pass::Opaque;
  return b == Blend::Mask ? reach >= 127.45f : reach >= 0.45f;
}

// Upload state of one picture: cells cut into tiles no larger than the texture limit, each
// tile one layer of a 2D array texture.
struct GpuImage {
  std::uint64_t serial = 0;
  std::uint32_t version = 0;
  int width = 0, height = 0, cells = 0, flags = 0;
  TexelReach texels{Texels::Mixed, 255};
  int tileW = 0, tileH = 0, tilesX = 0, tilesY = 0, layersPerTex = 0;
  std::vector<GLuint> tex;

  // A large picture held a few cells at a time: tex[0] has `cellIn.size()` slots, each holding
  // the cell decoded into it last, and a cell drawn but not held takes the slot drawn longest ago.
  // The cells next to those a frame draws are decoded ahead.
  std::unique_ptr<CellDecoder> decoder;
  std::vector<int> slotOf;          // per cell, -1 when not held
  std::vector<int> cellIn;          // per slot, -1 when empty
  std::vector<std::uint64_t> used;  // per slot, when last drawn (Impl::slotClock)
  std::vector<std::uint8_t> staging;
  std::uint64_t lastDraw = 0;     // Impl::slotClock at its last draw
  int drawnLo = 0, drawnHi = -1;  // the cells drawn in that frame

  int layerOf(int cell, int tx, int ty) const { return (cell * tilesY + ty) * tilesX + tx; }
};

void deleteGpuImage(void* p) {
  auto* g = static_cast<GpuImage*>(p);
  g_held.erase(std::remove(g_held.begin(), g_held.end(), g), g_held.end());
  if (g->serial == g_live && !g->tex.empty()) {
    if (!g_current) {
      g_doomed.insert(g_doomed.end(), g->tex.begin(), g->tex.end());
    } else {
      glDeleteTextures(static_cast<GLsizei>(g->tex.size()), g->tex.data());
      if (g_bound && std::find(g->tex.begin(), g->tex.end(), *g_bound) != g->tex.end())
        *g_bound = 0;
    }
  }
  delete g;
}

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

// The play screen cannot start: "Unable to set display mode", with why and what to do about it.
[[noreturn]] void CannotStart(const std::string& why) {
  runtimeError("Unable to set display mode: OpenGL 3.3 could not be started (" + why +
               "). Install the graphics driver for this computer's GPU, or Mesa's software "
               "renderer (the Debian package libgl1-mesa-dri), and start Larkhaven again.");
}

}  // namespace

struct GLGraphics::Impl {
  GLGraphics& self;
  explicit Impl(GLGraphics& s) : self(s) { verts.reserve(kMaxVertices); }

  bool videoUp = false;
  SDL_Window* window = nullptr;
  // Destroyed by another client: every call on it would fail or wait for an event that never
  // comes, so none is made any more.
  bool windowGone = false;
  SDL_GLContext context = nullptr;
  bool open = false;
  EventPump* pump = nullptr;
  bool pacing = true;
  int textureLimit = 0, layerLimit = 0;
  // Counts the draws of held cells; frameStart is its value at the last flip.
  std::uint64_t slotClock = 0, frameStart = 0;
  std::size_t wholeAtMost = kWholeAtMost;
  bool shortcuts = true;
  std::uint8_t mask[3] = {0, 0, 0};

  // GL objects of the open context.
  GLuint programs[3] = {0, 0, 0}, vao = 0, vbo = 0, white = 0, fbo = 0, fboTex = 0;
  int maxTex = 0, maxLayers = 0, maxRb = 0;
  int fboW = 0, fboH = 0;  // size of the framebuffer's storage, 0 before the first opening
  bool software = false;   // Mesa's llvmpipe or softpipe
  int swapInterval = -2;   // unknown
  int hz = 60;             // display rate, for pacing

  // Batch and the GL state it was recorded under. The batch is flushed on a change of the blend
  // mode as set as well as of the pass it makes.
  std::vector<Vertex> verts;
  GLuint boundTex = 0;
  Blend batchBlend = Blend::Mask;
  Pass appliedPass = Pass::Masked;
  bool blendValid = false;
  // Vertices already in the stream buffer; it is orphaned only when the next batch does not fit,
  // not at every batch (a software driver makes and clears a whole new buffer for each).
  std::size_t streamAt = 0;
  int scX = 0, scY = 0, scW = -1, scH = -1;            // viewport the scissor was set from
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // the scissor in screen pixels, y down
  bool scissorValid = false;
  bool viewportEmpty = false;
  long calls = 0;

  // Cached draw matrix and the state it came from.
  Mat2 m;
  float mRot = 0, mSx = 1, mSy = 1, mZoom = 1, mQ = 0;
  bool mValid = false;

  std::chrono::steady_clock::time_point lastFlip{};

  const RenderState& st() const { return self.st_; }

  void ensureVideo() {
    if (videoUp) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) CannotStart(SDL_GetError());
    videoUp = true;
  }

  // ---- GL objects ----

  // The objects that last as long as the context: programs, the stream buffer, the white texel.
  bool createObjects() {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));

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
    glBindTexture(GL_TEXTURE_2D_ARRAY, white);
    boundTex = white;
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    return glGetError() == GL_NO_ERROR;
  }

  void destroyWindow() {
    if (context) {
      SDL_GL_DeleteContext(context);
      context = nullptr;
    }
    if (window && !windowGone) SDL_DestroyWindow(window);  // a gone one is left to the end
    window = nullptr;
    windowGone = false;
    g_live = 0;
    g_bound = nullptr;
    g_current = false;
    g_doomed.clear();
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
    ++calls;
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
    clipX0 = x0;
    clipY0 = y0;
    clipX1 = static_cast<int>(x1);
    clipY1 = static_cast<int>(y1);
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
    Pass pass;
    if (!ChoosePass(st().blend, st().alpha, t, shortcuts, pass)) return false;
    if (!blendValid || st().blend != batchBlend || pass != appliedPass) {
      flush();
      batchBlend = st().blend;
      blendValid = true;
      applyPass(pass);
    }
    if (tex != boundTex) {
      flush();
      glBindTexture(GL_TEXTURE_2D_ARRAY, tex);
      boundTex = tex;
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

  // True when the quad lies wholly outside the scissor, a pixel to spare, so that it covers the
  // centre of no pixel that may be written.
  bool outside(const Corners& c) const {
    if (!shortcuts) return false;
    const auto [x0, x1] = std::minmax({c.x[0], c.x[1], c.x[2], c.x[3]});
    const auto [y0, y1] = std::minmax({c.y[0], c.y[1], c.y[2], c.y[3]});
    return x1 < clipX0 - 1.0f || x0 > clipX1 + 1.0f || y1 < clipY0 - 1.0f || y0 > clipY1 + 1.0f;
  }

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

  // ---- textures ----

  void setFilters(const GpuImage& g) {
    const bool filtered = (g.flags & ImageFlags::Filtered) != 0;
    const bool mip = (g.flags & ImageFlags::Mipmapped) != 0;
    const GLint mag = filtered ? GL_LINEAR : GL_NEAREST;
    // Blending two mipmap levels roughly doubles the cost of a pixel on a software renderer;
    // there one level is sampled.
    const GLint min = !mip       ? mag
                      : filtered ? (software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                 : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // Most layers in one array texture.
  int layerCap() const { return layerLimit > 0 ? std::min(layerLimit, maxLayers) : maxLayers; }

  // Storage for `n` tile-sized layers of `g` in texture `tex`, left bound.
  void allocLayers(const GpuImage& g, GLuint tex, int n) {
    glBindTexture(GL_TEXTURE_2D_ARRAY, tex);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, g.tileW, g.tileH, n, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    setFilters(g);
  }

  // Rows y .. y + n - 1 of every cell from `px`, laid out as the image's pixels (full rows of all
  // cells) starting at row y.
  void uploadRows(const Image& img, const GpuImage& g, const std::uint8_t* px, int y, int n) {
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

  // Pictures with a source are uploaded without holding them whole where the source allows (in
  // bands straight from the file), and let go of their CPU copy once the GPU has them.
  bool uploadPixels(const Image& img, GpuImage& g, bool allocate) {
    const int limit = textureLimit > 0 ? std::min(textureLimit, maxTex) : maxTex;
    if (allocate && holdCells(img, g, limit)) return true;
    if (allocate) {
      g.tileW = std::min(img.width, limit);
      g.tileH = std::min(img.height, limit);
      g.tilesX = (img.width + g.tileW - 1) / g.tileW;
      g.tilesY = (img.height + g.tileH - 1) / g.tileH;
      const int layers = img.cells * g.tilesX * g.tilesY;
      g.layersPerTex = std::max(1, std::min(layers, layerCap()));
      const int texCount = (layers + g.layersPerTex - 1) / g.layersPerTex;
      g.tex.assign(static_cast<std::size_t>(texCount), 0);
      glGenTextures(texCount, g.tex.data());
      for (int t = 0; t < texCount; ++t)
        allocLayers(g, g.tex[t], std::min(g.layersPerTex, layers - t * g.layersPerTex));
    }
    const bool held = img.rgba.size() >= static_cast<std::size_t>(img.stride()) * img.height;
    const std::size_t rowPixels = static_cast<std::size_t>(img.width) * img.cells;
    TexelCensus census;
    bool ok = true;
    if (held || !StreamPixels(img, kUploadBand, [&](int y, int n, const std::uint8_t* band) {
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
    g.texels = census.result();
    // Filtering and mipmaps reach past a picture's edge into the unwritten rest of a last tile
    // narrower than its layer, whose texels may be of any alpha.
    if ((g.flags & (ImageFlags::Filtered | ImageFlags::Mipmapped)) &&
        (img.width % g.tileW != 0 || img.height % g.tileH != 0))
      g.texels = {Texels::Mixed, 255};
    if (g.flags & ImageFlags::Mipmapped)
      for (GLuint t : g.tex) {
        glBindTexture(GL_TEXTURE_2D_ARRAY, t);
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
      }
    glBindTexture(GL_TEXTURE_2D_ARRAY, boundTex);
    g.version = img.version;
    if (img.source) std::vector<std::uint8_t>().swap(img.rgba);
    return ok;
  }

  // Sets `g` up to hold a few cells of a large picture at a time, when the picture is one whose
  // cells decode alone and is drawn without mipmaps; false, with nothing made, otherwise.
  bool holdCells(const Image& img, GpuImage& g, int limit) {
    const std::size_t bytes = static_cast<std::size_t>(img.stride()) * img.height;
    if (bytes <= wholeAtMost || (img.flags & ImageFlags::Mipmapped) || img.width > limit ||
        img.height > limit)
      return false;
    std::unique_ptr<JpegCells> cells = JpegCells::Index(img);
    if (!cells) return false;
    const std::size_t cellBytes = static_cast<std::size_t>(img.width) * img.height * 4;
    g.decoder = std::make_unique<CellDecoder>(std::move(cells), cellBytes);
    g_held.push_back(&g);
    g.tileW = img.width;
    g.tileH = img.height;
    g.tilesX = g.tilesY = 1;
    g.slotOf.assign(static_cast<std::size_t>(img.cells), -1);
    g.staging.resize(cellBytes);
    g.texels = {Texels::Opaque, 255};  // an unmasked JPEG decodes with alpha 255 throughout
    g.version = img.version;
    // Slots for the cells across the screen at scale 1 and one either side; more come when a
    // frame draws more cells than that.
    const int across = (std::max(self.w_, 1) + img.width - 1) / img.width;
    makeSlots(g, std::min({across + 2, img.cells, layerCap()}));
    if (img.source) std::vector<std::uint8_t>().swap(img.rgba);
    return true;
  }

  // A new, empty texture of `n` slots for held cells, in place of the one before.
  void makeSlots(GpuImage& g, int n) {
    if (!g.tex.empty()) {
      glDeleteTextures(1, g.tex.data());
      if (boundTex == g.tex[0]) boundTex = 0;
    }
    g.layersPerTex = n;
    std::fill(g.slotOf.begin(), g.slotOf.end(), -1);
    g.cellIn.assign(static_cast<std::size_t>(n), -1);
    g.used.assign(static_cast<std::size_t>(n), 0);
    g.tex.assign(1, 0);
    glGenTextures(1, g.tex.data());
    allocLayers(g, g.tex[0], n);
    glBindTexture(GL_TEXTURE_2D_ARRAY, boundTex);
  }

  // The slot holding `cell` of a picture held a few cells at a time, decoding it into the slot
  // drawn longest ago when it is not held; -1 when the cell cannot be decoded. When that slot was
  // drawn in this frame already, the slots are doubled first (and filled again as drawn), so
  // that once there are enough a frame decodes no cell twice.
  int slotFor(GpuImage& g, int cell) {
    int s = g.slotOf[static_cast<std::size_t>(cell)];
    if (s < 0) {
      s = static_cast<int>(std::min_element(g.used.begin(), g.used.end()) - g.used.begin());
      const int slots = static_cast<int>(g.cellIn.size());
      const int more = std::min({2 * slots, static_cast<int>(g.slotOf.size()), layerCap()});
      if (g.used[static_cast<std::size_t>(s)] > frameStart && more > slots) {
        flush();  // queued quads draw from the texture they were queued with
        makeSlots(g, more);
        s = 0;
      }
      if (!g.decoder->take(cell, g.staging)) return -1;
      flush();  // queued quads must still see the cell the slot held
      const int before = g.cellIn[static_cast<std::size_t>(s)];
      if (before >= 0) g.slotOf[static_cast<std::size_t>(before)] = -1;
      glBindTexture(GL_TEXTURE_2D_ARRAY, g.tex[0]);
      glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, s, g.tileW, g.tileH, 1, GL_RGBA,
                      GL_UNSIGNED_BYTE, g.staging.data());
      glBindTexture(GL_TEXTURE_2D_ARRAY, boundTex);
      g.cellIn[static_cast<std::size_t>(s)] = cell;
      g.slotOf[static_cast<std::size_t>(cell)] = s;
    }
    g.used[static_cast<std::size_t>(s)] = ++slotClock;
    if (g.lastDraw <= frameStart) g.drawnLo = g.drawnHi = cell;
    g.drawnLo = std::min(g.drawnLo, cell);
    g.drawnHi = std::max(g.drawnHi, cell);
    g.lastDraw = slotClock;
    return s;
  }

  // Asks for the cells either side of those each held picture drew in this frame, so that the
  // frame that first draws one finds it decoded.
  void decodeAhead() {
    for (GpuImage* g : g_held) {
      if (g->serial != g_live || g->lastDraw <= frameStart) continue;
      for (const int c : {g->drawnLo - 1, g->drawnHi + 1})
        if (c >= 0 && c < g->cells && g->slotOf[static_cast<std::size_t>(c)] < 0)
          g->decoder->ahead(c);
    }
  }

  // The picture's textures in this context, uploaded or refreshed as needed.
  GpuImage* ensure(const Image& img) {
    if (img.width <= 0 || img.height <= 0 || img.cells <= 0 ||
        (!img.source && img.rgba.size() < static_cast<std::size_t>(img.stride()) * img.height))
      return nullptr;
    auto* g = static_cast<GpuImage*>(img.gpu.get());
    // Cells held a few at a time are made afresh for changed pixels.
    if (g && g->serial == g_live && g->width == img.width && g->height == img.height &&
        g->cells == img.cells && g->flags == img.flags &&
        (!g->decoder || g->version == img.version)) {
      if (g->version != img.version) {
        flush();  // queued quads must still see the old pixels
        if (!uploadPixels(img, *g, false)) return nullptr;
      }
      return g;
    }
    flush();
    auto fresh = std::shared_ptr<void>(new GpuImage, deleteGpuImage);
    g = static_cast<GpuImage*>(fresh.get());
    g->serial = g_live;
    g->width = img.width;
    g->height = img.height;
    g->cells = img.cells;
    g->flags = img.flags;
    img.gpu = std::move(fresh);
    if (!uploadPixels(img, *g, true)) {
      img.gpu.reset();
      return nullptr;
    }
    return g;
  }

  // ---- display ----

  struct Box {
    int x, y, w, h;
  };
  // Where the w x h screen lands in an area of aw x ah: scaled to fit, centred.
  Box letterbox(int aw, int ah) const {
    const int w = self.w_, h = self.h_;
    if (w <= 0 || h <= 0 || aw <= 0 || ah <= 0) return {0, 0, std::max(aw, 1), std::max(ah, 1)};
    const double s = std::min(static_cast<double>(aw) / w, static_cast<double>(ah) / h);
    const int bw = std::max(1, static_cast<int>(std::lround(w * s)));
    const int bh = std::max(1, static_cast<int>(std::lround(h * s)));
    return {(aw - bw) / 2, (ah - bh) / 2, bw, bh};
  }

  int hertz() {
    ensureVideo();
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) != 0 || dm.refresh_rate <= 0) return 60;
    return dm.refresh_rate;
  }

  void setSwapInterval(int i) {
    if (swapInterval == i) return;
    SDL_GL_SetSwapInterval(i);
    swapInterval = i;
  }
};

GLGraphics::GLGraphics() : p_(std::make_unique<Impl>(*this)) {}

// SDL's video stays up for the life of the process: shutting its X11 driver down and starting it
// again in one process fails now and then ("x11 not available").
GLGraphics::~GLGraphics() {
  endGraphics();
  p_->destroyWindow();
}

// The window, its context and the pictures' textures last from the first opening to the end of
// the process: closing hides the window, so play opened again draws at once with what the GPU
// already holds.
void GLGraphics::graphics(int w, int h, int depth, int hz) {
  Impl& p = *p_;
  endGraphics();
  p.ensureVideo();
  const auto fail = [&](const std::string& why) {
    p.destroyWindow();
    w_ = h_ = 0;
    CannotStart(why);
  };
  const auto sdlFailed = [&] { fail(SDL_GetError()); };
  if (w <= 0 || h <= 0) fail("no size to play at");
  if (p.windowGone) p.destroyWindow();

  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(0, &bounds) != 0) sdlFailed();
  if (p.window) {
    // A borderless window the size of the desktop, which may have changed since.
    int x = 0, y = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(p.window, &x, &y);
    SDL_GetWindowSize(p.window, &ww, &wh);
    if (ww != bounds.w || wh != bounds.h) SDL_SetWindowSize(p.window, bounds.w, bounds.h);
    if (x != bounds.x || y != bounds.y) SDL_SetWindowPosition(p.window, bounds.x, bounds.y);
    SDL_ShowWindow(p.window);
    if (SDL_GL_MakeCurrent(p.window, p.context) != 0) sdlFailed();
    g_current = true;
    if (!g_doomed.empty()) {
      glDeleteTextures(static_cast<GLsizei>(g_doomed.size()), g_doomed.data());
      g_doomed.clear();
    }
  } else {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Without a window manager a full-screen SDL window would keep its old size.
    p.window = SDL_CreateWindow("Larkhaven", bounds.x, bounds.y, bounds.w, bounds.h,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (!p.window) sdlFailed();
    p.context = SDL_GL_CreateContext(p.window);
    if (!p.context || SDL_GL_MakeCurrent(p.window, p.context) != 0) sdlFailed();
    if (const int v = epoxy_gl_version(); v < 33)
      fail("the driver offers OpenGL " + std::to_string(v / 10) + "." + std::to_string(v % 10));
    g_live = ++g_serials;
    g_bound = &p.boundTex;
    g_current = true;
    if (!p.createObjects()) fail("the driver could not make the shaders and buffers");
  }
  resetState(w, h);
  p.swapInterval = -2;
  p.setSwapInterval(1);
  if (!p.openScreen(w, h))
    fail("no " + std::to_string(w) + " x " + std::to_string(h) + " screen to draw into");
  p.blendValid = p.scissorValid = p.mValid = false;
  p.calls = 0;
  p.open = true;
  p.hz = p.hertz();
  p.lastFlip = std::chrono::steady_clock::now();
  SDL_RaiseWindow(p.window);
  if (p.pump) p.pump->graphicsOpened();
}

void GLGraphics::endGraphics() {
  Impl& p = *p_;
  if (!p.open) return;
  p.open = false;
  p.flush();
  if (!p.windowGone) SDL_HideWindow(p.window);
  // Not current while the front end runs: the toolkit may make a GL context of its own current
  // on this thread, and SDL, believing ours still current, would then not make it so again.
  SDL_GL_MakeCurrent(p.window, nullptr);
  g_current = false;
  w_ = h_ = 0;
}

bool GLGraphics::graphicsOpen() const {
  return p_->open;
}

void GLGraphics::flip(FlipSync sync) {
  Impl& p = *p_;
  if (p.open && !p.windowGone) {
    p.flush();
    p.decodeAhead();
    p.frameStart = p.slotClock;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(p.window, &dw, &dh);
    const Impl::Box b = p.letterbox(dw, dh);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    if (b.x > 0 || b.y > 0 || b.w < dw || b.h < dh) {  // black bars
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    const bool exact = b.w % w_ == 0 && b.h % h_ == 0;
    glBlitFramebuffer(0, 0, w_, h_, b.x, dh - b.y - b.h, b.x + b.w, dh - b.y, GL_COLOR_BUFFER_BIT,
                      exact ? GL_NEAREST : GL_LINEAR);

    using clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / p.hz));
    if (sync == FlipSync::Paced) {
      // Not waiting for the vertical blank: sleep to the next tick of the display rate.
      p.setSwapInterval(0);
      const auto now = clock::now(), due = p.lastFlip + period;
      if (p.pacing && now < due) std::this_thread::sleep_until(due);
      p.lastFlip = (now < due || now - due < period) ? due : now;
      SDL_GL_SwapWindow(p.window);
    } else {
      p.setSwapInterval(1);
      SDL_GL_SwapWindow(p.window);
      // Where the swap did not wait (no vertical-blank sync here), keep the display rate anyway.
      auto now = clock::now();
      const auto due = p.lastFlip + period;
      if (p.pacing && now + std::chrono::milliseconds(1) < due) {
        std::this_thread::sleep_until(due);
        now = clock::now();
      }
      p.lastFlip = now;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
    glEnable(GL_SCISSOR_TEST);
    p.scissorValid = false;
  }
  if (p.pump) {
    p.pump->pumpEvents();
  } else if (p.videoUp) {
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
  p_->ensureVideo();
  return std::max(0, SDL_GetNumDisplayModes(0));
}

GraphicsMode GLGraphics::getGraphicsMode(int i) {
  p_->ensureVideo();
  SDL_DisplayMode dm, desk;
  if (i < 0 || i >= countGraphicsModes() || SDL_GetDisplayMode(0, i, &dm) != 0) return {};
  // Some drivers (the offscreen one) list a mode with no size or format: the desktop's it is.
  if (SDL_GetDesktopDisplayMode(0, &desk) == 0) {
    if (dm.w <= 0 || dm.h <= 0) {
      dm.w = desk.w;
      dm.h = desk.h;
    }
    if (dm.format == SDL_PIXELFORMAT_UNKNOWN) dm.format = desk.format;
  }
  return {dm.w, dm.h, static_cast<int>(SDL_BITSPERPIXEL(dm.format)),
          dm.refresh_rate > 0 ? dm.refresh_rate : 60};
}

int GLGraphics::desktopWidth() {
  p_->ensureVideo();
  SDL_DisplayMode dm;
  return SDL_GetDesktopDisplayMode(0, &dm) == 0 ? dm.w : 0;
}

int GLGraphics::desktopHeight() {
  p_->ensureVideo();
  SDL_DisplayMode dm;
  return SDL_GetDesktopDisplayMode(0, &dm) == 0 ? dm.h : 0;
}

int GLGraphics::desktopHertz() {
  return p_->hertz();
}

void GLGraphics::drawImage(const Image* img, float x, float y, int frame) {
  Impl& p = *p_;
  if (!p.open || !img || frame < 0 || frame >= img->cells) return;
  if (!p.syncScissor()) return;
  GpuImage* g = p.ensure(*img);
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
      if (g->decoder && (L = p.slotFor(*g, frame)) < 0) return;
      if (!p.begin(g->tex[L / g->layersPerTex], 6, g->texels)) return;
      p.quad(c, 0, 0, static_cast<float>(w) / g->tileW, static_cast<float>(h) / g->tileH,
             static_cast<float>(L % g->layersPerTex));
    }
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
  const GpuImage* g = p.ensure(f.atlas);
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
      d[3] = masked && s[0] == p.mask[0] && s[1] == p.mask[1] && s[2] == p.mask[2] ? 0 : 255;
    }
  if (masked) FillMaskedColours(*img);
  ++img->version;
}

void GLGraphics::setGrabMaskColour(int r, int g, int b) {
  p_->mask[0] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
  p_->mask[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
  p_->mask[2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
}

void GLGraphics::setEventPump(EventPump* pump) {
  p_->pump = pump;
}
void GLGraphics::setFramePacing(bool on) {
  p_->pacing = on;
}
void GLGraphics::setShortcuts(bool on) {
  p_->shortcuts = on;
}
void GLGraphics::setTextureLimit(int px, int layers) {
  p_->textureLimit = std::max(px, 0);
  p_->layerLimit = std::max(layers, 0);
}

void GLGraphics::setHeldWholeLimit(std::size_t bytes) {
  p_->wholeAtMost = bytes;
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
  if (p_->window) SDL_GetWindowSize(p_->window, &ww, &wh);
  const Impl::Box b = p_->letterbox(ww, wh);
  x = static_cast<int>(std::floor((wx - b.x + 0.5) * w_ / b.w));
  y = static_cast<int>(std::floor((wy - b.y + 0.5) * h_ / b.h));
  x = std::clamp(x, 0, std::max(w_ - 1, 0));
  y = std::clamp(y, 0, std::max(h_ - 1, 0));
}

void GLGraphics::screenToWindow(int x, int y, int& wx, int& wy) const {
  int ww = 0, wh = 0;
  if (p_->window) SDL_GetWindowSize(p_->window, &ww, &wh);
  const Impl::Box b = p_->letterbox(ww, wh);
  wx = w_ > 0 ? b.x + static_cast<int>(std::floor((x + 0.5) * b.w / w_)) : x;
  wy = h_ > 0 ? b.y + static_cast<int>(std::floor((y + 0.5) * b.h / h_)) : y;
}

void GLGraphics::windowDestroyed() {
  p_->windowGone = p_->window != nullptr;
}

SDL_Window* GLGraphics::window() const {
  return p_->open && !p_->windowGone ? p_->window : nullptr;
}
long GLGraphics::drawCalls() const {
  return p_->calls;
}
long GLGraphics::cellsDecodedWhenDrawn() const {
  long n = 0;
  for (const GpuImage* g : g_held)
    if (g->serial == g_live) n += g->decoder->decodedWhenTaken();
  return n;
}

}  // namespace plat
