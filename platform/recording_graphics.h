#pragma once
// A headless drawing layer for tests: every primitive is recorded with the full render state in
// force when it was drawn. Nothing is rasterised.
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace plat {

struct DrawCall {
  enum Kind { Image, Rect, Oval, Line, Text, Cls, Grab, Flip };
  Kind kind = Image;
  const plat::Image* image = nullptr;  // Image and Grab
  int frame = 0;
  float x = 0, y = 0, w = 0, h = 0;  // Line: (x, y) to (w, h)
  std::string text;
  RenderState state;
};

class RecordingGraphics : public Graphics {
 public:
  // The display this double pretends to have.
  std::vector<GraphicsMode> modes{{1920, 1080, 24, 60}, {1280, 800, 24, 60}, {1024, 768, 24, 60}};
  int deskW = 1920, deskH = 1080, deskHz = 60;
  bool failOpen = false;  // graphics() throws as an unsettable mode would

  std::vector<DrawCall> calls;
  void clear() { calls.clear(); }
  std::vector<const DrawCall*> find(DrawCall::Kind k) const;
  std::vector<const DrawCall*> imagesOf(const plat::Image* img) const;
  std::vector<const DrawCall*> texts(const std::string& s) const;

  void graphics(int w, int h, int depth, int hz) override;
  void endGraphics() override { open_ = false; }
  bool graphicsOpen() const override { return open_; }
  void flip(FlipSync sync) override;
  void cls() override;
  int countGraphicsModes() override { return static_cast<int>(modes.size()); }
  GraphicsMode getGraphicsMode(int i) override;
  int desktopWidth() override { return deskW; }
  int desktopHeight() override { return deskH; }
  int desktopHertz() override { return deskHz == 0 ? 60 : deskHz; }

  void drawImage(const plat::Image* img, float x, float y, int frame = 0) override;
  void drawRect(float x, float y, float w, float h) override;
  void drawOval(float x, float y, float w, float h) override;
  void drawLine(float x1, float y1, float x2, float y2) override;
  void drawText(std::string_view s, float x, float y) override;
  void grabImage(plat::Image* img, int x, int y, int frame = 0) override;

  int flips = 0;

 private:
  void record(DrawCall c);
  bool open_ = false;
};

}  // namespace plat
