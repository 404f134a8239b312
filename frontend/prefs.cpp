// The preference file: a fixed layout of little-endian int32 and single bytes. One description
// of the layout serves reading, writing and applying what was read, so they cannot drift apart.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/frontend.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/maths.h"
#include "platform/tell.h"
#include "platform/termination.h"

namespace {

constexpr const char* kHeader = "[LKHV]";

// Truncation toward zero, held at the ends of int32: the largest stored whole number reads back
// as 2^31 in a float, which must be written back as it was read, not wrapped.
std::int32_t Whole(float v) {
  if (!(v == v)) return 0;  // NaN
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return Trunc(v);
}

// The layout below is walked over one game-like value (reading, writing) or over two, a value and
// the game (applying what was read): each field is handed over as g.FIELD..., one per value.
struct Writer {
  plat::Stream& s;
  void i32(std::int32_t v) { s.writeInt(v); }
  void i32(float v) { s.writeInt(Whole(v)); }
  void u8(byte v) { s.writeByte(v); }
  void u8(std::int32_t v) { s.writeByte(v); }
  void u8(float v) { s.writeByte(Whole(v)); }
  void packed(byte flag, byte second) { s.writeByte(flag + 10 * second); }
};

// The packed option bytes land in their first flag and are unpacked afterwards.
struct Reader {
  plat::Stream& s;
  void i32(std::int32_t& v) { v = s.readInt(); }
  void i32(float& v) { v = static_cast<float>(s.readInt()); }
  void u8(byte& v) { v = s.readByte(); }
  void u8(std::int32_t& v) { v = s.readByte(); }
  void u8(float& v) { v = s.readByte(); }
  void packed(byte& flag, byte&) { flag = s.readByte(); }
};

// Applies what was read: from a value into the game, field by field.
struct Copier {
  template <class T>
  void i32(const T& from, T& to) {
    to = from;
  }
  template <class T>
  void u8(const T& from, T& to) {
    to = from;
  }
  void packed(const byte& flag, byte& to, const byte& second, byte& toSecond) {
    to = flag;
    toSecond = second;
  }
};

// Bytes 8..78.
template <class IO, class... G>
void Settings(IO& io, G&... g) {
  io.i32(g.GW...);
  io.i32(g.GH...);
  io.u8(g.DRIVR...);
  io.u8(g.ZOOM...);
  io.u8(g.SAVEQT...);
  io.u8(g.AUTO...);
  io.u8(g.BKTH...);
  io.u8(g.LSND...);
  io.u8(g.OSND...);
  io.u8(g.CONSUM...);
  io.u8(g.KPHOUR...);
  io.u8(g.GRADE...);
  io.packed(g.SHOSMK..., g.SHADOW...);
  io.packed(g.WEATHR..., g.DAYNIT...);
  io.u8(g.ROBSPD...);
  io.u8(g.MODE...);
  // The current choice set, then those of free play, the dispatcher and the mail train.
  io.u8(g.STA...), io.u8(g.DIR...), io.u8(g.LLL...), io.u8(g.LLL2...), io.u8(g.NPas...);
  io.u8(g.NFrt...), io.u8(g.XTRN...);
  io.u8(g.STAC...), io.u8(g.DIRS...), io.u8(g.LLLC...), io.u8(g.LLL2C...), io.u8(g.NPasC...);
  io.u8(g.NFrtC...), io.u8(g.XTRNC...);
  io.u8(g.STAD...), io.u8(g.DIRD...), io.u8(g.LLLD...), io.u8(g.LLL2D...), io.u8(g.NPasD...);
  io.u8(g.NFrtD...), io.u8(g.XTRND...);
  io.u8(g.STAM...), io.u8(g.DIRM...), io.u8(g.LLLM...), io.u8(g.LLL2M...), io.u8(g.NPasM...);
  io.u8(g.NFrtM...), io.u8(g.XTRNM...);
  io.i32(g.CLOK...);
  io.i32(g.SCORE...);
  io.i32(g.SCORD...);
  io.i32(g.SCORM...);
  io.i32(g.SCHED...);
  io.u8(g.INITL...);
}

// Bytes 79..3149.
template <class IO, class... G>
void SavedGame(IO& io, G&... g) {
  for (int i = 1; i <= 87; ++i) {
    io.i32(g.XX[i]...);
    io.i32(g.YY[i]...);
    io.i32(g.RR[i]...);
    io.u8(g.TK[i]...);
    io.u8(g.DSP[i]...);
  }
  for (int i = 1; i <= 73; ++i) {
    io.i32(g.XTd[i]...);
    io.i32(g.XT[i]...);
    io.i32(g.XS[i]...);
    io.i32(g.RT[i]...);
    io.u8(g.COL[i]...);
    io.u8(g.COR[i]...);
    io.u8(g.TRAIN[i]...);
    io.u8(g.ONTR[i]...);
    io.u8(g.BRAK[i]...);
  }
  for (int k = 1; k <= 4; ++k) {
    io.i32(g.THROT[k]...);
    io.u8(g.BRAKE[k]...);
    io.u8(g.POWER[k]...);
    io.u8(g.WATER[k]...);
    io.u8(g.COALS[k]...);
    io.u8(g.SANDS[k]...);
    io.u8(g.PS[k]...);
    io.u8(g.PB[k]...);
    io.u8(g.PBi[k]...);
    io.i32(g.EW[k]...);
  }
  for (int z = 1; z <= 119; ++z) {
    io.u8(g.YSMX[z]...);
    io.u8(g.YRMX[z]...);
  }
  io.u8(g.LL...);
  io.u8(g.TR...);
  io.i32(g.XM...);
  io.i32(g.XOT...);
  io.i32(g.RTT[1]...);
  io.i32(g.RTT[2]...);
}

// What the file holds, by the game's own names and types. A file is read into this first and
// checked here, so that a damaged one leaves the game as it was; only then is it applied.
struct Stored {
#define LK_FIELD(name) decltype(Game::name) name{};
  LK_FIELD(GW) LK_FIELD(GH) LK_FIELD(DRIVR) LK_FIELD(ZOOM) LK_FIELD(SAVEQT) LK_FIELD(AUTO)
  LK_FIELD(BKTH) LK_FIELD(LSND) LK_FIELD(OSND) LK_FIELD(CONSUM) LK_FIELD(KPHOUR) LK_FIELD(GRADE)
  LK_FIELD(SHOSMK) LK_FIELD(SHADOW) LK_FIELD(WEATHR) LK_FIELD(DAYNIT) LK_FIELD(ROBSPD)
  LK_FIELD(MODE)
  LK_FIELD(STA) LK_FIELD(DIR) LK_FIELD(LLL) LK_FIELD(LLL2) LK_FIELD(NPas) LK_FIELD(NFrt)
  LK_FIELD(XTRN) LK_FIELD(STAC) LK_FIELD(DIRS) LK_FIELD(LLLC) LK_FIELD(LLL2C) LK_FIELD(NPasC)
  LK_FIELD(NFrtC) LK_FIELD(XTRNC) LK_FIELD(STAD) LK_FIELD(DIRD) LK_FIELD(LLLD) LK_FIELD(LLL2D)
  LK_FIELD(NPasD) LK_FIELD(NFrtD) LK_FIELD(XTRND) LK_FIELD(STAM) LK_FIELD(DIRM) LK_FIELD(LLLM)
  LK_FIELD(LLL2M) LK_FIELD(NPasM) LK_FIELD(NFrtM) LK_FIELD(XTRNM)
  LK_FIELD(CLOK) LK_FIELD(SCORE) LK_FIELD(SCORD) LK_FIELD(SCORM) LK_FIELD(SCHED) LK_FIELD(INITL)

