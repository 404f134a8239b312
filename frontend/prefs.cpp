// The preference file: a fixed layout of little-endian int32 and single bytes. One description
// of the layout serves both reading and writing, so the two cannot drift apart.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "frontend/frontend.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/maths.h"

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

template <class IO, class G>
void ChoiceSet(IO& io, G& sta, G& dir, G& lll, G& lll2, G& npas, G& nfrt, G& xtrn) {
  for (G* b : {&sta, &dir, &lll, &lll2, &npas, &nfrt, &xtrn}) io.u8(*b);
}

// Bytes 8..78.
template <class IO, class G>
void Settings(IO& io, G& g) {
  io.i32(g.GW);
  io.i32(g.GH);
  for (auto* b :
       {&g.DRIVR, &g.ZOOM, &g.SAVEQT, &g.AUTO, &g.BKTH, &g.LSND, &g.OSND, &g.CONSUM, &g.KPHOUR})
    io.u8(*b);
  io.u8(g.GRADE);
  io.packed(g.SHOSMK, g.SHADOW);
  io.packed(g.WEATHR, g.DAYNIT);
  io.u8(g.ROBSPD);
  io.u8(g.MODE);
  ChoiceSet(io, g.STA, g.DIR, g.LLL, g.LLL2, g.NPas, g.NFrt, g.XTRN);
  ChoiceSet(io, g.STAC, g.DIRS, g.LLLC, g.LLL2C, g.NPasC, g.NFrtC, g.XTRNC);
  ChoiceSet(io, g.STAD, g.DIRD, g.LLLD, g.LLL2D, g.NPasD, g.NFrtD, g.XTRND);
  ChoiceSet(io, g.STAM, g.DIRM, g.LLLM, g.LLL2M, g.NPasM, g.NFrtM, g.XTRNM);
  for (auto* v : {&g.CLOK, &g.SCORE, &g.SCORD, &g.SCORM}) io.i32(*v);
  io.i32(g.SCHED);
  io.u8(g.INITL);
}

// Bytes 79..3149.
template <class IO, class G>
void SavedGame(IO& io, G& g) {
  for (int i = 1; i <= 87; ++i) {
    io.i32(g.XX[i]);
    io.i32(g.YY[i]);
    io.i32(g.RR[i]);
    io.u8(g.TK[i]);
    io.u8(g.DSP[i]);
  }
  for (int i = 1; i <= 73; ++i) {
    io.i32(g.XTd[i]);
    io.i32(g.XT[i]);
    io.i32(g.XS[i]);
    io.i32(g.RT[i]);
    for (auto* b : {&g.COL[i], &g.COR[i], &g.TRAIN[i], &g.ONTR[i]}) io.u8(*b);
    io.u8(g.BRAK[i]);
  }
  for (int k = 1; k <= 4; ++k) {
    io.i32(g.THROT[k]);
    for (auto* b : {&g.BRAKE[k], &g.POWER[k], &g.WATER[k], &g.COALS[k], &g.SANDS[k]}) io.u8(*b);
    io.u8(g.PS[k]);
    io.u8(g.PB[k]);
    io.u8(g.PBi[k]);
    io.i32(g.EW[k]);
  }
  for (int z = 1; z <= 119; ++z) {
    io.u8(g.YSMX[z]);
    io.u8(g.YRMX[z]);
  }
  io.u8(g.LL);
  io.u8(g.TR);
  io.i32(g.XM);
  io.i32(g.XOT);
  io.i32(g.RTT[1]);
  io.i32(g.RTT[2]);
}

