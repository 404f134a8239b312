#include "assets/asset_decoding.h"

#include <algorithm>
#include <exception>
#include <new>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {

// A picture decoded when drawn is decoded here once, band by band and to no copy, so that a
// damaged file is named before play as any other is, not drawn blank.
bool Decodes(const AssetEntry& e, const std::uint8_t* data, std::size_t size) {
  plat::Image img;
  img.width = e.cellWidth();
  img.height = e.height;
  img.cells = e.cells;
  img.flags = e.flags;
  img.source = plat::ImageSource{data, size, 0, {0, 0, 0}};
  return plat::StreamPixels(img, plat::kBandRows, [](int, int, const std::uint8_t*) {});
}

}  // namespace

std::string Damaged(const AssetEntry& e) {
  return std::string(e.isSound() ? "the embedded sound " : "the embedded picture ") + e.name +
         " is missing or damaged";
}

void DecodingFailed(const AssetEntry& e) {
  if (plat::MemoryShort()) throw std::bad_alloc();
  plat::runtimeError(Damaged(e));
}

bool DecodedWhenDrawn(const AssetEntry& e) {
  const plat::PictureFormat format =
      e.format == AssetFormat::Jpeg ? plat::PictureFormat::Jpeg : plat::PictureFormat::Png;
  return e.isPicture() &&
         plat::HoldingOf(format, e.flags, e.cellWidth(), e.height, e.cells) != plat::Holding::Whole;
}

unsigned AssetDecoding::DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

AssetDecoding::AssetDecoding(const plat::Embedded& files, unsigned threads) {
  // The entries are looked up here, so the threads never read the registry.
  for (const AssetEntry& e : kAssetCatalogue) {
    const plat::Embedded::Entry* f = files.find(e.name);
    const bool play = e.isSound() || e.slot != AssetSlot::None;
    if (!f || !play) continue;
    Job& j = jobs_.emplace_back();
    j.entry = &e;
    j.data = f->data;
    j.size = f->size;
  }
  // Sounds are waited for first; then the largest pictures, which take longest.
  std::stable_sort(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
    if (a.entry->isSound() != b.entry->isSound()) return a.entry->isSound();
    return a.size > b.size;
  });
  for (unsigned i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // the threads there are do the rest; with none, finished() decodes on this one
    }
  }
}

AssetDecoding::~AssetDecoding() {
  stop_ = true;
  for (std::thread& t : threads_) t.join();
}

void AssetDecoding::work() {
  // The start-up loader settings: the mask colour is black (the handle is the catalogue's).
  const plat::Embedded none;
  plat::ImageLoader loader(none);
  loader.setMaskColor(0, 0, 0);
  for (;;) {
    const std::size_t i = next_++;
    if (i >= jobs_.size() || stop_) return;
    Job& j = jobs_[i];
    const AssetEntry& e = *j.entry;
    std::unique_ptr<plat::Image> picture;
    std::unique_ptr<plat::Sound> sound;
    bool checked = false;
    std::exception_ptr failure;  // named on the main thread, where a failure may be thrown
    try {
      if (e.isSound())
        sound = plat::decodeSound(j.data, j.size, e.loop ? plat::SoundFlags::Loop : 0);
      else if (DecodedWhenDrawn(e))
        checked = Decodes(e, j.data, j.size);
      else if (e.cells > 1)
        picture = loader.animImageFromMemory(j.data, j.size, e.cellWidth(), e.height, 0, e.cells,
                                             e.flags);
      else
        picture = loader.imageFromMemory(j.data, j.size, e.flags);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard g(lock_);
    j.picture = std::move(picture);
    j.sound = std::move(sound);
    j.checked = checked;
    j.failure = failure;
    j.done = true;
    changed_.notify_all();
  }
}

AssetDecoding::Job& AssetDecoding::finished(const AssetEntry& e) {
  const auto it =
      std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.entry == &e; });
  if (it == jobs_.end()) plat::runtimeError(Damaged(e));
  if (threads_.empty()) work();
  std::unique_lock g(lock_);
  changed_.wait(g, [&] { return it->done; });
  if (it->failure) {
    try {
      std::rethrow_exception(it->failure);
    } catch (const std::bad_alloc&) {
      throw;  // the file is sound: memory ran out
    } catch (const std::exception& ex) {
      plat::runtimeError(Damaged(e) + ": " + ex.what());
    } catch (...) {
      plat::runtimeError(Damaged(e));
    }
  }
  if (!it->picture && !it->sound && !it->checked) DecodingFailed(e);
  return *it;
}

std::unique_ptr<plat::Sound> AssetDecoding::takeSound(const AssetEntry& e) {
  Job& j = finished(e);
  if (!j.sound) plat::runtimeError(Damaged(e));
  return std::move(j.sound);
}

void AssetDecoding::deliverTo(const AssetEntry& e, plat::Image* img) {
  pending_.emplace_back(&e, img);
}

void AssetDecoding::deliver() {
  for (const auto& [e, img] : pending_) {
    Job& j = finished(*e);
    if (DecodedWhenDrawn(*e)) continue;
    const plat::Image* got = j.picture.get();
    if (!got || got->width != img->width || got->height != img->height || got->cells != img->cells)
      plat::runtimeError(std::string("the embedded picture ") + e->name +
                         " is not the size the catalogue gives (" + std::to_string(e->width) +
                         " x " + std::to_string(e->height) + ")");
    img->rgba = std::move(j.picture->rgba);
    j.picture.reset();
  }
  pending_.clear();
}