  LK_FIELD(XX) LK_FIELD(YY) LK_FIELD(RR) LK_FIELD(TK) LK_FIELD(DSP) LK_FIELD(XTd) LK_FIELD(XT)
  LK_FIELD(XS) LK_FIELD(RT) LK_FIELD(COL) LK_FIELD(COR) LK_FIELD(TRAIN) LK_FIELD(ONTR)
  LK_FIELD(BRAK) LK_FIELD(THROT) LK_FIELD(BRAKE) LK_FIELD(POWER) LK_FIELD(WATER) LK_FIELD(COALS)
  LK_FIELD(SANDS) LK_FIELD(PS) LK_FIELD(PB) LK_FIELD(PBi) LK_FIELD(EW) LK_FIELD(YSMX)
  LK_FIELD(YRMX) LK_FIELD(LL) LK_FIELD(TR) LK_FIELD(XM) LK_FIELD(XOT) LK_FIELD(RTT)
#undef LK_FIELD
};

bool In(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

// Values the game uses as table indexes or loop bounds. A file that breaks them is damaged:
// playing it would reach outside the tables.
bool SettingsUsable(const Stored& g) {
  const byte sets[4][7] = {{g.STA, g.DIR, g.LLL, g.LLL2, g.NPas, g.NFrt, g.XTRN},
                           {g.STAC, g.DIRS, g.LLLC, g.LLL2C, g.NPasC, g.NFrtC, g.XTRNC},
                           {g.STAD, g.DIRD, g.LLLD, g.LLL2D, g.NPasD, g.NFrtD, g.XTRND},
                           {g.STAM, g.DIRM, g.LLLM, g.LLL2M, g.NPasM, g.NFrtM, g.XTRNM}};
  for (const auto& s : sets)
    if (!In(s[0], 1, 8) || !In(s[1], 0, 1) || !In(s[2], 1, 4) || !In(s[3], 0, 4) || s[4] > 30 ||
        s[5] > 30)
      return false;
  // The time of day never leaves one turn; far beyond it the clock's hour overflows.
  return In(g.ZOOM, 1, 4) && In(g.GW, 0, 16384) && In(g.GH, 0, 16384) && In(g.CLOK, -360, 359);
}

bool SavedGameUsable(const Stored& g) {
  for (int i = 1; i <= 87; ++i)
    if (!(g.XX[i] < kMapWidth) || g.TK[i] >= kTracks) return false;
  for (int i = 1; i <= 73; ++i)
    if (g.COL[i] >= kCars || g.COR[i] >= kCars || g.TRAIN[i] >= kLocos) return false;
  if (g.LL >= kLocos || g.TR >= kLocos) return false;
  // A game written before anything was played has no driven engine and no facings; it is no
  // game to continue (the next play starts a new one), not a damaged one.
  if (g.XM < 1) return true;
  for (int k = 1; k <= 4; ++k)
    if (g.EW[k] != 1 && g.EW[k] != -1) return false;
  return g.LL >= 1;
}

void Unpack(byte& flag, byte& second) {
  if (flag > 5) {
    flag = static_cast<byte>(Sgn(flag - 10));
    second = 1;
  } else {
    second = 0;
  }
}

// `to` (the game, or a copy of what it saves) taken back to one recent frame of the rewind
// history: the game a save on quit keeps. A slot never recorded in this run holds nothing;
// restoring it would replace the saved game by an empty one, so the game is kept as it is.
template <class T>
void TakeBackToRecentFrame(const Game& g, T& to) {
  const int h = (g.HISTORY + 128) % 256;
  if (g.XMO[h] < 1) return;
  for (int i = 1; i <= 73; ++i) {
    to.XX[i] = g.XXO[i][h];
    to.YY[i] = static_cast<float>(g.YYO[i][h]);
    to.RR[i] = static_cast<float>(g.RRO[i][h]);
    to.RT[i] = to.RR[i];
    to.XT[i] = g.XTO[i][h];
    to.XS[i] = static_cast<float>(g.XSO[i][h]);
    to.XTd[i] = g.XTdO[i][h];
    to.TK[i] = g.TKO[i][h];
    to.COL[i] = g.CLO[i][h];
    to.COR[i] = g.CRO[i][h];
    to.TRAIN[i] = g.TRAINO[i];
    to.ONTR[i] = to.TK[i] > 0 ? 1 : 0;
  }
  to.XOT = static_cast<float>(g.XOTO[h]);
  to.XM = static_cast<float>(g.XMO[h]);
}

// The whole file: the header line, the settings `settings` holds and the saved game `saved` holds.
template <class S, class T>
void WriteFile(plat::Stream& s, const S& settings, const T& saved) {
  s.writeLine(kHeader);
  Writer w{s};
  Settings(w, settings);
  SavedGame(w, saved);
}

// A fault that costs the player what the file keeps.
void Tell(Game& g, const std::string& text) {
  plat::TellPlayer(g.sys.gui, text);
}

// The game goes on with what it had, so a line on standard error is enough.
void Damaged(const Game& g, const char* what) {
  plat::TellPlayer(nullptr, g.Path + kPrefsFile + " is damaged: " + what +
                                ". The file stays as it is until the game saves.");
}

// The file, read whole into memory, and its first line into Check; the bytes, positioned after
// that line, when it is the header.
std::optional<plat::BufferStream> ReadWhole(Game& g) {
  if (!g.prefsUsable) return std::nullopt;
  auto s = g.sys.files->readFile(kPrefsFile);
  if (!s) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(s->size()));
  bytes.resize(s->read(bytes.data(), bytes.size()));
  s->close();
  plat::BufferStream file(std::move(bytes));
  g.Check = file.readLine();
  if (g.Check != kHeader) return std::nullopt;
  return file;
}

// The settings that follow the header line, read into `v`: false when the file ends before their
// end (the header line may run past its usual 8 bytes) or they break the tables.
bool ReadSettings(plat::BufferStream& file, Stored& v) {
  if (file.size() - file.pos() < kPrefsSettingsEnd - 8) return false;
  Reader r{file};
  Settings(r, v);
  return SettingsUsable(v);
}

// The saved game from its offset on, likewise.
bool ReadSavedGame(plat::BufferStream& file, Stored& v) {
  if (file.size() < kPrefsFileSize) return false;
  file.seek(kPrefsSettingsEnd);
  Reader r{file};
  SavedGame(r, v);
  return SavedGameUsable(v);
}

}  // namespace

