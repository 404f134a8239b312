#pragma once
// The drawing layer with its view transform. The render state lives here and persists until the
// same setter is called again; cls, flip and drawing never reset it. Backends implement the
// primitives and read the state at each call.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/image.h"

namespace plat {

enum class Blend { Mask, Solid, Alpha, Light };
enum class FlipSync { VBlank, Paced };

struct GraphicsMode {
  int width = 0, height = 0, depth = 0, hz = 0;
};

struct RenderState {
  int vpX = 0, vpY = 0, vpW = 0, vpH = 0;  // viewport as set
  float originX = 0, originY = 0;
  float scaleX = 1, scaleY = 1;
  float rotation = 0;  // degrees, positive turns clockwise on the screen
  int r = 255, g = 255, b = 255;
  float alpha = 1;  // clamped to 0..1: a negative alpha draws nothing, except in Solid
  Blend blend = Blend::Mask;
  float lineWidth = 1;
  const ImageFont* font = nullptr;  // null: the built-in font
  int clsR = 0, clsG = 0, clsB = 0;
  // View transform: p -> zoom * R(-screenRotation) * p + focus.
  float zoom = 1, screenRotation = 0, focusX = 0, focusY = 0;
};

class Graphics {
 public:
  virtual ~Graphics() = default;

  // Lifecycle and display information.
  // Opens w x h graphics; throws RuntimeError("Unable to set display mode") when it cannot.
  // Resets the render state to its defaults with the viewport covering the screen.
  virtual void graphics(int w, int h, int depth, int hz) = 0;
  virtual void endGraphics() = 0;  // nothing when none are open
  virtual bool graphicsOpen() const = 0;
  virtual void flip(FlipSync sync) = 0;
  virtual void cls() = 0;  // fills the viewport with the clear colour
  virtual int countGraphicsModes() = 0;
  virtual GraphicsMode getGraphicsMode(int i) = 0;
  virtual int desktopWidth() = 0;
  virtual int desktopHeight() = 0;
  virtual int desktopHertz() = 0;  // 0 from the system counts as 60

  // Render state.
  void setViewport(int x, int y, int w, int h);
  void getViewport(int& x, int& y, int& w, int& h) const;
  void setOrigin(float x, float y);
  void setScale(float sx, float sy);
  void setRotation(float degrees);
  void setColor(int r, int g, int b);
  void setAlpha(float a);
  void setBlend(Blend b);
  void setLineWidth(float px);
  void setImageFont(const ImageFont* f);
  void setClsColor(int r, int g, int b);
  // View transform.
  void setZoom(float z);
  void setScreenRotation(float q);
  void setScreenFocus(float fx, float fy);
  void centreScreenFocus();
  const RenderState& state() const { return st_; }

  // Primitives, drawn with the current state.
  virtual void drawImage(const Image* img, float x, float y, int frame = 0) = 0;
  virtual void drawRect(float x, float y, float w, float h) = 0;
  virtual void drawOval(float x, float y, float w, float h) = 0;
  virtual void drawLine(float x1, float y1, float x2, float y2) = 0;  // both ends drawn
  virtual void drawText(std::string_view s, float x, float y) = 0;
  // 36 straight segments, one every 10 degrees, each drawn as a line.
  void drawCircleOutline(float cx, float cy, float r);
  // Makes a picture ready to be drawn without delay, before play's first frame: what a backend
  // would otherwise do at its first draw (an upload, the driver's preparation of each way it is
  // drawn) is done now. It may draw, where the next clear covers it; the render state stays as it
  // is. Nothing when no graphics are open.
  virtual void prepare(const Image* img) {}
  // Copies the back-buffer rectangle at absolute screen pixels (x, y) of the image's cell size
  // into the frame; for a masked image exact mask colour becomes transparent.
  virtual void grabImage(Image* img, int x, int y, int frame = 0) = 0;

  // Screen size while graphics are open.
  int width() const { return w_; }
  int height() const { return h_; }

 protected:
  // Called by backends when graphics open: defaults, viewport the whole screen.
  void resetState(int w, int h);
  RenderState st_;
  int w_ = 0, h_ = 0;
};

// Screen placement helpers shared by every backend and the tests.
struct Vec2 {
  float x, y;
};
// The draw matrix applied to a local offset (u, v), then the view's zoom and rotation.
Vec2 TransformExtent(const RenderState& s, float u, float v);
// A drawn position: origin added, then the view transform.
Vec2 TransformPoint(const RenderState& s, float x, float y);

}  // namespace plat