bool In(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

// Values the game uses as table indexes or loop bounds. A file that breaks them is damaged:
// playing it would reach outside the tables. Both tests look only at fields the file holds.
bool SettingsUsable(const Game& g) {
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

bool SavedGameUsable(const Game& g) {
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

// A fault that costs the player what the file keeps: on standard error, and in a message window
// for the player who started the game from a desktop menu and never sees standard error.
void Tell(Game& g, const std::string& text) {
  std::fprintf(stderr, "Larkhaven: %s\n", text.c_str());
  if (g.sys.gui) g.sys.gui->showMessage("Larkhaven", text);
}

void Damaged(const Game& g, const char* what) {
  std::fprintf(stderr,
               "Larkhaven: %s%s is damaged: %s. The file stays as it is until the game saves.\n",
               g.Path.c_str(), kPrefsFile, what);
}

// Opens the file and reads its first line into Check; the stream when the header is right.
std::unique_ptr<plat::Stream> OpenWithHeader(Game& g) {
  if (!g.prefsUsable) return nullptr;
  auto s = g.sys.files->readFile(kPrefsFile);
  if (!s) return nullptr;
  g.Check = s->readLine();
  if (g.Check == kHeader) return s;
  s->close();
  return nullptr;
}

// A file is read into this first and tested there, so that a damaged one leaves the game as it
// was. The tests look only at what the file holds, so it needs no copy of the game: one scratch
// game serves the whole run.
Game& Scratch() {
  static const std::unique_ptr<Game> scratch = MakeGame();
  return *scratch;
}

// The settings that follow the header line, read into the scratch game: false when the file ends
// before their end (the header line may run past its usual 8 bytes) or they break the tables.
bool SettingsSound(plat::Stream& s) {
  if (s.size() - s.pos() < kPrefsSettingsEnd - 8) return false;
  Reader r{s};
  Settings(r, Scratch());
  return SettingsUsable(Scratch());
}

// The saved game from its offset on, likewise.
bool SavedGameSound(plat::Stream& s) {
  if (s.size() < kPrefsFileSize) return false;
  Reader r{s};
  SavedGame(r, Scratch());
  return SavedGameUsable(Scratch());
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
  if (!f.createFile(kPrefsFile)) unusable("Cannot create " + file);
}

// A file cut short or holding values outside the game's tables is reported and left unread,
// rather than ending the program or reaching outside a table; the game keeps what it had.
bool ReadLKprefs(Game& g) {
  bool taken = false;
  if (auto s = OpenWithHeader(g)) {
    const std::int64_t at = s->pos();
    taken = SettingsSound(*s);
    if (taken) {
      s->seek(at);
      Reader r{*s};
      Settings(r, g);
    } else {
      Damaged(g, "neither its settings nor its saved game were loaded");
    }
    s->close();
  }
  Unpack(g.SHOSMK, g.SHADOW);
  Unpack(g.WEATHR, g.DAYNIT);
  return taken;
}

// The saved game belongs to the mode, choice set and new-game request of the settings before it,
// so it is only taken from a file whose settings can be loaded.
bool ReadLKdata(Game& g) {
  bool taken = false;
  if (auto s = OpenWithHeader(g)) {
    if (SettingsSound(*s) && s->seek(kPrefsSettingsEnd) == kPrefsSettingsEnd && !s->eof()) {
      taken = SavedGameSound(*s);
      if (taken) {
        s->seek(kPrefsSettingsEnd);
        Reader r{*s};
        SavedGame(r, g);
        // Every car starts at rest, braked and on the rails; every engine with its throttle
        // closed and its brake on.
        for (int i = 1; i <= 73; ++i) {
          g.XTd[i] = 0;
          g.ONTR[i] = 1;
          g.BRAK[i] = 1;
        }
        for (int k = 1; k <= 4; ++k) {
          g.THROT[k] = 0;
          g.BRAKE[k] = 1;
          g.MW[k + 4] = 160.0f * g.WATER[k];
          g.MC[k + 4] = 40.0f * g.COALS[k];
          g.EW[k + 4] = g.EW[k];
        }
      } else {
        Damaged(g, "its saved game was not loaded");
      }
    }
    s->close();
  }
  if (g.XM < 1) g.INITL = 1;
  return taken;
}

// The file is made whole in memory and put in place in one step, so that no moment of a save
// leaves less than the old file or the whole new one.
bool WritLKprefs(Game& g) {
  if (!g.prefsUsable) return false;
  plat::BufferStream s;
  s.writeLine(kHeader);
  Writer w{s};
  Settings(w, g);
  SavedGame(w, g);
  plat::Files& f = *g.sys.files;
  if (f.replaceFile(kPrefsFile, s.bytes())) return true;
  Tell(g,
       "The game could not be saved to " + g.Path + kPrefsFile + ": " + f.lastError().reason + ".");
  return false;
}

bool WritLKdatas(Game& g) {
  const int h = (g.HISTORY + 128) % 256;
  // A slot never recorded in this run holds nothing; restoring it would replace the saved game
  // by an empty one, so the game in memory is written as it is.
  if (g.XMO[h] >= 1) {
    for (int i = 1; i <= 73; ++i) {
      g.XX[i] = g.XXO[i][h];
      g.YY[i] = static_cast<float>(g.YYO[i][h]);
      g.RR[i] = static_cast<float>(g.RRO[i][h]);
      g.RT[i] = g.RR[i];
      g.XT[i] = g.XTO[i][h];
      g.XS[i] = static_cast<float>(g.XSO[i][h]);
      g.XTd[i] = g.XTdO[i][h];
      g.TK[i] = g.TKO[i][h];
      g.COL[i] = g.CLO[i][h];
      g.COR[i] = g.CRO[i][h];
      g.TRAIN[i] = g.TRAINO[i];
      g.ONTR[i] = g.TK[i] > 0 ? 1 : 0;
    }
    g.XOT = static_cast<float>(g.XOTO[h]);
    g.XM = static_cast<float>(g.XMO[h]);
  }
  return WritLKprefs(g);
}