// Empty when there is no folder for it; InitLKprefs then tells why.
void SetPathes(Game& g) {
  g.Path = g.sys.files->preferenceFolder(g.MyCompany);
}

// Without its folder, or with something in the file's place that cannot be read, the run goes on
// without the file: never written anywhere else, and what stands there is left as it is.
void InitLKprefs(Game& g) {
  plat::Files& f = *g.sys.files;
  const auto unusable = [&](const std::string& what) {
    g.prefsUsable = false;
    Tell(g, what + ": " + f.lastError().reason + ". The game plays on with what it has, but " +
                "saves nothing.");
  };
  // The reason is still the one SetPathes met.
  if (g.Path.empty()) return unusable("There is no preference folder");
  g.Dirc = f.folderExists(g.Path) ? 1 : 0;
  if ((g.Dirc == 0 && !f.createDir(g.Path, true)) || !f.changeDir(g.Path))
    return unusable("Cannot use the preference folder " + g.Path);
  f.removeLeftovers(kPrefsFile);
  if (f.readFile(kPrefsFile)) return;
  const std::string file = g.Path + kPrefsFile;
  if (!f.lastError().missing) return unusable("Cannot read " + file);
  if (!plat::WithSaveLock([&] { return f.createFile(kPrefsFile); }))
    unusable("Cannot create " + file);
}

