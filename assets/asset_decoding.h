#pragma once
// The play screen's pictures and sounds, decoded from the embedded files on a few threads of their
// own from the moment the decoding is made, so that the title window need not wait for them.
// Start-up takes the sounds at once (their channels are cued then) and hands the pictures their
// pixels when play starts. The front-end windows' pictures are not among them: each window
// decodes and checks its own as it opens (LoadWindowPicture).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/catalogue.h"
#include "platform/image.h"
#include "platform/mixer.h"

namespace plat {
class Embedded;
}

// A picture not held whole on its way to the GPU (see plat::HoldingOf): the renderer decodes it
// straight from its file into its textures when it is drawn, so start-up decodes it only to check
// it and never hands it pixels.
bool DecodedWhenDrawn(const AssetEntry& e);

// "the embedded picture (or sound) <name> is missing or damaged".
std::string Damaged(const AssetEntry& e);
// A decoder of the file said only that it failed: std::bad_alloc when memory is short (the file is
// sound), else plat::RuntimeError naming the file as damaged.
[[noreturn]] void DecodingFailed(const AssetEntry& e);

class AssetDecoding {
 public:
  // Starts on every play picture and sound of the catalogue that is registered, sounds first.
  explicit AssetDecoding(const plat::Embedded& files, unsigned threads = DefaultThreads());
  // Jobs not yet started are dropped; running ones are waited for.
  ~AssetDecoding();
  AssetDecoding(const AssetDecoding&) = delete;
  AssetDecoding& operator=(const AssetDecoding&) = delete;

  // The decoded sound of a catalogue row, once it is there. Throws plat::RuntimeError naming the
  // file when it is not registered or does not decode.
  std::unique_ptr<plat::Sound> takeSound(const AssetEntry& e);
  // Notes that `img`, made to the row's size, gets the row's pixels at deliver().
  void deliverTo(const AssetEntry& e, plat::Image* img);
  // Waits for every noted picture and moves its pixels in (those decoded when drawn keep only
  // their source). Throws plat::RuntimeError naming the file when one is not registered, does
  // not decode or is not the size the catalogue gives.
  void deliver();

  // One thread for each core but the main thread's, at most four. With none (none asked for, or
  // none could start) the first wait decodes every file, in the queue's order, on the caller's
  // thread.
  static unsigned DefaultThreads();

 private:
  struct Job {
    const AssetEntry* entry = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    bool done = false;
    std::unique_ptr<plat::Image> picture;
    std::unique_ptr<plat::Sound> sound;
    bool checked = false;  // decodes; for a picture decoded when drawn
    std::exception_ptr failure;
  };
  void work();
  Job& finished(const AssetEntry& e);

  std::vector<Job> jobs_;
  std::vector<std::pair<const AssetEntry*, plat::Image*>> pending_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;
};
