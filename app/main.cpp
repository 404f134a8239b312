// The process entry: start-up, then the screens one after another until Finish ends the run.
#include <cstdio>

#include "frontend/frontend.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/sdl/gl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "sim/assets.h"
#include "sim/catalogue.h"
#include "sim/game.h"
#include "sim/sim.h"

namespace {

// Until the screen window exists: the stored size when it is one the game accepts, else the
// desktop when that is, else 1280 x 800.
void ChooseScreen(Game& g, plat::Graphics& gfx) {
  const auto usable = [](int w, int h) { return w >= 1020 && w < 2000 && h >= 600; };
  if (usable(g.GW, g.GH)) return;
  const int w = gfx.desktopWidth(), h = gfx.desktopHeight();
  g.GW = usable(w, h) ? w : 1280;
  g.GH = usable(w, h) ? h : 800;
}

int Run() {
  plat::Embedded embedded;
  RegisterEmbeddedAssets(embedded);

  plat::GLGraphics gfx;
  plat::SDLInput input(gfx);
  plat::Mixer mixer;
  mixer.openDevice();  // no audio device means silence
  plat::DiskFiles files;
  plat::SystemClock clock;
  plat::Random rng;
  Assets assets;
  std::unique_ptr<Game> game = MakeGame();
  Game& g = *game;
  g.sys.gfx = &gfx;
  g.sys.input = &input;
  g.sys.mixer = &mixer;
  g.sys.files = &files;
  g.sys.clock = &clock;
  g.sys.rng = &rng;
  g.sys.embedded = &embedded;
  g.A = &assets;

  g.NUM = static_cast<byte>(gfx.countGraphicsModes());
  plat::ImageLoader loader(embedded);
  LoadAssets(g, loader, mixer);
  InitTables(g);
  LoadFonts(g);
  CreateSpriteImages(g, loader);

  SetPathes(g);
  InitLKprefs(g);
  ReadLKprefs(g);
  ReadLKdata(g);
  ChooseScreen(g, gfx);

  // The title window does not exist yet: play starts at once and leaving it ends the run.
  Screen next = Screen::Play;
  for (;;) {
    switch (next) {
      case Screen::Play:
        next = FullScreen(g);
        break;
      case Screen::Title:
        Finish(g);
    }
  }
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const ExitRequest& e) {
    return e.status;
  } catch (const plat::RuntimeError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 255;
  }
}
