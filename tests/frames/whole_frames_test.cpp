// Whole frames of play with the real artwork and the real OpenGL renderer: each scene is drawn
// with the renderer's shortcuts and without, from the same state, and every pixel must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/sdl/gl_graphics.h"
#include "play/play.h"
#include "sim/assets.h"
#include "sim/catalogue.h"
#include "sim/game.h"
#include "sim/sim.h"
#include "sim/startup.h"

namespace {

struct Scene {
  const char* name;
  int mode, station, clok, zoom;
  int snow, rain;  // intensity laid over the whole line
  int tunnel;      // 1 + the tunnel the train is moved into, 0 to stay
  bool crash, help;
};

// The scenes: day, dusk and night, snow and rain, inside and at the mouth of a tunnel, the zoom
// steps, a crash with its dust, a mail game and the help overlay.
constexpr Scene kScenes[] = {
    {"dispatcher yard at noon", 2, 1, 0, 4, 0, 0, 0, false, false},
    {"dispatcher yard at night", 2, 1, 180, 4, 0, 0, 0, false, false},
    {"crash at dusk", 2, 1, 110, 4, 0, 0, 0, true, false},
    {"rain at dusk", 1, 2, 120, 4, 0, 70, 0, false, false},
    {"snow at night", 1, 2, 160, 4, 70, 0, 0, false, false},
    {"inside a tunnel", 1, 2, 0, 4, 0, 0, 1, false, false},
    {"at a tunnel mouth at night", 1, 2, 180, 4, 0, 0, 2, false, false},
    {"zoom step 1", 1, 2, 0, 1, 0, 0, 0, false, false},
    {"zoom step 2 at night", 1, 2, 180, 2, 0, 0, 0, false, false},
    {"mail game", 3, 3, 0, 4, 0, 0, 0, false, false},
    {"help overlay", 1, 2, 0, 4, 0, 0, 0, false, true},
};

struct Play {
  plat::Embedded embedded;
  plat::GLGraphics gfx;
  plat::Input input;
  plat::Mixer mixer;
  plat::MemoryFiles files;
  plat::StepClock clock{1000, 1};
  plat::Random rng;
  plat::ImageLoader loader{embedded};
  Assets assets;
  std::unique_ptr<Game> game = MakeGame();
  Game& g = *game;
  std::unique_ptr<Game> played;  // after the first play of the run

  Play() {
    RegisterEmbeddedAssets(embedded);
    gfx.setFramePacing(false);
    StartUp(g, {&gfx, &input, &mixer, &files, &clock, &rng, &embedded}, assets, loader);
  }

  void start(const Scene& s) {
    if (played) g = *played;
    clock.set(100000);
    clock.setPerRead(1);
    g.GW = 1280;
    g.GH = 800;
    g.MODE = static_cast<byte>(s.mode);
    g.STA = static_cast<byte>(s.station);
    g.DIR = 1;
    g.NCar = 8;
    g.NPas = 4;
    g.NFrt = 4;
    g.XTRN = 1;
    g.INITL = 1;
    g.CLOK = 0;
    g.DAYNIT = 0;
    g.WEATHR = s.snow || s.rain ? 1 : 0;
    g.ZOOM = static_cast<byte>(s.zoom);
    StartPlay(g);
    if (!played) played = std::make_unique<Game>(g);
    clock.setPerRead(0);
    g.SHOHLP = 0;
    for (int i = 0; i < 3840; ++i) {
      g.YSNOW[i] = static_cast<byte>(s.snow);
      g.YRAIN[i] = static_cast<byte>(s.rain);
    }
    if (s.tunnel) {
      // The player's train is moved along the line, into the tunnel or to just short of it.
      const int t = s.tunnel == 1 ? 0 : 1;
      const double target = s.tunnel == 1 ? 0.5 * (g.TunL[t] + g.TunR[t]) : g.TunL[t] - 10.0;
      const float d = static_cast<float>(target - g.XX[g.LL]);
      for (int c = 1; c < kCars; ++c)
        if (g.XX[c] > 5 && g.TRAIN[c] == g.TRAIN[g.LL]) g.XX[c] += d;
      g.XM += d;
    }
    for (int i = 0; i < 24; ++i) {
      g.THROT[g.LL] = 5;
      g.BRAKE[g.LL] = 0;
      frame();
    }
    g.CLOK = s.clok;
    if (s.crash) {
      g.CRASH = g.LL;
      g.ONTR[g.LL] = 0;
    }
    if (s.help) g.SHOHLP = 1;
    frame();
  }

  void frame() {
    clock.advance(15);
    Frame(g);
  }

  // The next frame from the state held, drawn with the shortcuts on or off.
  std::vector<std::uint8_t> draw(const Game& from, std::int32_t time, const plat::Random& seed,
                                 bool shortcuts) {
    g = from;
    clock.set(time);
    rng = seed;
    gfx.setShortcuts(shortcuts);
    frame();
    gfx.setShortcuts(true);
    return gfx.readPixels(0, 0, g.GW, g.GH);
  }
};

TEST(WholeFrames, DrawTheSamePixelsWithTheRendererShortcutsAndWithout) {
  Play play;
  for (const Scene& s : kScenes) {
    SCOPED_TRACE(s.name);
    play.start(s);
    const auto held = std::make_unique<Game>(play.g);
    const std::int32_t time = play.clock.now();
    const plat::Random seed = play.rng;
    // Each drawing follows one of the same frame, so both start from the same render state.
    play.draw(*held, time, seed, true);
    const auto without = play.draw(*held, time, seed, false);
    const auto with = play.draw(*held, time, seed, true);

    int differing = 0;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < with.size(); i += 4) {
      differing += with[i] != without[i] || with[i + 1] != without[i + 1] ||
                   with[i + 2] != without[i + 2] || with[i + 3] != without[i + 3];
      colours.insert(with[i] << 16 | with[i + 1] << 8 | with[i + 2]);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours.size(), 500u);  // a picture, not a blank screen
  }
}

}  // namespace
