// Start-up loading of the play screen's pictures, sounds, channels and fonts, in the order the
// entry point does it.
#include "assets/load_assets.h"

#include <stdexcept>

#include "assets/catalogue.h"
#include "platform/errors.h"

namespace {

// A name that is not in the catalogue throws std::logic_error. A name that is in the catalogue but
// whose file is missing or damaged goes through plat::runtimeError instead.
const AssetEntry& Entry(const char* name) {
  const AssetEntry* e = FindAsset(name);
  if (!e) throw std::logic_error(std::string("not in the catalogue: ") + name);
  return *e;
}

// Makes one picture row's image in its Assets slot, at the catalogue's size, with its cells, flags
// and handle; its pixels come from the decoding when play starts (AwaitPictures).
void LoadPicture(Assets& A, const plat::ImageLoader& loader, const plat::Embedded& files,
                 AssetDecoding& decoding, const char* name) {
  const AssetEntry& e = Entry(name);
  const plat::Embedded::Entry* file = files.find(name);
  // The row exists but no file is registered under its name, which is reported as a damaged file.
  if (!file) plat::runtimeError(Damaged(e));
  auto img = std::make_unique<plat::Image>();
  img->width = e.cellWidth();
  img->height = e.height;
  img->cells = e.cells;
  img->flags = e.flags;
  // Reads the loader's mask colour at the time of this call, so the setMaskColor call in
  // LoadAssets must come before any picture is loaded.
  const std::uint8_t* mask = loader.maskColour();
  // The image keeps its file as a source, so a picture decoded when drawn can later be read
  // straight from the embedded data.
  img->source = plat::ImageSource{file->data, file->size, 0, {mask[0], mask[1], mask[2]}};
  plat::Image* p = A.keep(std::move(img));
  // The handle comes from the row, not from the loader's autoMidHandle setting.
  plat::setImageHandle(p, e.handleX, e.handleY);
  *AssetImageSlot(A, e) = p;
  // The image has no pixels until AwaitPictures calls deliver().
  decoding.deliverTo(e, p);
}

const plat::Sound* LoadSound(Assets& A, AssetDecoding& decoding, const char* name) {
  const AssetEntry& e = Entry(name);
  // takeSound blocks until this sound's job is done. Sounds sit at the front of the decoding
  // queue, so this wait is usually short. A.sounds owns the sound, and the slot points into it.
  A.sounds.push_back(decoding.takeSound(e));
  *AssetSoundSlot(A, e) = A.sounds.back().get();
  return A.sounds.back().get();
}

}  // namespace

