// The side view allocates nothing once its lists have grown to the scene's size.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/sideview/side_scene.h"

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

// Draws nothing and keeps nothing, so only the side view's own allocations are counted.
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

TEST(SideAllocation, SteadyStatePassAllocatesNothing) {
  SideScene sc;
  NullGraphics null;
  null.graphics(1280, 800, 24, 60);
  sc.g.sys.gfx = &null;
  sc.PlaceTrain(5000);
  // A second train alongside, a loose car, weather, night, whistle and a derailed car: every
  // list and every branch that draws.
  for (int k = 40; k < 60; ++k) sc.Car(k, 4700 + 30.0f * (k - 40), 150, 2, 2);
  sc.Car(2, 5320, 150, 2, 2);
  sc.Car(70, 5100, 260, 0, 3);
  sc.g.ONTR[70] = 0;
  sc.g.YSNO[1] = 60;
  sc.g.YRAN[1] = 30;
  sc.g.LGHT = 0.3f;
  sc.g.WHISTL[1] = 5;
  sc.g.POWER[1] = 1;
  sc.g.MODE = 3;
  sc.g.ShowCurs = 1;
  sc.g.COUNT1 = 24;
  sc.Settle();
  sc.Frame();
  sc.Frame();

  const long before = gAllocations.load();
  for (int f = 0; f < 20; ++f) {
    sc.g.EVEN = static_cast<byte>(f & 1);
    sc.g.XTd[1] = 10;
    DRAWBot(sc.g);
  }
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_GT(sc.g.NearList.size(), 20u);
}

}  // namespace
