#include "platform/cell_decoder.h"

#include <system_error>
#include <utility>

namespace plat {

CellDecoder::CellDecoder(std::shared_ptr<JpegCells> cells, std::size_t cellBytes)
    : CellDecoder(cells->cells(), cellBytes,
                  [cells](int cell, std::uint8_t* px, std::vector<std::uint8_t>& stream) {
                    return cells->decode(cell, px, stream);
                  }) {}

CellDecoder::CellDecoder(int cells, std::size_t cellBytes, Decode decode)
    : cells_(cells), decode_(std::move(decode)) {
  for (Ahead& a : ahead_) a.pixels.resize(cellBytes);
  try {
    for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // Fewer threads, or none: the cells not decoded ahead are decoded when taken.
  }
}

CellDecoder::~CellDecoder() {
  {
    std::lock_guard g(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

CellDecoder::Ahead* CellDecoder::find(int cell) {
  for (Ahead& a : ahead_)
    if (a.cell == cell) return &a;
  return nullptr;
}

void CellDecoder::ahead(int cell) {
  if (threads_.empty() || cell < 0 || cell >= cells_) return;
  {
    std::lock_guard g(lock_);
    if (find(cell)) return;
    for (int k = 0; k < kAhead; ++k) {
      Ahead& a = ahead_[(next_ + k) % kAhead];
      if (a.busy) continue;  // the ones under way are kept
      a.cell = cell;
      a.ready = false;
      next_ = (next_ + k + 1) % kAhead;
      break;
    }
  }
  changed_.notify_all();
}

void CellDecoder::work() {
  std::vector<std::uint8_t> scratch;
  std::unique_lock g(lock_);
  for (;;) {
    Ahead* a = nullptr;
    changed_.wait(g, [&] {
      for (int k = 0; k < kAhead && !a; ++k) {  // the oldest ask first
        Ahead& e = ahead_[(next_ + k) % kAhead];
        if (e.cell >= 0 && !e.ready && !e.busy) a = &e;
      }
      return stop_ || a;
    });
    if (stop_) return;
    const int cell = a->cell;
    a->busy = true;
    g.unlock();
    bool ok = false;
    try {
      ok = decode_(cell, a->pixels.data(), scratch);
    } catch (...) {
      ok = false;  // taken on the caller's thread, which then fails as any bad cell does
    }
    g.lock();
    a->busy = false;  // while busy the entry kept its cell
    a->ready = ok;
    if (!ok) a->cell = -1;
    changed_.notify_all();
  }
}

bool CellDecoder::take(int cell, std::vector<std::uint8_t>& pixels) {
  if (cell < 0 || cell >= cells_) return false;
  {
    std::unique_lock g(lock_);
    if (Ahead* a = find(cell)) {
      // Asked ahead: a thread has it or gets to it next; a cell it fails is decoded here too.
      changed_.wait(g, [&] { return a->ready || a->cell != cell; });
      if (a->ready) {
        std::swap(a->pixels, pixels);
        a->cell = -1;
        a->ready = false;
        return true;
      }
    }
  }
  ++whenTaken_;
  try {
    return decode_(cell, pixels.data(), scratch_);
  } catch (...) {
    return false;
  }
}

}  // namespace plat
