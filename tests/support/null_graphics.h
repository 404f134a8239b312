/*
 * Implements every Graphics call as nothing, so a test that puts it in g.sys.gfx counts only the
 * game's own allocations. graphics() still calls resetState with the size asked for. The desktop
 * reports a fixed 1280 by 800 at 60 Hz, there are no graphics modes, and the window always reads
 * as open.
 */
#pragma once
// Graphics that draw nothing and keep nothing, so an allocation count sees only the game's own.
#include <string_view>

#include "platform/graphics.h"

class NullGraphics final : public plat::Graphics {
 public:
  void graphics(int w, int h, int, int) override { resetState(w, h); }
  void endGraphics() override {}
  bool graphicsOpen() const override { return true; }
  void flip(plat::FlipSync) override {}
  void cls() override {}
  int countGraphicsModes() override { return 0; }
  plat::GraphicsMode getGraphicsMode(int) override { return {}; }
  int desktopWidth() override { return 1280; }
  int desktopHeight() override { return 800; }
  int desktopHertz() override { return 60; }
  void drawImage(const plat::Image*, float, float, int) override {}
  void drawRect(float, float, float, float) override {}
  void drawOval(float, float, float, float) override {}
  void drawLine(float, float, float, float) override {}
  void drawText(std::string_view, float, float) override {}
  void grabImage(plat::Image*, int, int, int) override {}
};
