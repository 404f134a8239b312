/*
 * Hands the game its services and asset store, then loads the assets, fills the start-up tables,
 * loads the fonts and makes the sprite images, in that order.
 */
#include "sim/startup.h"

#include "assets/load_assets.h"
#include "sim/sim.h"

void StartUp(Game& g, const Services& sys, Assets& assets, plat::ImageLoader& loader,
             AssetDecoding& decoding) {
  g.sys = sys;
  g.A = &assets;
  LoadAssets(assets, *sys.embedded, loader, *sys.mixer, decoding);
  InitTables(g);
  LoadFonts(assets);
  CreateSpriteImages(g, loader);
}

void StartUp(Game& g, const Services& sys, Assets& assets, plat::ImageLoader& loader) {
  AssetDecoding decoding(*sys.embedded);
  StartUp(g, sys, assets, loader, decoding);
  // The pictures finish decoding before their pixels are read below.
  AwaitPictures(assets);
  for (const auto& img : assets.images) plat::LoadPixels(*img);
}
