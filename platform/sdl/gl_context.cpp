#include "platform/sdl/gl_context.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/errors.h"
#include "platform/memory.h"

namespace plat {

void CannotStart(const std::string& why) {
  // A driver short of memory says only that it failed; Mesa even names a file as missing that it
  // could not map.
  if (MemoryShort())
    runtimeError("Unable to set display mode: not enough memory to start OpenGL 3.3 (" + why +
                 "). Close other programs and start Larkhaven again.");
  runtimeError("Unable to set display mode: OpenGL 3.3 could not be started (" + why +
               "). Install the graphics driver for this computer's GPU, or Mesa's software "
               "renderer (the Debian package libgl1-mesa-dri), and start Larkhaven again.");
}

Letterbox LetterboxIn(int w, int h, int aw, int ah) {
  if (w <= 0 || h <= 0 || aw <= 0 || ah <= 0) return {0, 0, std::max(aw, 1), std::max(ah, 1)};
  const double s = std::min(static_cast<double>(aw) / w, static_cast<double>(ah) / h);
  const int bw = std::max(1, static_cast<int>(std::lround(w * s)));
  const int bh = std::max(1, static_cast<int>(std::lround(h * s)));
  return {(aw - bw) / 2, (ah - bh) / 2, bw, bh};
}

// SDL's video stays up for the life of the process: shutting its X11 driver down and starting it
// again in one process fails now and then ("x11 not available").
GLContext::~GLContext() {
  destroy();
}

void GLContext::startVideo() {
  if (videoUp_) return;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) CannotStart(SDL_GetError());
  videoUp_ = true;
}

int GLContext::countModes() {
  startVideo();
  return std::max(0, SDL_GetNumDisplayModes(0));
}

GraphicsMode GLContext::mode(int i) {
  startVideo();
  SDL_DisplayMode dm, desk;
  if (i < 0 || i >= countModes() || SDL_GetDisplayMode(0, i, &dm) != 0) return {};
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

int GLContext::desktopWidth() {
  startVideo();
  SDL_DisplayMode dm;
  return SDL_GetDesktopDisplayMode(0, &dm) == 0 ? dm.w : 0;
}

int GLContext::desktopHeight() {
  startVideo();
  SDL_DisplayMode dm;
  return SDL_GetDesktopDisplayMode(0, &dm) == 0 ? dm.h : 0;
}

int GLContext::desktopHertz() {
  startVideo();
  SDL_DisplayMode dm;
  if (SDL_GetDesktopDisplayMode(0, &dm) != 0 || dm.refresh_rate <= 0) return 60;
  return dm.refresh_rate;
}

bool GLContext::open() {
  startVideo();
  const auto fail = [&](const std::string& why) {
    destroy();
    CannotStart(why);
  };
  const auto sdlFailed = [&] { fail(SDL_GetError()); };
  if (windowGone_) destroy();

  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(0, &bounds) != 0) sdlFailed();
  const bool fresh = window_ == nullptr;
  if (!fresh) {
    // A borderless window the size of the desktop, which may have changed since.
    int x = 0, y = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww != bounds.w || wh != bounds.h) SDL_SetWindowSize(window_, bounds.w, bounds.h);
    if (x != bounds.x || y != bounds.y) SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_ShowWindow(window_);
    if (SDL_GL_MakeCurrent(window_, context_) != 0) sdlFailed();
  } else {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Without a window manager a full-screen SDL window would keep its old size.
    window_ = SDL_CreateWindow("Larkhaven", bounds.x, bounds.y, bounds.w, bounds.h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (!window_) sdlFailed();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(NoteDestroyed, this);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) sdlFailed();
    if (const int v = epoxy_gl_version(); v < 33)
      fail("the driver offers OpenGL " + std::to_string(v / 10) + "." + std::to_string(v % 10));
  }
  swapInterval_ = -2;
  setSwapInterval(1);
  hz_ = desktopHertz();
  lastFlip_ = std::chrono::steady_clock::now();
  return fresh;
}

void GLContext::close() {
  if (!windowGone_) SDL_HideWindow(window_);
  // Not current while the front end runs: the toolkit may make a GL context of its own current
  // on this thread, and SDL, believing ours still current, would then not make it so again.
  SDL_GL_MakeCurrent(window_, nullptr);
}

void GLContext::destroy() {
  if (context_) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SDL_DelEventWatch(NoteDestroyed, this);
    if (!windowGone_) SDL_DestroyWindow(window_);  // a gone one is left to the end
  }
  window_ = nullptr;
  windowGone_ = false;
}

// Called as SDL reads each event, before anyone takes it from the queue.
int GLContext::NoteDestroyed(void* self, SDL_Event* e) {
#ifdef SDL_VIDEO_DRIVER_X11
  auto& c = *static_cast<GLContext*>(self);
  const SDL_SysWMmsg* m = e->type == SDL_SYSWMEVENT ? e->syswm.msg : nullptr;
  if (!m || !c.window_ || m->subsystem != SDL_SYSWM_X11 ||
      m->msg.x11.event.type != DestroyNotify)
    return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(c.window_, &info) && info.subsystem == SDL_SYSWM_X11 &&
      info.info.x11.window == m->msg.x11.event.xdestroywindow.window)
    c.windowGone_ = true;
#else
  (void)self;
  (void)e;
#endif
  return 0;
}

void GLContext::windowSize(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
}

void GLContext::setSwapInterval(int i) {
  if (swapInterval_ == i) return;
  SDL_GL_SetSwapInterval(i);
  swapInterval_ = i;
}

void GLContext::present(int w, int h, FlipSync sync) {
  // A window destroyed while the frame was drawn must not be drawn into: the driver may free its
  // buffers under the frame on its way (Mesa's software renderer then crashes). Reading the events
  // now narrows that to the moment before the swap; they stay queued for the input.
  SDL_PumpEvents();
  if (windowGone_) return;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  const Letterbox b = LetterboxIn(w, h, dw, dh);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  if (b.x > 0 || b.y > 0 || b.w < dw || b.h < dh) {  // black bars
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const bool exact = b.w % w == 0 && b.h % h == 0;
  glBlitFramebuffer(0, 0, w, h, b.x, dh - b.y - b.h, b.x + b.w, dh - b.y, GL_COLOR_BUFFER_BIT,
                    exact ? GL_NEAREST : GL_LINEAR);

  using clock = std::chrono::steady_clock;
  const auto period =
      std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / hz_));
  if (sync == FlipSync::Paced) {
    // Not waiting for the vertical blank: sleep to the next tick of the display rate.
    setSwapInterval(0);
    const auto now = clock::now(), due = lastFlip_ + period;
    if (pacing_ && now < due) std::this_thread::sleep_until(due);
    lastFlip_ = (now < due || now - due < period) ? due : now;
    SDL_GL_SwapWindow(window_);
  } else {
    setSwapInterval(1);
    SDL_GL_SwapWindow(window_);
    // Where the swap did not wait (no vertical-blank sync here), keep the display rate anyway.
    auto now = clock::now();
    const auto due = lastFlip_ + period;
    if (pacing_ && now + std::chrono::milliseconds(1) < due) {
      std::this_thread::sleep_until(due);
      now = clock::now();
    }
    lastFlip_ = now;
  }
}

}  // namespace plat
