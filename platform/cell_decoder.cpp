#include "platform/cell_decoder.h"

#include <system_error>
#include <utility>

namespace plat {

CellDecoder::CellDecoder(std::shared_ptr<JpegCells> cells, std::size_t cellBytes)
    : CellDecoder(cells->cells(), cellBytes,
                  [cells](int cell, std::uint8_t* px) { return cells->decode(cell, px); }) {}

CellDecoder::CellDecoder(int cells, std::size_t cellBytes, Decode decode)
    : cells_(cells), decode_(std::move(decode)) {
  for (Ahead& a : ahead_) a.pixels.resize(cellBytes);
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // Every cell is then decoded when taken.
  }
}

CellDecoder::~CellDecoder() {
  {
    std::lock_guard g(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

CellDecoder::Ahead* CellDecoder::find(int cell) {
  for (Ahead& a : ahead_)
    if (a.cell == cell) return &a;
  return nullptr;
}

void CellDecoder::ahead(int cell) {
  if (!thread_.joinable() || cell < 0 || cell >= cells_) return;
  {
    std::lock_guard g(lock_);
    if (find(cell)) return;
    int i = next_;
    if (i == working_) i = (i + 1) % kAhead;  // the one under way is kept
    ahead_[i].cell = cell;
    ahead_[i].ready = false;
    next_ = (i + 1) % kAhead;
  }
  changed_.notify_all();
}

void CellDecoder::work() {
  std::unique_lock g(lock_);
  for (;;) {
    int i = -1;
    changed_.wait(g, [&] {
      i = -1;
      for (int k = 0; k < kAhead && !callerDecoding_; ++k)
        if (ahead_[k].cell >= 0 && !ahead_[k].ready) i = k;
      return stop_ || i >= 0;
    });
    if (stop_) return;
    Ahead& a = ahead_[i];
    const int cell = a.cell;
    working_ = i;
    g.unlock();
    bool ok = false;
    try {
      ok = decode_(cell, a.pixels.data());
    } catch (...) {
      ok = false;  // taken on the caller's thread, which then fails as any bad cell does
    }
    g.lock();
    working_ = -1;
    if (a.cell == cell) {  // not asked again for another cell meanwhile
      a.ready = ok;
      if (!ok) a.cell = -1;
    }
    changed_.notify_all();
  }
}

bool CellDecoder::take(int cell, std::vector<std::uint8_t>& pixels) {
  if (cell < 0 || cell >= cells_) return false;
  std::unique_lock g(lock_);
  if (Ahead* a = find(cell)) {
    // Asked ahead: the thread has it or gets to it next; a cell it fails is decoded here too.
    changed_.wait(g, [&] { return a->ready || a->cell != cell; });
    if (a->ready) {
      std::swap(a->pixels, pixels);
      a->cell = -1;
      a->ready = false;
      return true;
    }
  }
  // The thread and this one never decode at once: the cell index keeps one stream. Claimed
  // before waiting, so the thread finishing a cell does not start the next one asked for first.
  callerDecoding_ = true;
  changed_.wait(g, [&] { return working_ < 0; });
  g.unlock();
  bool ok = false;
  try {
    ok = decode_(cell, pixels.data());
  } catch (...) {
    ok = false;
  }
  g.lock();
  callerDecoding_ = false;
  ++whenTaken_;
  g.unlock();
  changed_.notify_all();
  return ok;
}

}  // namespace plat