// A file cut short or holding values outside the game's tables is reported and left unread,
// rather than ending the program or reaching outside a table; the game keeps what it had.
bool ReadLKprefs(Game& g) {
  bool taken = false;
  if (auto file = ReadWhole(g)) {
    Stored v;
    taken = ReadSettings(*file, v);
    if (taken) {
      Copier c;
      Settings(c, std::as_const(v), g);
    } else {
      Damaged(g, "neither its settings nor its saved game were loaded");
    }
  }
  Unpack(g.SHOSMK, g.SHADOW);
  Unpack(g.WEATHR, g.DAYNIT);
  return taken;
}

// The saved game belongs to the mode, choice set and new-game request of the settings before it,
// so it is only taken from a file whose settings can be loaded.
bool ReadLKdata(Game& g) {
  bool taken = false;
  if (auto file = ReadWhole(g)) {
    Stored v;
    if (ReadSettings(*file, v) && file->size() > kPrefsSettingsEnd) {
      taken = ReadSavedGame(*file, v);
      if (taken) {
        Copier c;
        SavedGame(c, std::as_const(v), g);
        PutAtRest(g);
        for (int k = 1; k <= 4; ++k) g.EW[k + 4] = g.EW[k];  // a tender faces as its engine
      } else {
        Damaged(g, "its saved game was not loaded");
      }
    }
  }
  if (g.XM < 1) g.INITL = 1;
  return taken;
}

