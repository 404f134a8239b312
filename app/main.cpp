#include <cstdio>

#include "platform/errors.h"
#include "sim/game.h"
#include "sim/sim.h"

int main() {
  try {
    auto g = MakeGame();
    InitTables(*g);
    return 0;
  } catch (const plat::RuntimeError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 255;
  }
}
