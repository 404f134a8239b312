#include "sim/startup.h"

#include "sim/sim.h"

void StartUp(Game& g, const Services& sys, Assets& assets, plat::ImageLoader& loader) {
  g.sys = sys;
  g.A = &assets;
  LoadAssets(g, loader, *sys.mixer);
  InitTables(g);
  LoadFonts(g);
  CreateSpriteImages(g, loader);
}
