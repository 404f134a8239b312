#pragma once
// Cells of a paged picture (see HoldingOf), decoded ahead on a thread of their own: the renderer
// asks for the cells next to the ones it draws, so the frame that first draws one only has to
// upload it, and the decoding (with its allocations and reads of the file) stays out of the frame.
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
  // Decodes the cells of `cells`, each cellBytes long. Without a thread of its own (none could
  // start) every cell is decoded when taken.
  CellDecoder(std::shared_ptr<JpegCells> cells, std::size_t cellBytes);
  // Cell c of `cells` is decoded by decode(c, pixels); for tests.
  using Decode = std::function<bool(int cell, std::uint8_t* pixels)>;
  CellDecoder(int cells, std::size_t cellBytes, Decode decode);
  ~CellDecoder();
  CellDecoder(const CellDecoder&) = delete;
  CellDecoder& operator=(const CellDecoder&) = delete;

  // Asks for `cell` to be decoded ahead. The last two cells asked for are kept; an older ask
  // not yet started is dropped.
  void ahead(int cell);
  // Cell `cell` into `pixels` (cellBytes long): swapped in from the cells decoded ahead (waiting
  // for the thread when it is asked for but not done), else decoded now on the caller's thread;
  // false when it cannot be decoded.
  bool take(int cell, std::vector<std::uint8_t>& pixels);

  // Cells decoded on the caller's thread by take(), not found decoded ahead.
  long decodedWhenTaken() const { return whenTaken_; }
  // A take() is decoding a cell itself or waiting to, for tests.
  bool callerDecoding() {
    std::lock_guard g(lock_);
    return callerDecoding_;
  }

 private:
  static constexpr int kAhead = 2;
  struct Ahead {
    int cell = -1;
    bool ready = false;
    std::vector<std::uint8_t> pixels;
  };
  void work();
  Ahead* find(int cell);

  int cells_;
  Decode decode_;
  std::mutex lock_;
  std::condition_variable changed_;
  Ahead ahead_[kAhead];
  int next_ = 0;                 // the entry of ahead_ the next ask takes
  int working_ = -1;             // the entry being decoded, -1 when none
  bool callerDecoding_ = false;  // take() decodes a cell itself, or waits to
  bool stop_ = false;
  long whenTaken_ = 0;
  std::thread thread_;
};

}  // namespace plat
