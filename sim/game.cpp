#include "sim/game.h"

#include "platform/maths.h"
#include "sim/sim.h"

std::unique_ptr<Game> MakeGame() { return std::make_unique<Game>(); }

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
