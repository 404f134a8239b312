// The process entry: start-up, then the screens one after another until Finish ends the run.
#include <memory>
#include <new>
#include <string>

#include "assets/assets.h"
#include "assets/catalogue.h"
#include "frontend/frontend.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/gtk/gtk_gui.h"
#include "platform/tell.h"
#include "platform/image.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/sdl/gl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/termination.h"
#include "sim/game.h"
#include "sim/sim.h"
#include "sim/startup.h"

namespace {

// `doing` names what the run is at, for a player told that memory ran out.
int Run(const char*& doing) {
  plat::Embedded embedded;
  RegisterEmbeddedAssets(embedded);
  // The pictures and sounds decode on their own threads while the platform starts; play waits
  // for the pictures, the title window for none of them.
  AssetDecoding decoding(embedded);

  plat::GLGraphics gfx;
  plat::SDLInput input(gfx);
  plat::GtkGui gui;
  // Before the mixer, so that the sounds outlive the audio device pulling from them.
  Assets assets;
  plat::Mixer mixer;
  // No audio device means silence, and a line saying so.
  if (std::string why; !mixer.openDevice(&why)) plat::TellPlayer(nullptr, why);
  plat::DiskFiles files;
  plat::SystemClock clock;
  plat::Random rng;
  std::unique_ptr<Game> game = MakeGame();
  Game& g = *game;
  // From here a run that does not end when asked to is ended by the guard.
  plat::StartGuard();

  g.NUM = static_cast<byte>(gfx.countGraphicsModes());
  plat::ImageLoader loader(embedded);
  StartUp(g, {&gfx, &input, &mixer, &files, &clock, &rng, &embedded, &gui}, assets, loader,
          decoding);

  SetPathes(g);
  InitLKprefs(g);
  ReadLKprefs(g);
  ReadLKdata(g);
  Resolution(g);

  // The title window first; each screen names the next, until Finish ends the run.
  for (Screen next = Screen::Title;;) {
    doing = next == Screen::Play ? "play" : "go on";
    next = RunScreen(g, next);
  }
}

// With a message window where a display can be opened; the GUI of the run may be gone already.
void Tell(const std::string& what) {
  std::unique_ptr<plat::GtkGui> gui;
  try {
    gui = std::make_unique<plat::GtkGui>();
  } catch (...) {
    // No display: standard error is all there is.
  }
  plat::TellPlayer(gui.get(), what);
}

}  // namespace

// Whatever ends the program ends it here: a failure (a missing display, a damaged embedded file,
// one re-thrown from a worker thread) as one line naming it, a message window where there is a
// display, and status 1, never an abort.
int main() {
  // Before SDL starts, which would otherwise take SIGINT and SIGTERM for itself.
  plat::CatchTermination();
  const char* doing = "start";
  std::string failure;
  try {
    return Run(doing);
  } catch (const ExitRequest& e) {
    return e.status;
  } catch (const std::bad_alloc&) {
    failure = std::string("not enough memory to ") + doing +
              ". Close other programs and start Larkhaven again.";
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "an unknown error ended the program";
  }
  // The run ends here, failed: a guard that wakes from now on ends it so, and saves nothing.
  plat::MarkRunEnding(1);
  Tell(failure);
  return 1;
}
