/*
 * Gets a Game from zeroed heap memory and fills the start values its initialisers cannot give: the
 * car half lengths, the roundhouse spans, the chuff envelope, the bell frames and empty sand.
 * PutAtRest then stops the cars and engines and rebuilds the tender masses from the percent
 * tables.
 */
#include "sim/game.h"

#include <cstdlib>
#include <new>

#include "platform/maths.h"
#include "sim/sim.h"

void* Game::operator new(std::size_t n) {
  // calloc gives the zeroed pages that the untouched track and history tables rely on; a failed
  // allocation throws, as the default new does.
  if (void* p = std::calloc(1, n)) return p;
  throw std::bad_alloc();
}

void Game::operator delete(void* p) {
  std::free(p);
}

// Default-initialised, so the tables without initialisers keep calloc's zero pages untouched.
std::unique_ptr<Game> MakeGame() {
  return std::unique_ptr<Game>(new Game);
}

void InitTables(Game& g) {
  g.NCar = static_cast<byte>(g.NPas + g.NFrt);
  g.TunL[8] = 2415;
  g.TunR[8] = 2745;
  g.TunL[9] = 27900;
  g.TunR[9] = 28310;

  struct Range {
    int from, to, lt, ls;
  };
  // Half lengths in map units and side units; slots 0 and 9 hold no car.
  constexpr Range kSizes[] = {
      {1, 4, 14, 200}, {5, 8, 10, 171}, {10, 39, 16, 247}, {40, 69, 14, 225}, {70, 73, 16, 247}};
  // Each range fills its slots in turn; for example, slot 12 gets 16 and 247.
  for (const Range& r : kSizes)
    for (int i = r.from; i <= r.to; ++i) {
      g.LT[i] = r.lt;
      g.LS[i] = r.ls;
    }
  for (int d = 0; d < 360; ++d) g.VOL[d] = static_cast<float>(SinD(d) * SinD(d));
  for (int k = 0; k <= 4; ++k) {
    g.RB[k] = 2;
    g.SANDS[k] = 0;
  }
}

void PutAtRest(Game& g, bool layoutOnly) {
  for (int c = 1; c <= 73; ++c) {
    // With layoutOnly set, cars at map x 5 or less are skipped.
    if (layoutOnly && g.XX[c] <= 5) continue;
    g.ONTR[c] = 1;
    g.BRAK[c] = 1;
    g.XTd[c] = 0;
    g.FW[c] = 0;
    g.BUR[c] = 0;
    g.BUL[c] = 0;
  }
  for (int k = 1; k <= 4; ++k) {
    g.THROT[k] = 0;
    g.BRAKE[k] = 1;
    g.XTd[k] = 0;
    // The tender entry k + 4 holds 160 lb per percent, so 100 percent is 16000 lb.
    g.MW[k + 4] = 160.0f * g.WATER[k];
    g.MC[k + 4] = 40.0f * g.COALS[k];
  }
}
