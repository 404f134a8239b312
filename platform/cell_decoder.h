#pragma once
// Cells of a paged picture (see HoldingOf), decoded ahead on threads of their own: the renderer
// asks for the cells next to the ones it draws, so the frame that first draws one only has to
// upload it, and the decoding (with its allocations and reads of the file) stays out of the frame.
// A frame that finds several cells missing at once (a jump of the view, a zoom step) asks for the
// next ones while it decodes the first itself, so they are decoded side by side.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/image.h"

namespace plat {

class CellDecoder {
 public:
  // Threads decoding cells asked for ahead.
  static constexpr int kThreads = 2;

  // Decodes the cells of `cells`, each cellBytes long. Without threads of its own (none could
  // start) every cell is decoded when taken.
  CellDecoder(std::shared_ptr<JpegCells> cells, std::size_t cellBytes);
  // Cell c is decoded by decode(c, pixels, scratch), where scratch belongs to the decoding thread
  // and keeps what it was given from one cell to the next; for tests.
  using Decode = std::function<bool(int cell, std::uint8_t* pixels, std::vector<std::uint8_t>&)>;
  CellDecoder(int cells, std::size_t cellBytes, Decode decode);
  ~CellDecoder();
  CellDecoder(const CellDecoder&) = delete;
  CellDecoder& operator=(const CellDecoder&) = delete;

  // Asks for `cell` to be decoded ahead, by the first thread free. The last kAhead cells asked
  // for are kept; an older one not being decoded is dropped, also when decoded already.
  void ahead(int cell);
  // Cell `cell` into `pixels` (cellBytes long): swapped in from the cells asked for (waiting for
  // it when not decoded yet), else decoded now on the caller's thread, while the threads go on
  // with theirs; false when it cannot be decoded. Only ever called from one thread.
  bool take(int cell, std::vector<std::uint8_t>& pixels);

  // Cells decoded on the caller's thread by take(), not asked for ahead.
  long decodedWhenTaken() const { return whenTaken_; }

 private:
  static constexpr int kAhead = 4;
  struct Ahead {
    int cell = -1;
    bool ready = false;
    bool busy = false;  // a thread decodes into `pixels`
    std::vector<std::uint8_t> pixels;
  };
  void work();
  Ahead* find(int cell);

  int cells_;
  Decode decode_;
  std::mutex lock_;
  std::condition_variable changed_;
  Ahead ahead_[kAhead];
  int next_ = 0;  // the entry the next ask takes, and the oldest ask
  bool stop_ = false;
  long whenTaken_ = 0;
  std::vector<std::uint8_t> scratch_;  // the caller's
  std::vector<std::thread> threads_;
};

}  // namespace plat
