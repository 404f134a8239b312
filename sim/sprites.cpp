// Ten small images of the play screen are drawn by the program: blank at start-up, painted into
// the back buffer and grabbed on the first play of the run. The map picture is then drawn once,
// invisibly, so every cell is on the GPU before play begins.
#include "assets/assets.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/maths.h"
#include "sim/sim.h"

namespace {
// Masked, filtered, mipmapped and 8 (dynamic), which every picture carries and nothing reads.
constexpr int kAllFlags =
    plat::ImageFlags::Masked | plat::ImageFlags::Filtered | plat::ImageFlags::Mipmapped | 8;
}  // namespace

void CreateSpriteImages(Game& g, const plat::ImageLoader& loader) {
  Assets& A = *g.A;
  const auto blank = [&](int w, int h) { return A.keep(loader.createImage(w, h, 1, kAllFlags)); };
  A.LANTRN = blank(32, 32);
  A.PINS = blank(32, 32);
  A.SNOW = blank(8, 8);
  A.VENTS = blank(64, 16);
  A.SIGL = blank(32, 32);
  A.DUST = blank(64, 64);
  A.UNCOP = blank(16, 16);
  A.WINDS = blank(380, 32);
  A.TARGET = blank(64, 32);
  A.BEGEND = blank(720, 32);
}

// Expects the screen freshly cleared to black, alpha blending at 0.925, scale 1 and no view
// transform; every shape therefore lands at 0.925 of its colour. Each grab takes the image's size
// at the screen position of its step's origin.
void DrawSprites(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  Assets& A = *g.A;
  const int bandH = Trunc(0.875 * g.GH);
  const auto grab = [&](plat::Image* img, int x, int y, float hx, float hy) {
    gfx.grabImage(img, x, y);
    plat::setImageHandle(img, hx, hy);
  };
  const auto frame = [&](float w, float h) {
    gfx.drawLine(0, 0, w, 0);
    gfx.drawLine(0, h, w, h);
    gfx.drawLine(0, 0, 0, h);
    gfx.drawLine(w, 0, w, h);
  };

  gfx.setViewport(0, 0, g.GW, bandH);
  gfx.setOrigin(240, 0);
  gfx.setScale(1, 1);
  gfx.setColor(32, 32, 32);
  gfx.drawRect(9, 9, 14, 14);
  gfx.setColor(255, 0, 0);
  gfx.drawOval(11, 11, 10, 10);
  grab(A.LANTRN, 240, 0, 16, 16);

  gfx.setViewport(0, 0, g.GW, bandH);
  gfx.setOrigin(16, 0);
  gfx.setScale(1, 1);
  gfx.setColor(32, 32, 32);
  gfx.drawOval(4, 4, 24, 24);
  gfx.setColor(255, 255, 0);
  gfx.drawOval(11, 11, 10, 10);
  grab(A.PINS, 16, 0, 16, 16);

  gfx.setOrigin(220, 0);
  gfx.setColor(255, 255, 255);
  gfx.drawOval(0.5f, 0.5f, 7, 7);
  grab(A.SNOW, 220, 0, 4, 4);

  gfx.setOrigin(264, 0);
  gfx.setColor(64, 64, 64);
  gfx.drawRect(0, 3, 20, 10);
  gfx.drawRect(44, 3, 20, 10);
  grab(A.VENTS, 264, 0, 32, 8);

  // Black on black: the signal body grabs fully transparent. DUST is drawn over the same spot
  // only after it.
  gfx.setOrigin(120, 0);
  gfx.setColor(0, 0, 0);
  gfx.drawOval(0.5f, 0.5f, 31, 31);
  grab(A.SIGL, 120, 0, 16, 16);

  gfx.setOrigin(120, 0);
  gfx.setColor(80, 80, 80);
  gfx.drawOval(1, 1, 62, 62);
  grab(A.DUST, 120, 0, 32, 32);

  gfx.setOrigin(80, 0);
  gfx.setColor(255, 0, 0);
  gfx.setLineWidth(4);
  gfx.drawLine(0, 0, 16, 16);
  gfx.drawLine(16, 0, 0, 16);
  grab(A.UNCOP, 80, 0, 8, 8);

  // The handle lies below the bar, which therefore covers 90..122 units above its position.
  gfx.setOrigin(100, 0);
  gfx.setColor(255, 255, 255);
  gfx.drawRect(0, 0, 380, 32);
  grab(A.WINDS, 100, 0, 190, 122);

  // Frames of 6-pixel lines centred on the edges of the grabbed rectangle.
  gfx.setOrigin(700, 8);
  gfx.setLineWidth(6);
  gfx.setColor(255, 255, 255);
  frame(64, 32);
  grab(A.TARGET, 700, 8, 32, 15);

  gfx.setOrigin(300, 40);
  gfx.setLineWidth(6);
  gfx.setColor(255, 255, 255);
  frame(720, 32);
  grab(A.BEGEND, 300, 40, 360, 16);

  // Map warm-up: each cell drawn once in black, shown paced to the display rate. A second at 60
  // Hz: an end of the run asked for meanwhile cuts it short.
  gfx.setOrigin(0, 0);
  gfx.cls();
  gfx.setScale(1, 1);
  gfx.setColor(0, 0, 0);
  for (int c = 0; c < 60 && !g.sys.input->endRequested(); ++c) {
    gfx.drawImage(A.BKTK, 0, 0, c);
    gfx.flip(plat::FlipSync::Paced);
  }
  gfx.cls();
}
