// Renders the play screen of a dispatcher game and of a free-play train offscreen with the real
// drawing layer and artwork, at noon and at midnight, and writes each frame as a PNG, the top view
// with the data bar (topview_*) and the whole screen (play_*): topshot [folder] (default /tmp).
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/catalogue.h"
#include "draw/draw.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/sdl/gl_graphics.h"
#include "play/play.h"
#include "sim/game.h"
#include "sim/sim.h"
#include "sim/startup.h"

namespace {

bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<std::size_t>(y) * w * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";

  plat::Embedded embedded;
  RegisterEmbeddedAssets(embedded);
  plat::GLGraphics gfx({.pacing = false});
  plat::Input input;
  plat::Mixer mixer;
  plat::MemoryFiles files;
  plat::StepClock clock(1000, 16);
  plat::Random rng(2024);
  Assets assets;
  std::unique_ptr<Game> game = MakeGame();
  Game& g = *game;
  plat::ImageLoader loader(embedded);
  StartUp(g, {&gfx, &input, &mixer, &files, &clock, &rng, &embedded}, assets, loader);

  g.GW = 1280;
  g.GH = 800;
  g.DAYNIT = 0;
  g.WEATHR = 0;

  // A dispatcher game looked at over WestPort (the yard with its lettered cars, the station, the
  // turntable), then a free-play train that has run off eastward with its smoke behind it.
  struct Scene {
    const char* name;
    int mode, station, driveFrames;
    float cam;  // 0: follow the engine
  } scenes[] = {{"yard", 2, 1, 0, 2000}, {"train", 1, 2, 300, 0}};
  for (const Scene& sc : scenes) {
    g.MODE = static_cast<byte>(sc.mode);
    g.STA = static_cast<byte>(sc.station);
    g.NPas = 4;
    g.NFrt = 4;
    g.NCar = 8;
    g.INITL = 1;
    g.CLOK = 0;
    StartPlay(g);
    for (int f = 0; f < 240 + sc.driveFrames; ++f) {
      if (f >= 240) {
        g.THROT[g.LL] = 5;
        g.BRAKE[g.LL] = 0;
      }
      Frame(g);
    }
    if (sc.cam != 0) g.XOT = sc.cam - g.XM;

    struct Shot {
      int clok;
      const char* when;
    } shots[] = {{0, "noon"}, {180, "night"}};
    for (const Shot& s : shots) {
      g.CLOK = s.clok;
      for (int f = 0; f < 2; ++f) Frame(g);
      // The top view with the data bar, then the whole play screen as the player sees it.
      for (const bool whole : {false, true}) {
        gfx.cls();
        DRAWTop(g);
        if (whole) DRAWBot(g);
        DRAWMid(g);
        gfx.finish();
        const std::vector<std::uint8_t> px = gfx.readPixels(0, 0, g.GW, g.GH);
        const std::string path =
            folder + (whole ? "/play_" : "/topview_") + sc.name + "_" + s.when + ".png";
        if (!WritePng(path, g.GW, g.GH, px)) {
          std::fprintf(stderr, "cannot write %s\n", path.c_str());
          return 1;
        }
        std::printf("%s: CLOK %d, LGHT %.5f, engine %d at x %.1f speed %.1f, camera %.1f\n",
                    path.c_str(), g.CLOK, g.LGHT, g.LL, g.XX[g.LL], g.XTd[g.LL], g.XM + g.XOT);
      }
    }
  }
  return 0;
}
