#pragma once
// The drawing layer on SDL2 and OpenGL 3.3 core. The game draws into a w x h framebuffer object;
// flip() scales it into a borderless desktop-sized window, letterboxed. Draws are batched into
// one streamed vertex buffer, flushed on a change of texture, pass or viewport. Pictures are
// uploaded when first drawn (gl_textures, gl_cells), so they outlive the window. The window and
// its GL context (gl_context), with every texture, last from the first opening to the end:
// closing only hides the window.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "platform/sdl/gl_options.h"

struct SDL_Window;

namespace plat {

// What the drawing layer calls on the input side: events are pumped at every flip, and held
// keys are let go when a window opens (their release may have gone to a window now closed).
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void pumpEvents() = 0;
  virtual void graphicsOpened() = 0;
};

class GLGraphics final : public Graphics {
 public:
  explicit GLGraphics(const GLOptions& options = {});
  ~GLGraphics() override;
  GLGraphics(const GLGraphics&) = delete;
  GLGraphics& operator=(const GLGraphics&) = delete;

  void graphics(int w, int h, int depth, int hz) override;
  void endGraphics() override;
  bool graphicsOpen() const override;
  void flip(FlipSync sync) override;
  void cls() override;
  int countGraphicsModes() override;
  GraphicsMode getGraphicsMode(int i) override;
  int desktopWidth() override;
  int desktopHeight() override;
  int desktopHertz() override;

  void drawImage(const Image* img, float x, float y, int frame = 0) override;
  void drawRect(float x, float y, float w, float h) override;
  void drawOval(float x, float y, float w, float h) override;
  void drawLine(float x1, float y1, float x2, float y2) override;
  void drawText(std::string_view s, float x, float y) override;
  void grabImage(Image* img, int x, int y, int frame = 0) override;
  // Uploads the picture, and draws it on one pixel at the screen's corner in every blend mode, at
  // full and at half alpha: a software driver makes the code for each way of drawing when it is
  // first used, which takes a frame's time. A paged picture only gets its slots: its cells are
  // decoded ahead as they come into view.
  void prepare(const Image* img) override;

  // Events pumped at every flip; null leaves them to nobody (they are discarded).
  void setEventPump(EventPump* pump);

  // Framebuffer pixels at absolute screen coordinates, RGBA, rows top to bottom. Pixels outside
  // the screen read as zero.
  std::vector<std::uint8_t> readPixels(int x, int y, int w, int h);
  // Waits until everything drawn so far is in the framebuffer.
  void finish();

  // Window coordinates <-> screen (framebuffer) pixels through the letterbox.
  void windowToScreen(int wx, int wy, int& x, int& y) const;
  void screenToWindow(int x, int y, int& wx, int& wy) const;
  // Another client destroyed the play window: from here on nothing is asked of it; opening the
  // graphics again makes a new one.
  bool windowGone() const;
  // The play window while graphics are open and it is there, null otherwise.
  SDL_Window* window() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> p_;
};

}  // namespace plat
