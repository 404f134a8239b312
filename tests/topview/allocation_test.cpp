// The top view with its scoring allocates nothing per frame.
#include <atomic>
#include <cstdlib>
#include <new>

#include "top_scene.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// The replacements below pair malloc with free on purpose; GCC cannot see that they are the
// program's only new and delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Draws nothing and keeps nothing, so only the top view's own allocations are counted.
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
  void drawText(const std::string&, float, float) override {}
  void grabImage(plat::Image*, int, int, int) override {}
};

TEST(TopAllocation, FramesOfBothScoredModesAllocateNothing) {
  for (int mode : {2, 3}) {
    TopScene s;
    NullGraphics null;
    null.graphics(1280, 800, 24, 60);
    s.g.sys.gfx = &null;
    // Night, weather, a derailed car, smoke, signals, lamps, letters, targets, the terminal and
    // the cursor: every branch that draws.
    s.PlaceTrain(2600, 150);
    s.g.CLOK = 180;
    s.g.MODE = static_cast<byte>(mode);
    s.g.T = 10;
    s.g.YSNO[1] = 40;
    s.g.YRAN[1] = 20;
    s.g.LAMPON = 1;
    s.g.ShowCurs = 1;
    s.g.COPLR = 2;
    s.g.Xsg[1] = 2000;
    s.g.Xsg[2] = 3000;
    s.g.XX[40] = 2700;
    s.g.YY[40] = 150;
    s.g.ONTR[40] = 0;
    s.g.DSP[40] = 1;
    s.g.TRAIN[40] = 2;  // not loose, so nothing is dropped at the terminal
    s.g.XX[70] = 2400;
    s.g.YY[70] = 150;
    s.g.ONTR[70] = 1;
    s.g.TRAIN[70] = 1;
    s.g.XX[74] = 2400;
    s.g.TK[74] = 1;
    s.g.DSP[74] = 2;
    s.g.XX[86] = 2900;
    s.g.TK[86] = 1;
    s.g.DSP[86] = mode == 2 ? 86 : 0;
    s.g.DIR = 1;
    s.g.gRail[2400][1] = 150;  // the markers sit on the rails of the cars
    s.g.gRail[2900][1] = 150;

    DRAWTop(s.g);  // function statics are made on the first pass
    const long before = gAllocations.load();
    for (int f = 0; f < 30; ++f) {
      s.g.COUNT1 = f % 25;  // the signal and scoring checks included
      DRAWTop(s.g);
    }
    EXPECT_EQ(gAllocations.load() - before, 0) << mode;
    EXPECT_EQ(s.g.MODE, mode);  // still scoring: nothing was completed on the way
    if (mode == 3) {
      EXPECT_NE(s.g.WAIT, 0);  // the countdown ran
    }
  }
}

}  // namespace