void LoadAssets(Assets& A, const plat::Embedded& files, plat::ImageLoader& loader,
                plat::Mixer& mixer, AssetDecoding& decoding) {
  const auto picture = [&](const char* name) { LoadPicture(A, loader, files, decoding, name); };
  // These loader settings apply to every picture after them, so they must be set before the first
  // picture() call.
  loader.autoImageFlags(15);
  loader.setMaskColor(0, 0, 0);
  loader.autoMidHandle(false);

  // The order of the picture() calls sets the order in which deliver() waits for them and in which
  // PreparePictures visits A.images.
  for (const char* n :
       {"Grafix/DataBarX.png", "Grafix/DataBarY.png", "Grafix/DataBarZ.png", "Grafix/LK4Help.jpg",
        "Grafix/DspComp.png", "Grafix/MailComp.png", "Grafix/HighScore.png"})
    picture(n);

  loader.autoMidHandle(true);
  for (const char* n : {"Grafix/Triangle.png", "Grafix/Stop.png", "Grafix/TurnTable.png",
                        "Grafix/RHroofH.png", "Grafix/RHside.png"})
    picture(n);
  for (const AssetEntry& e : kAssetCatalogue)
    if (e.slot == AssetSlot::STOK) picture(e.name);
  for (const AssetEntry& e : kAssetCatalogue)
    if (e.slot == AssetSlot::WHEL) picture(e.name);
  for (const char* n : {"Grafix/WheelPilot.png", "Grafix/LocoBells.png", "Grafix/Portals.png",
                        "Grafix/Portal8.png"})
    picture(n);
  loader.autoMidHandle(false);

  for (const AssetEntry& e : kAssetCatalogue)
    if (e.slot == AssetSlot::SIDE) picture(e.name);

  for (const char* n : {"Grafix/TrkBed.png", "Grafix/HeadLight.png", "Grafix/LampPost.png",
                        "Grafix/Fueling.png", "Grafix/FuelDoor.png", "Grafix/CoalTend.png",
                        "Grafix/BrickWall.png", "Grafix/MailDoor.png"})
    picture(n);

  // Sounds and the channel table: 1..7 and 9..11 cued paused, 8 never plays, 12 waits for the
  // coupling impact.
  A.Chan = {};
  // The chug sound is cued on channels 1 to 4, one channel each.
  const plat::Sound* chug = LoadSound(A, decoding, "Grafix/Steam200.ogg");
  for (int c = 1; c <= 4; ++c) {
    A.Chan[c] = mixer.allocChannel();
    mixer.cueSound(chug, A.Chan[c]);
  }
  const struct {
    const char* name;
    int chan;
  } cued[] = {{"Grafix/Crash.ogg", 5},  {"Grafix/BellDingDong.wav", 6},
              {"Grafix/WhsOgg.ogg", 7}, {"Grafix/Rain.wav", 9},
              {"Grafix/Metal.ogg", 10}, {"Grafix/RockSlide.ogg", 11}};
  for (const auto& s : cued) {
    const plat::Sound* snd = LoadSound(A, decoding, s.name);
    A.Chan[s.chan] = mixer.allocChannel();
    mixer.cueSound(snd, A.Chan[s.chan]);
    // Channel 8 is allocated right after 7 and is never given a sound.
    if (s.chan == 7) A.Chan[8] = mixer.allocChannel();
  }
  LoadSound(A, decoding, "Grafix/Coupling.ogg");
  // The coupling sound is kept in its slot but not cued; channel 12 is left empty here.
  A.Chan[12] = mixer.allocChannel();
  mixer.setChannelVolume(A.Chan[7], 0.975f);
  mixer.setChannelVolume(A.Chan[11], 2.0f);
  mixer.setChannelVolume(A.Chan[12], 2.8f);

  picture("Grafix/Smoke2aa.png");
  picture("Grafix/Backgrds/BkTk60.jpg");
  for (const AssetEntry& e : kAssetCatalogue)
    if (e.slot == AssetSlot::TUNN) picture(e.name);
  // Set last, so AwaitPictures delivers only once every picture has been noted. The decoding must
  // live until then.
  A.decoding = &decoding;
}

void AwaitPictures(Assets& A) {
  AssetDecoding* d = A.decoding;
  // With no decoding attached, or after a first call, there is nothing to wait for.
  if (!d) return;
  // Cleared before deliver(), so a second call returns at once even if this one throws.
  A.decoding = nullptr;
  d->deliver();
}

bool PreparePictures(Assets& A, plat::Graphics& gfx, const std::function<bool()>& stop) {
  // The stop check runs before each image, so a stop that fires partway leaves the rest unprepared
  // and makes the function return false.
  const auto prepare = [&](const plat::Image* img) {
    if (stop && stop()) return false;
    gfx.prepare(img);
    return true;
  };
  for (const auto& img : A.images)
    if (!prepare(img.get())) return false;
  // Font atlases are prepared after all the pictures.
  for (const auto& f : A.fonts)
    if (!prepare(&f->atlas)) return false;
  return true;
}

void LoadFonts(Assets& A, const std::string& path) {
  // Sizes 16, 22 and 33 go to font14, font20 and font32 in that order.
  const int sizes[3] = {16, 22, 33};
  const plat::ImageFont** slots[3] = {&A.font14, &A.font20, &A.font32};
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<plat::ImageFont> f = plat::loadImageFont(path, sizes[i]);
    *slots[i] = f.get();
    // A size that fails to load leaves its slot null, and no null font is added to A.fonts.
    if (f) A.fonts.push_back(std::move(f));
  }
}

std::unique_ptr<plat::Pixmap> LoadWindowPicture(const plat::Embedded& files, const char* name) {
  const AssetEntry& e = Entry(name);
  std::unique_ptr<plat::Pixmap> p = plat::loadPixmap(files, name);
  if (!p) DecodingFailed(e);
  // Checks the whole width from the row, while deliver() checks the cell width and cell count.
  if (p->width != e.width || p->height != e.height)
    plat::runtimeError(Damaged(e) + ": it is " + std::to_string(p->width) + " x " +
                       std::to_string(p->height) + ", not the size the catalogue gives (" +
                       std::to_string(e.width) + " x " + std::to_string(e.height) + ")");
  return p;
}
