#include "platform/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/maths.h"

namespace plat {

namespace {
int clamp255(int v) { return std::clamp(v, 0, 255); }
}  // namespace

void Graphics::resetState(int w, int h) {
  const int clsR = st_.clsR, clsG = st_.clsG, clsB = st_.clsB;
  st_ = RenderState{};
  st_.clsR = clsR;
  st_.clsG = clsG;
  st_.clsB = clsB;
  st_.vpW = w;
  st_.vpH = h;
  w_ = w;
  h_ = h;
}

void Graphics::setViewport(int x, int y, int w, int h) {
  st_.vpX = x;
  st_.vpY = y;
  st_.vpW = w;
  st_.vpH = h;
}
void Graphics::getViewport(int& x, int& y, int& w, int& h) const {
  x = st_.vpX;
  y = st_.vpY;
  w = st_.vpW;
  h = st_.vpH;
}
void Graphics::setOrigin(float x, float y) {
  st_.originX = x;
  st_.originY = y;
}
void Graphics::setScale(float sx, float sy) {
  st_.scaleX = sx;
  st_.scaleY = sy;
}
void Graphics::setRotation(float degrees) { st_.rotation = degrees; }
void Graphics::setColor(int r, int g, int b) {
  st_.r = clamp255(r);
  st_.g = clamp255(g);
  st_.b = clamp255(b);
}
void Graphics::setAlpha(float a) {
  st_.alpha = std::clamp(a, 0.0f, 1.0f);
}
void Graphics::setBlend(Blend b) { st_.blend = b; }
void Graphics::setLineWidth(float px) { st_.lineWidth = px; }
void Graphics::setImageFont(const ImageFont* f) { st_.font = f; }
void Graphics::setClsColor(int r, int g, int b) {
  st_.clsR = clamp255(r);
  st_.clsG = clamp255(g);
  st_.clsB = clamp255(b);
}
void Graphics::setZoom(float z) { st_.zoom = z; }
void Graphics::setScreenRotation(float q) { st_.screenRotation = q; }
void Graphics::setScreenFocus(float fx, float fy) {
  st_.focusX = fx;
  st_.focusY = fy;
}
void Graphics::centreScreenFocus() { setScreenFocus(w_ / 2.0f, h_ / 2.0f); }

void Graphics::drawCircleOutline(float cx, float cy, float r) {
  for (int i = 0; i < 36; ++i) {
    const double a0 = 10.0 * i, a1 = 10.0 * (i + 1);
    drawLine(static_cast<float>(cx + r * CosD(a0)), static_cast<float>(cy + r * SinD(a0)),
             static_cast<float>(cx + r * CosD(a1)), static_cast<float>(cy + r * SinD(a1)));
  }
}

Vec2 TransformExtent(const RenderState& s, float u, float v) {
  const double r = s.rotation;
  const double ix = CosD(r) * s.scaleX, iy = -SinD(r) * s.scaleY;
  const double jx = SinD(r) * s.scaleX, jy = CosD(r) * s.scaleY;
  const double mx = ix * u + iy * v, my = jx * u + jy * v;
  const double q = s.screenRotation;
  const double cq = CosD(q), sq = SinD(q);
  return {static_cast<float>(s.zoom * (cq * mx + sq * my)),
          static_cast<float>(s.zoom * (-sq * mx + cq * my))};
}

Vec2 TransformPoint(const RenderState& s, float x, float y) {
  const double px = static_cast<double>(x) + s.originX, py = static_cast<double>(y) + s.originY;
  const double q = s.screenRotation;
  const double cq = CosD(q), sq = SinD(q);
  return {static_cast<float>(s.zoom * (cq * px + sq * py) + s.focusX),
          static_cast<float>(s.zoom * (-sq * px + cq * py) + s.focusY)};
}

}  // namespace plat
