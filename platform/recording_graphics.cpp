/*
 * Records every drawing call as a DrawCall in calls, each stamped with the render state current
 * when it was made, and offers queries that filter that recording by kind, image or text. graphics
 * only checks the size and resets the state; flip also counts frames in flips.
 */
#include "platform/recording_graphics.h"

#include "platform/errors.h"

namespace plat {

namespace {
DrawCall shape(DrawCall::Kind k, float x, float y, float w, float h) {
  DrawCall c;
  c.kind = k;
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  return c;
}
}  // namespace

void RecordingGraphics::record(DrawCall c) {
  // The state is copied here rather than in each draw method, so every recorded call carries the
  // state in force when it was made.
  c.state = st_;
  calls.push_back(std::move(c));
}

// The pointers point into calls, so they dangle once calls grows or is cleared.
std::vector<const DrawCall*> RecordingGraphics::find(DrawCall::Kind k) const {
  std::vector<const DrawCall*> out;
  for (const DrawCall& c : calls)
    if (c.kind == k) out.push_back(&c);
  return out;
}

std::vector<const DrawCall*> RecordingGraphics::imagesOf(const plat::Image* img) const {
  std::vector<const DrawCall*> out;
  for (const DrawCall& c : calls)
    if (c.kind == DrawCall::Image && c.image == img) out.push_back(&c);
  return out;
}

std::vector<const DrawCall*> RecordingGraphics::texts(const std::string& s) const {
  std::vector<const DrawCall*> out;
  for (const DrawCall& c : calls)
    if (c.kind == DrawCall::Text && c.text == s) out.push_back(&c);
  return out;
}

void RecordingGraphics::graphics(int w, int h, int depth, int hz) {
  // Raises the same error a backend gives for an unsettable mode, when failOpen is set or a
  // dimension is not positive; depth and hz play no part.
  if (failOpen || w <= 0 || h <= 0) runtimeError("Unable to set display mode");
  resetState(w, h);
  open_ = true;
}

void RecordingGraphics::flip(FlipSync) {
  ++flips;
  record(shape(DrawCall::Flip, 0, 0, 0, 0));
}

void RecordingGraphics::cls() { record(shape(DrawCall::Cls, 0, 0, 0, 0)); }

GraphicsMode RecordingGraphics::getGraphicsMode(int i) {
  // An out-of-range index gives a default GraphicsMode instead of failing.
  if (i < 0 || i >= static_cast<int>(modes.size())) return {};
  return modes[static_cast<std::size_t>(i)];
}

void RecordingGraphics::drawImage(const plat::Image* img, float x, float y, int frame) {
  DrawCall c = shape(DrawCall::Image, x, y, 0, 0);
  c.image = img;
  c.frame = frame;
  c.x = x;
  c.y = y;
  record(std::move(c));
}

void RecordingGraphics::drawRect(float x, float y, float w, float h) {
  record(shape(DrawCall::Rect, x, y, w, h));
}

void RecordingGraphics::drawOval(float x, float y, float w, float h) {
  record(shape(DrawCall::Oval, x, y, w, h));
}

void RecordingGraphics::drawLine(float x1, float y1, float x2, float y2) {
  record(shape(DrawCall::Line, x1, y1, x2, y2));
}

void RecordingGraphics::drawText(std::string_view s, float x, float y) {
  DrawCall c = shape(DrawCall::Text, x, y, 0, 0);
  c.text = std::string(s);
  c.x = x;
  c.y = y;
  record(std::move(c));
}

void RecordingGraphics::grabImage(plat::Image* img, int x, int y, int frame) {
  DrawCall c = shape(DrawCall::Grab, static_cast<float>(x), static_cast<float>(y), 0, 0);
  c.image = img;
  c.frame = frame;
  c.x = static_cast<float>(x);
  c.y = static_cast<float>(y);
  record(std::move(c));
  // A grab changes the target image, so a non-null image has its version counter incremented after
  // the call is recorded.
  if (img) ++img->version;
}

}  // namespace plat
