#pragma once
// What any bytes in place of the preference file must come through. Read at start-up, they never
// take the game outside its tables or end it; the file then written is whole and holds every value
// the game took from them as it took it (a float field within a float's precision); and that
// file reads back, then writes back to itself. Shared by the libFuzzer target and the test that
// runs the committed inputs in the normal build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "platform/files.h"
#include "platform/scripted_gui.h"

namespace prefscheck {

using Bytes = std::vector<std::uint8_t>;

struct Trip {
  bool settings = false, game = false;  // what the start-up reads took from the file
  Bytes written;                        // the file saved right after
};

inline Trip ReadAndWrite(const Bytes& file) {
  plat::MemoryFiles files;
  plat::ScriptedGui gui;
  // One game for every trip, made fresh again by a copy: cheaper than making one.
  static const std::unique_ptr<Game> fresh = MakeGame(), game = MakeGame();
  Game& g = *game;
  g = *fresh;
  g.sys.files = &files;
  g.sys.gui = &gui;
  SetPathes(g);
  const std::string path = g.Path + kPrefsFile;
  files.createDir(g.Path, true);
  files.files[path] = file;
  InitLKprefs(g);
  Trip t;
  t.settings = ReadLKprefs(g);
  t.game = ReadLKdata(g);
  WritLKprefs(g);
  t.written = files.files[path];
  return t;
}

inline std::int64_t IntAt(const Bytes& f, std::size_t at) {
  const std::uint32_t u = f[at] | f[at + 1] << 8 | f[at + 2] << 16 | std::uint32_t(f[at + 3]) << 24;
  return static_cast<std::int32_t>(u);
}

// Compares the fields the game took from `in` (the settings from `from` on, the saved game from
// 79 on) with what it wrote into `out`.
class Fields {
 public:
  Fields(const Bytes& in, const Bytes& out) : in_(in), out_(out) {}
  // Taken as stored.
  void same(std::size_t at, std::size_t out, int width) {
    if (width == 4 ? IntAt(in_, at) == IntAt(out_, out) : in_[at] == out_[out]) return;
    differ(at, out);
  }
  // A whole number read into a float: kept to the float's precision, 64 at most below 2^31.
  void whole(std::size_t at, std::size_t out) {
    if (std::llabs(IntAt(in_, at) - IntAt(out_, out)) > 64) differ(at, out);
  }
  // Reset by the reader to `v`.
  void reset(std::size_t out, int width, std::int64_t v) {
    if ((width == 4 ? IntAt(out_, out) : out_[out]) != v)
      add("byte " + std::to_string(out) + " is not reset");
  }
  const std::string& fault() const { return fault_; }

 private:
  void differ(std::size_t at, std::size_t out) {
    add("byte " + std::to_string(at) + " came back changed at " + std::to_string(out));
  }
  void add(const std::string& what) {  // the first few say enough
    if (++faults_ <= 3) fault_ += what + "; ";
    if (faults_ == 4) fault_ += "and more";
  }
  const Bytes &in_, &out_;
  std::string fault_;
  int faults_ = 0;
};

inline void SettingsCameBack(Fields& f, std::size_t from) {
  f.same(from, 8, 4);  // GW
  f.same(from + 4, 12, 4);
  for (std::size_t i = 8; i < 50; ++i)
    if (i != 18 && i != 19) f.same(from + i, 8 + i, 1);  // not the packed option bytes
  for (std::size_t i = 50; i < 66; i += 4) f.same(from + i, 8 + i, 4);  // CLOK, the scores
  f.whole(from + 66, 74);                                               // SCHED
}

inline void SavedGameCameBack(Fields& f) {
  for (std::size_t i = 0; i < 87; ++i) {
    const std::size_t at = 79 + 14 * i;
    for (std::size_t o : {0, 4, 8}) f.whole(at + o, at + o);  // XX, YY, RR
    f.same(at + 12, at + 12, 1);
    f.same(at + 13, at + 13, 1);
  }
  for (std::size_t i = 0; i < 73; ++i) {
    const std::size_t at = 1297 + 21 * i;
    f.reset(at, 4, 0);                                         // XTd: every car at rest
    for (std::size_t o : {4, 8, 12}) f.whole(at + o, at + o);  // XT, XS, RT
    for (std::size_t o : {16, 17, 18}) f.same(at + o, at + o, 1);
    f.reset(at + 19, 1, 1);  // on the rails
    f.reset(at + 20, 1, 1);  // braked
  }
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t at = 2830 + 16 * k;
    f.reset(at, 4, 0);      // throttle closed
    f.reset(at + 4, 1, 1);  // brake on
    for (std::size_t o = 5; o < 12; ++o) f.same(at + o, at + o, 1);
    f.same(at + 12, at + 12, 4);  // EW
  }
  for (std::size_t at = 2894; at < 3134; ++at) f.same(at, at, 1);  // weather, LL, TR
  f.whole(3134, 3134);                                             // XM
  f.whole(3138, 3138);
  f.same(3142, 3142, 4);  // the turntable bridges
  f.same(3146, 3146, 4);
}

// Empty when the bytes come through as they must; otherwise what went wrong.
inline std::string Check(const std::uint8_t* data, std::size_t size) {
  const Bytes input(data, data + size);
  const Trip first = ReadAndWrite(input);
  if (first.written.size() != static_cast<std::size_t>(kPrefsFileSize))
    return "the file written is " + std::to_string(first.written.size()) + " bytes long";
  Fields f(input, first.written);
  if (first.settings) {
    std::size_t from = 0;  // the settings follow the header line, wherever it ends
    while (input[from] != '\n' && input[from] != 0) ++from;
    SettingsCameBack(f, from + 1);
  }
  if (first.game) SavedGameCameBack(f);
  if (!f.fault().empty()) return f.fault();
  // The game's own file reads back whole; written again it differs only by the reader's resets,
  // and from then on not at all.
  const Trip second = ReadAndWrite(first.written);
  if (!second.settings || !second.game) return "the file written does not read back";
  Fields again(first.written, second.written);
  SettingsCameBack(again, 8);
  SavedGameCameBack(again);
  if (!again.fault().empty()) return "written again: " + again.fault();
  if (ReadAndWrite(second.written).written != second.written)
    return "the file written changes when read and written";
  return "";
}

}  // namespace prefscheck
