#pragma once
// A game in play on track 1, straight and level at y 200 from x 1100 to 20000; fixtures lay
// their own track and place their cars in SetUp after calling this one.
#include <gtest/gtest.h>

#include "tests/physics/physics_support.h"

namespace phys {

struct LineTest : ::testing::Test {
  Harness h;
  Game& g = h.g;
  void SetUp() override {
    LayTrack(g, 1, 1100, 20000, 200);
    InPlay(g);
  }
};

}  // namespace phys
