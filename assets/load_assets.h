#pragma once
// Start-up loading of the play screen's pictures, sounds, channels and fonts into Assets, and the
// hand-over of the pictures' pixels when play starts; the front-end windows' pictures.
#include <functional>
#include <memory>
#include <string>

#include "assets/asset_decoding.h"
#include "assets/assets.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/gui.h"
#include "platform/image.h"
#include "platform/mixer.h"

// The play screen's pictures, sounds and channels from the embedded catalogue (the files
// registered first). The pictures are made at once with their sizes, cells, flags and handles;
// their pixels come from the decoding when AwaitPictures is called, before play. Leaves the
// loader's automatic flags at 15, its mask colour black and its automatic mid handle off.
void LoadAssets(Assets& A, const plat::Embedded& files, plat::ImageLoader& loader,
                plat::Mixer& mixer, AssetDecoding& decoding);
// Waits for the pictures' pixels, once; later calls do nothing.
void AwaitPictures(Assets& A);
// Before play's first frame, with the graphics open: every picture and font play can draw made
// ready to draw (Graphics::prepare), so that no frame waits for a picture's upload or decoding;
// only the map's cells are decoded as they come into view, ahead of the frames that draw them.
// `stop` is asked before each: false when it said to stop.
bool PreparePictures(Assets& A, plat::Graphics& gfx, const std::function<bool()>& stop = {});

// The three image fonts, absent when the font file is missing.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
void LoadFonts(Assets& A, const std::string& path = kSystemFont);

// A front-end window's picture, decoded as its window opens and before it makes anything, so that
// no window shows blank: throws plat::RuntimeError naming the file when it is not registered,
// does not decode or is not the size the catalogue gives, std::bad_alloc when memory ran out.
std::unique_ptr<plat::Pixmap> LoadWindowPicture(const plat::Embedded& files, const char* name);