// The file is made whole in memory and put in place in one step, so that no moment of a save
// leaves less than the old file or the whole new one.
bool WritLKprefs(Game& g) {
  if (!g.prefsUsable) return false;
  plat::BufferStream s;
  WriteFile(s, g, g);
  plat::Files& f = *g.sys.files;
  std::string failure;
  const bool saved = plat::Save([&] {
    const plat::Replaced r = f.replaceFile(kPrefsFile, s.bytes());
    // Said before the lock is let go: a termination request may end the run as soon as it is.
    if (!r.caution.empty()) plat::TellPlayer(nullptr, r.caution);
    if (!r.done) {
      failure = "The game could not be saved to " + g.Path + kPrefsFile + ": " +
                f.lastError().reason + ".";
      plat::TellPlayer(nullptr, failure);
    }
    return r.done;
  });
  // The file holds the newest settings now: a last save must not take them back.
  KeepSaveForTermination(g);
  if (!saved) plat::ShowPlayer(g.sys.gui, failure);
  return saved;
}

bool WritLKdatas(Game& g) {
  TakeBackToRecentFrame(g, g);
  return WritLKprefs(g);
}

int SaveForTermination(Game& g) {
  return g.SAVEQT == 1 && !WritLKdatas(g) ? 1 : 0;
}

namespace {

// What SaveForTermination would write, and the status it would end the run with, made without
// changing the game; `inPlay`: as after leaving play, as the run's end from play does first. Every
// frame of play keeps it, so it allocates nothing.
void KeepForGuard(const Game& g, bool inPlay) {
  std::array<std::uint8_t, kPrefsFileSize> bytes;
  std::size_t n = 0;
  if (g.prefsUsable && g.SAVEQT == 1) {
    Stored saved;
    Copier c;
    Settings(c, g, saved);
    SavedGame(c, g, saved);
    if (inPlay) LeaveFinishedGame(saved);
    TakeBackToRecentFrame(g, saved);
    plat::ByteStream s(bytes);
    WriteFile(s, saved, saved);
    n = static_cast<std::size_t>(s.pos());
  }
  const int status = g.SAVEQT == 1 && !g.prefsUsable ? 1 : 0;
  plat::KeepGuardSave(g.Path, kPrefsFile, {bytes.data(), n}, status);
}

}  // namespace

void KeepSaveForTermination(const Game& g) {
  KeepForGuard(g, false);
}

void KeepSaveForTerminationInPlay(const Game& g) {
  KeepForGuard(g, true);
}

plat::Event WaitEvent(Game& g) {
  KeepSaveForTermination(g);
  return g.sys.gui->waitEvent();
}
