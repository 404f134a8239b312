/*
 * Tests the preferences file that holds the game's settings and a saved game, driving the start-up
 * and save functions against an in-memory disk and a scripted message window. Reference files come
 * from WritLKprefs on a known Game state. Tests then patch bytes with PutInt or direct writes,
 * start a fresh Harness on the result, and check both the bytes and the globals read back. The
 * layout relied on is an 8-byte header line and settings up to byte 79. After that come 87 records
 * of 14 bytes, 73 of 21, 4 of 16, 119 YSMX/YRMX byte pairs and an 18-byte tail, 3150 bytes in all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "platform/scripted_gui.h"
#include "tests/support/harness.h"

namespace {

// Every test looks the file up under this exact path in h.files.files after SetPathes, so the
// folder and file name here must match the path the game builds.
const std::string kFolder = "/home/player/.config/Quillfen";
const std::string kFile = kFolder + "/LK4prefsD";

// Reads a little-endian signed int32 at off. The top byte is widened to uint32 before its 24-bit
// shift so a byte of 0x80 or more never shifts into an int's sign bit; bytes FF FF FF FF give
// 0xFFFFFFFF, which casts back to -1. The caller must keep off + 3 inside f.
std::int32_t IntAt(const std::vector<std::uint8_t>& f, std::size_t off) {
  std::uint32_t v = f[off] | f[off + 1] << 8 | f[off + 2] << 16 | std::uint32_t(f[off + 3]) << 24;
  return static_cast<std::int32_t>(v);
}

// Writes v little-endian, lowest byte first, as the inverse of IntAt. The four bytes must already
// exist, since the vector is not grown.
void PutInt(std::vector<std::uint8_t>& f, std::size_t off, std::int32_t v) {
  for (int i = 0; i < 4; ++i) f[off + i] = static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * i));
}

// Runs the start-up reads as the entry point does.
void StartUp(Harness& h) {
  SetPathes(h.g);
  InitLKprefs(h.g);
  // ReadLKdata reads only the saved game behind the settings;
  // ReadingTheSavedGameAgainKeepsTheSettingsInMemory calls it alone and the settings in memory
  // stay.
  ReadLKprefs(h.g);
  ReadLKdata(h.g);
}

// A complete file written by the game from a recognisable state.
std::vector<std::uint8_t> WrittenFile() {
  Harness h;
  SetPathes(h.g);
  // InitLKprefs supplies the defaults that LayoutOffsetsAndEncodings expects for fields not set
  // below: DRIVR 1, ZOOM 4, ROBSPD 60, STA 1.
  InitLKprefs(h.g);
  Game& g = h.g;
  g.GW = 1280;
  g.GH = 800;
  g.MODE = 2;
  g.CLOK = 135;
  // Fractions here show truncation toward zero in the file: SCHED 15.9 is stored as 15, XX[1]
  // 1234.8 as 1234 and XX[2] -3.7 as -3.
  g.SCHED = 15.9f;
  g.XX[1] = 1234.8f;
  g.XX[2] = -3.7f;
  g.TK[1] = 1;
  g.XTd[1] = 40;
  g.THROT[1] = 7;
  g.WATER[1] = 50;
  // Every engine gets a facing, and LL 1 with XM stored as 1234 makes this a game to continue. The
  // damaged cases clear EW[1] or LL, and SavedGameWithViewBelowOneStartsNewGame sets XM to 0, each
  // breaking just one of these.
  g.EW[1] = -1;
  g.EW[2] = g.EW[3] = g.EW[4] = 1;
  g.LL = 1;
  g.XM = 1234.8f;
  g.RTT[2] = 180;
  g.YSMX[1] = 77;
  WritLKprefs(g);
  // at() throws if nothing was written under kFile, which fails the calling test instead of
  // returning an empty file.
  return h.files.files.at(kFile);
}

// Every stored field set to a value of its own, inside the game's tables; floats carry fractions.
void FillEveryField(Game& g) {
  g.GW = 1920, g.GH = 1080;
  g.DRIVR = 38, g.ZOOM = 3, g.SAVEQT = 31, g.AUTO = 32, g.BKTH = 33, g.LSND = 34, g.OSND = 35;
  // GRADE 259 is 256 + 3, so only its low byte 3 survives in the file and the load.
  g.CONSUM = 36, g.KPHOUR = 37, g.GRADE = 256 + 3;
  // WEATHR 0 with DAYNIT 1 packs to 10, distinct from 11 for SHOSMK and SHADOW, so a swap of bytes
  // 26 and 27 would show.
  g.SHOSMK = 1, g.SHADOW = 1, g.WEATHR = 0, g.DAYNIT = 1;
  g.ROBSPD = 75, g.MODE = 3;
  g.STA = 2, g.DIR = 0, g.LLL = 3, g.LLL2 = 4, g.NPas = 5, g.NFrt = 6, g.XTRN = 7;
  g.STAC = 8, g.DIRS = 1, g.LLLC = 2, g.LLL2C = 3, g.NPasC = 9, g.NFrtC = 10, g.XTRNC = 11;
  g.STAD = 7, g.DIRD = 0, g.LLLD = 4, g.LLL2D = 1, g.NPasD = 12, g.NFrtD = 13, g.XTRND = 14;
  g.STAM = 6, g.DIRM = 1, g.LLLM = 2, g.LLL2M = 0, g.NPasM = 15, g.NFrtM = 16, g.XTRNM = 17;
  // Negative CLOK, SCORD and SCHED check the sign through the int32 encoding; SCHED -12.9 is
  // stored as -12. INITL 0 asks for the saved game to be continued on load.
  g.CLOK = -45, g.SCORE = 123456, g.SCORD = -7, g.SCORM = 99999, g.SCHED = -12.9f, g.INITL = 0;
  for (int i = 1; i <= 87; ++i) {
    // XX[1] is 1010.75 and XX[87] is 1870.75, stored as 1010 and 1870. YY and RR carry negative
    // fractions so truncation toward zero is checked on both signs.
    g.XX[i] = 1000 + 10 * i + 0.75f;
    g.YY[i] = -(i + 0.5f);
    g.RR[i] = i - 44.25f;
    // TK stays in 0..7; the damaged case with TK[1] 9 is rejected.
    g.TK[i] = static_cast<byte>(i % 8);
    g.DSP[i] = static_cast<byte>(i);
  }
  for (int i = 1; i <= 73; ++i) {
    // XTd runs from -35.5 to 36.5, so the reset to 0 on loading is visible for the first and last
    // car.
    g.XTd[i] = i - 36.5f;
    g.XT[i] = 100 * i + 0.9f;
    g.XS[i] = -50 * i - 0.9f;
    g.RT[i] = 2 * i + 0.5f;
    // COL stays in 1..73: COL[1] is 2 and COL[73] wraps to 1. COR runs 0..72, inside the 73 car
    // slots that the damaged case with COL 74 exceeds.
    g.COL[i] = static_cast<byte>(i % 73 + 1);
    g.COR[i] = static_cast<byte>(i - 1);
    g.TRAIN[i] = static_cast<byte>(i % 5);
    // ONTR and BRAK are stored as 0 so that loading setting them to 1 can be seen.
    g.ONTR[i] = 0;
    g.BRAK[i] = 0;
  }
  for (int k = 1; k <= 4; ++k) {
    // THROT is -2, -1, 0 and 1, nonzero for three engines so the reset to 0 shows.
    g.THROT[k] = k - 3;
    g.BRAKE[k] = 0;
    g.POWER[k] = static_cast<byte>(k);
    g.WATER[k] = static_cast<byte>(20 * k);
    g.COALS[k] = static_cast<byte>(10 * k + 1);
    g.SANDS[k] = static_cast<byte>(5 * k);
    // PS is 457..460 and only its low byte is stored: 457 is 256 + 201.
    g.PS[k] = 456 + k;
    g.PB[k] = 180.7f + k;
    g.PBi[k] = 100.2f + k;
    // Odd engines face -1 and even ones 1; a facing of 0 in a game to continue is rejected as
    // damaged.
    g.EW[k] = k % 2 ? -1 : 1;
  }
  for (int z = 1; z <= 119; ++z) {
    g.YSMX[z] = static_cast<byte>(z);
    // YRMX runs from 254 down to 136, so every pair holds two different bytes.
    g.YRMX[z] = static_cast<byte>(255 - z);
  }
  g.LL = 3, g.TR = 2, g.XM = 15000.6f, g.XOT = -300.4f, g.RTT[1] = -18, g.RTT[2] = 90;
}

std::vector<std::uint8_t> EveryFieldFile() {
  Harness h;
  SetPathes(h.g);
  InitLKprefs(h.g);
  FillEveryField(h.g);
  WritLKprefs(h.g);
  return h.files.files.at(kFile);
}

// Starts a game on `file` and returns what it printed on standard error.
std::string StartUpOn(Harness& h, const std::vector<std::uint8_t>& file) {
  // Putting the folder and file in place first makes start-up read this file instead of creating
  // an empty one; stderr is captured only around the four start-up calls.
  h.files.createDir(kFolder, true);
  h.files.files[kFile] = file;
  testing::internal::CaptureStderr();
  StartUp(h);
  return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(PrefsFile, FirstStartCreatesFolderAndEmptyFileAndUsesDefaults) {
  Harness h;
  // Nothing exists on the in-memory disk, so start-up has to create the folder and an empty file
  // itself.
  StartUp(h);
  EXPECT_TRUE(h.files.folderExists(kFolder));
  ASSERT_EQ(h.files.files.count(kFile), 1u);
  EXPECT_TRUE(h.files.files.at(kFile).empty());
  const Game& g = h.g;
  // With an empty file every global keeps what InitLKprefs gave it, apart from the packed flags.
  EXPECT_EQ(g.Dirc, 0);
  EXPECT_EQ(g.GW, 0);
  EXPECT_EQ(g.DRIVR, 1);
  EXPECT_EQ(g.ZOOM, 4);
  // Both flags start at 1 but an empty file unpacks them to 0.
  EXPECT_EQ(g.SHOSMK, 1);
  EXPECT_EQ(g.SHADOW, 0);
  EXPECT_EQ(g.WEATHR, 1);
  EXPECT_EQ(g.DAYNIT, 0);
  EXPECT_EQ(g.INITL, 1);
  EXPECT_EQ(g.NCar, 4);  // not stored: the sum of the built-in choice set
}

// The stored byte splits into ones and tens digits: 11 gives 1 and 1, 10 gives 0 and 1, 1 gives 1
// and 0.
TEST(PrefsFile, PackedOptionBytesUnpack) {
  struct Case {
    int stored, flag, second;
  } cases[] = {{11, 1, 1}, {10, 0, 1}, {1, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = WrittenFile();
    // The same value goes into bytes 26 and 27, so SHOSMK and WEATHR must read the ones digit and
    // SHADOW and DAYNIT the tens digit.
    file[26] = static_cast<std::uint8_t>(c.stored);
    file[27] = static_cast<std::uint8_t>(c.stored);
    Harness h;
    h.files.createDir(kFolder, true);
    h.files.files[kFile] = file;
    StartUp(h);
    EXPECT_EQ(h.g.SHOSMK, c.flag) << c.stored;
    EXPECT_EQ(h.g.SHADOW, c.second) << c.stored;
    EXPECT_EQ(h.g.WEATHR, c.flag) << c.stored;
    EXPECT_EQ(h.g.DAYNIT, c.second) << c.stored;
  }
}

TEST(PrefsFile, LayoutOffsetsAndEncodings) {
  const std::vector<std::uint8_t> f = WrittenFile();
  // 3150 is 79 + 87 × 14 + 73 × 21 + 4 × 16 + 119 × 2 + 18, that is 79 + 1218 + 1533 + 64 + 238 +
  // 18.
  ASSERT_EQ(f.size(), 3150u);
  EXPECT_EQ(std::memcmp(f.data(), "[LKHV]\r\n", 8), 0);
  EXPECT_EQ(IntAt(f, 8), 1280);
  EXPECT_EQ(IntAt(f, 12), 800);
  EXPECT_EQ(f[16], 1);                 // DRIVR
  EXPECT_EQ(f[17], 4);                 // ZOOM
  EXPECT_EQ(f[26], 11);                // SHOSMK 1 + 10 x SHADOW 1
  EXPECT_EQ(f[28], 60);                // ROBSPD
  EXPECT_EQ(f[29], 2);                 // MODE
  EXPECT_EQ(f[30], 1);                 // STA
  EXPECT_EQ(f[40], 2);                 // LLL2C
  EXPECT_EQ(f[47], 3);                 // LLL2D
  EXPECT_EQ(IntAt(f, 58), 135);        // CLOK
  EXPECT_EQ(IntAt(f, 74), 15);         // SCHED 15.9 truncated
  EXPECT_EQ(f[78], 0);                 // INITL
  EXPECT_EQ(IntAt(f, 79), 1234);       // XX[1]
  // Each XX record is three int32 values and then TK and DSP, 14 bytes, so XX[2] starts at 93.
  EXPECT_EQ(f[79 + 12], 1);            // TK[1]
  EXPECT_EQ(IntAt(f, 79 + 14), -3);    // XX[2] truncated toward zero
  // 1297 = 79 + 87 × 14, the first car record.
  EXPECT_EQ(IntAt(f, 1297), 40);       // XTd[1]
  // 2830 = 1297 + 73 × 21, the first engine record; WATER sits 6 bytes in and EW 12.
  EXPECT_EQ(IntAt(f, 2830), 7);        // THROT[1]
  EXPECT_EQ(f[2830 + 6], 50);          // WATER[1]
  EXPECT_EQ(IntAt(f, 2830 + 12), -1);  // EW[1]
  // 2894 = 2830 + 4 × 16; 3132 = 2894 + 119 × 2 is where LL starts.
  EXPECT_EQ(f[2894], 77);              // YSMX[1]
  EXPECT_EQ(f[3132], 1);               // LL
  EXPECT_EQ(IntAt(f, 3134), 1234);     // XM
  EXPECT_EQ(IntAt(f, 3146), 180);      // RTT[2]
}

TEST(PrefsFile, SchedTruncatesTowardZero) {
  // -0.5 stores 0, not -1, which tells truncation from flooring.
  for (auto [sched, stored] : {std::pair{15.9f, 15}, {-0.5f, 0}, {-12.9f, -12}}) {
    Harness h;
    SetPathes(h.g);
    InitLKprefs(h.g);
    h.g.SCHED = sched;
    WritLKprefs(h.g);
    EXPECT_EQ(IntAt(h.files.files.at(kFile), 74), stored) << sched;
  }
}

TEST(PrefsFile, RoundTripKeepsFieldsAndResetsMotionAndControls) {
  Harness h;
  h.files.createDir(kFolder, true);
  h.files.files[kFile] = WrittenFile();
  StartUp(h);
  const Game& g = h.g;
  EXPECT_EQ(g.GW, 1280);
  EXPECT_EQ(g.MODE, 2);
  EXPECT_EQ(g.CLOK, 135);
  // SCHED comes back whole because the file holds only 15.
  EXPECT_EQ(g.SCHED, 15.0f);
  EXPECT_EQ(g.XX[1], 1234.0f);
  EXPECT_EQ(g.XX[2], -3.0f);
  EXPECT_EQ(g.XM, 1234.0f);
  EXPECT_EQ(g.RTT[2], 180);
  EXPECT_EQ(g.YSMX[1], 77);
  EXPECT_EQ(g.SHADOW, 1);
  EXPECT_EQ(g.INITL, 0);  // a usable saved game continues
  // Resets on loading.
  EXPECT_EQ(g.XTd[1], 0.0f);
  EXPECT_EQ(g.THROT[1], 0);
  EXPECT_EQ(g.BRAKE[1], 1);
  // Car 5 and its record were never set, yet ONTR and BRAK read 1, whatever the file holds.
  EXPECT_EQ(g.ONTR[5], 1);
  EXPECT_EQ(g.BRAK[5], 1);
  // 8000 equals 160 × WATER[1] 50; EveryFieldAtItsOffsetAndBackAfterReading gets 3200 from
  // WATER[1] 20. EW[5] matches EW[1].
  EXPECT_EQ(g.MW[5], 8000.0f);
  EXPECT_EQ(g.EW[5], -1);
}

TEST(PrefsFile, SavedGameWithViewBelowOneStartsNewGame) {
  std::vector<std::uint8_t> file = WrittenFile();
  // XM 0 at 3134 makes the game unusable but not damaged, so the records are still read while a
  // new game is asked for.
  PutInt(file, 3134, 0);
  Harness h;
  h.files.createDir(kFolder, true);
  h.files.files[kFile] = file;
  StartUp(h);
  EXPECT_EQ(h.g.XX[1], 1234.0f);  // the rest is still loaded
  EXPECT_EQ(h.g.INITL, 1);
}

TEST(PrefsFile, FileEndingAfterSettingsHasNoSavedGame) {
  std::vector<std::uint8_t> file = WrittenFile();
  // 79 bytes is the header and settings exactly; SoundFilesLoadQuietly shows this length raises no
  // report.
  file.resize(79);
  Harness h;
  h.files.createDir(kFolder, true);
  h.files.files[kFile] = file;
  StartUp(h);
  EXPECT_EQ(h.g.GW, 1280);
  EXPECT_EQ(h.g.XX[1], 0.0f);
  EXPECT_EQ(h.g.INITL, 1);
}

// A damaged file is reported and left unread; the program goes on with what it had and the
// file is not touched. Settings that cannot be loaded take the saved game behind them along: it
// belongs to the mode, choice set and new-game request they hold.
TEST(PrefsFile, DamagedFilesAreNotLoadedAndNotChanged) {
  // Cut sizes probe the boundaries: 78 is one byte short of the settings' end at 79, 80 is one
  // byte of game, and 3149 is one short of 3150. Byte 0 is the header, so off 0 can stand for no
  // change.
  struct Case {
    const char* what;
    std::size_t size;  // cut the file here (0: keep it whole)
    std::size_t off;   // then set this byte...
    int value;         // ...to this value (off 0: none)
    bool settingsLoaded, gameLoaded;
  } cases[] = {
      {"settings cut short", 40, 0, 0, false, false},
      {"header only", 8, 0, 0, false, false},
      {"settings one byte short", 78, 0, 0, false, false},
      {"saved game of one byte", 80, 0, 0, true, false},
      {"saved game cut short", 2000, 0, 0, true, false},
      {"saved game one byte short", 3149, 0, 0, true, false},
      {"station out of range", 0, 30, 9, false, false},
      {"car count beyond the slots", 0, 34, 200, false, false},
      {"zoom out of range", 0, 17, 0, false, false},
      {"time of day beyond a turn", 0, 58 + 3, 0x40, false, false},
      {"track number beyond the table", 0, 79 + 12, 9, true, false},
      {"coupled car beyond the slots", 0, 1297 + 16, 74, true, false},
      {"driven engine beyond the engines", 0, 3132, 7, true, false},
      {"no driven engine in a game to continue", 0, 3132, 0, true, false},
      {"engine facing neither way in a game to continue", 0, 2830 + 12, 0, true, false},
      {"train beyond the trains", 0, 3133, 5, true, false},
  };
  // The byte cases hit single fields. Byte 61 is the top byte of CLOK, so 0x40 makes it 135 +
  // 0x40000000 = 1073741959. Byte 91 is TK[1], 1313 COL[1], 3132 LL, 2842 EW[1] and 3133 TR.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = WrittenFile();
    if (c.size) file.resize(c.size);
    if (c.off) file[c.off] = static_cast<std::uint8_t>(c.value);
    Harness h;
    const std::string err = StartUpOn(h, file);
    EXPECT_NE(err.find("LK4prefsD"), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find("damaged"), std::string::npos) << c.what << ": " << err;
    // GW 0 and MODE 1 are the start-up defaults, so a rejected settings block leaves no partial
    // field behind.
    EXPECT_EQ(h.g.GW, c.settingsLoaded ? 1280 : 0) << c.what;
    EXPECT_EQ(h.g.MODE, c.settingsLoaded ? 2 : 1) << c.what;
    EXPECT_EQ(h.g.XX[1], c.gameLoaded ? 1234.0f : 0.0f) << c.what;
    EXPECT_EQ(h.g.LL, c.gameLoaded ? 1 : 0) << c.what;
    EXPECT_EQ(h.g.EW[5], 0) << c.what;  // nothing of a rejected game is filled in
    if (!c.gameLoaded) {
      EXPECT_EQ(h.g.INITL, 1) << c.what;
    }
    // A byte-equal file shows that reading never rewrites or truncates a damaged file.
    EXPECT_EQ(h.files.files.at(kFile), file) << c.what;
  }
}

// The header line is read up to its LF, so stray CRs before it move the settings along; a file
// too short for them then is damaged, not a read past the end.
TEST(PrefsFile, HeaderWithStrayCarriageReturnsAndTooFewBytesIsDamaged) {
  std::vector<std::uint8_t> file = WrittenFile();
  // Inserting at 6 gives "[LKHV]\r\r\r\n", a 10-byte header, so the settings would need bytes 10
  // to 88, and 79 bytes cannot hold them.
  file.insert(file.begin() + 6, {'\r', '\r'});
  file.resize(79);
  Harness h;
  std::string err;
  // The reader must stop at the short length and not read past the end of the data.
  ASSERT_NO_THROW(err = StartUpOn(h, file));
  EXPECT_NE(err.find("damaged"), std::string::npos) << err;
  EXPECT_EQ(h.g.GW, 0);
  EXPECT_EQ(h.g.INITL, 1);
}

// Files this program writes, and those it reads as the format allows, load without a word.
TEST(PrefsFile, SoundFilesLoadQuietly) {
  std::vector<std::uint8_t> blank;  // saved before anything was played: no engines, no view
  {
    Harness w;
    SetPathes(w.g);
    InitLKprefs(w.g);
    w.g.GW = 1280;
    // Only GW is set over the defaults, so this file holds no game to continue and must still load
    // without a report.
    WritLKprefs(w.g);
    blank = w.files.files.at(kFile);
  }
  std::vector<std::uint8_t> longer = WrittenFile();
  // Fifty bytes of 0xEE after byte 3150 are ignored rather than treated as damage.
  longer.resize(3200, 0xEE);
  std::vector<std::uint8_t> settingsOnly = WrittenFile();
  settingsOnly.resize(79);
  struct Case {
    const char* what;
    const std::vector<std::uint8_t>& file;
    bool gameLoaded;
  } cases[] = {{"whole file", WrittenFile(), true},
               {"bytes after the end", longer, true},
               {"settings only", settingsOnly, false},
               {"saved before any play", blank, false}};
  for (const Case& c : cases) {
    Harness h;
    // An empty stderr means neither a damaged report nor any other message.
    EXPECT_EQ(StartUpOn(h, c.file), "") << c.what;
    EXPECT_EQ(h.g.GW, 1280) << c.what;
    EXPECT_EQ(h.g.INITL, c.gameLoaded ? 0 : 1) << c.what;
    if (c.gameLoaded) {
      EXPECT_EQ(h.g.XX[1], 1234.0f) << c.what;
    }
  }
}

// Quitting without saving the game reads the saved game back over the one in memory; the settings
// of this run stay, so they are saved with the game saved before.
TEST(PrefsFile, ReadingTheSavedGameAgainKeepsTheSettingsInMemory) {
  Harness h;
  StartUpOn(h, WrittenFile());
  Game& g = h.g;
  g.GW = 1600;
  g.MODE = 3;
  g.STA = 5;
  g.XX[1] = 7000;
  g.THROT[1] = 4;
  // Only the saved game is read again: XX[1] goes back to 1234 and THROT is reset, while GW, MODE
  // and STA keep this run's values.
  ReadLKdata(g);
  EXPECT_EQ(g.XX[1], 1234.0f);
  EXPECT_EQ(g.THROT[1], 0);
  EXPECT_EQ(g.GW, 1600);
  EXPECT_EQ(g.MODE, 3);
  EXPECT_EQ(g.STA, 5);
  // The new file holds the current settings (GW 1600, MODE 3) together with the game read back
  // from the old file.
  WritLKprefs(g);
  const auto& f = h.files.files.at(kFile);
  EXPECT_EQ(IntAt(f, 8), 1600);
  EXPECT_EQ(f[29], 3);
  EXPECT_EQ(IntAt(f, 79), 1234);
}

TEST(PrefsFile, SaveOnQuitRestoresTheRecordedFrame) {
  Harness h;
  SetPathes(h.g);
  InitLKprefs(h.g);
  Game& g = h.g;
  g.HISTORY = 200;
  // (200 + 128) % 256 is 72, the entry 128 frames before HISTORY in a 256-entry ring; WritLKdatas
  // copies the frame in that slot back into the live arrays before writing.
  const int slot = (200 + 128) % 256;
  g.XXO[3][slot] = 5000.5f;
  g.YYO[3][slot] = 170;
  g.RRO[3][slot] = -4;
  g.XTdO[3][slot] = 12.5f;
  g.TKO[3][slot] = 2;
  g.CLO[3][slot] = 2;
  g.TRAINO[3] = 1;
  g.XMO[slot] = 4990;
  g.XOTO[slot] = 33;
  // XX[3] 9999 must be overwritten by the recorded 5000.5.
  g.XX[3] = 9999;
  g.LL = 1;
  WritLKdatas(g);
  EXPECT_EQ(g.XX[3], 5000.5f);
  // RT[3] takes the recorded RRO value and ONTR[3] is 1 because a track was recorded for that car.
  EXPECT_EQ(g.RT[3], -4.0f);
  EXPECT_EQ(g.TK[3], 2);
  EXPECT_EQ(g.ONTR[3], 1);
  EXPECT_EQ(g.ONTR[4], 0);  // nothing recorded: no track, off the rails
  EXPECT_EQ(g.TRAIN[3], 1);
  EXPECT_EQ(g.XM, 4990.0f);
  const auto& f = h.files.files.at(kFile);
  // 79 + 2 × 14 = 107 is the record of XX[3]; 5000.5 is written truncated to 5000.
  EXPECT_EQ(IntAt(f, 79 + 2 * 14), 5000);
  EXPECT_EQ(IntAt(f, 3134), 4990);
  EXPECT_EQ(IntAt(f, 3138), 33);
}

TEST(PrefsFile, SaveOnQuitWithNothingRecordedKeepsTheGameInMemory) {
  Harness h;
  h.files.createDir(kFolder, true);
  h.files.files[kFile] = WrittenFile();
  StartUp(h);
  WritLKdatas(h.g);  // no play this run: the history is empty
  const auto& f = h.files.files.at(kFile);
  // Both XX[1] and XM stay at the values loaded at start-up.
  EXPECT_EQ(IntAt(f, 79), 1234);
  EXPECT_EQ(IntAt(f, 3134), 1234);
}

// Each field at its offset with its encoding, and its value once read back at the next start.
TEST(PrefsFile, EveryFieldAtItsOffsetAndBackAfterReading) {
  using G = const Game&;
  struct Field {
    const char* name;
    std::size_t off;
    int size;             // 4: int32, 1: byte
    std::int32_t stored;  // what the file holds
    // Captureless lambdas convert to these function pointers. Comparing as double lets byte, int
    // and float globals share one check, and exact equality holds because every loaded float is
    // whole.
    double (*get)(G);
    double loaded;  // the global after the start-up reads
  } fields[] = {
      {"GW", 8, 4, 1920, [](G g) -> double { return g.GW; }, 1920},
      {"GH", 12, 4, 1080, [](G g) -> double { return g.GH; }, 1080},
      {"DRIVR", 16, 1, 38, [](G g) -> double { return g.DRIVR; }, 38},
      {"ZOOM", 17, 1, 3, [](G g) -> double { return g.ZOOM; }, 3},
      {"SAVEQT", 18, 1, 31, [](G g) -> double { return g.SAVEQT; }, 31},
      {"AUTO", 19, 1, 32, [](G g) -> double { return g.AUTO; }, 32},
      {"BKTH", 20, 1, 33, [](G g) -> double { return g.BKTH; }, 33},
      {"LSND", 21, 1, 34, [](G g) -> double { return g.LSND; }, 34},
      {"OSND", 22, 1, 35, [](G g) -> double { return g.OSND; }, 35},
      {"CONSUM", 23, 1, 36, [](G g) -> double { return g.CONSUM; }, 36},
      {"KPHOUR", 24, 1, 37, [](G g) -> double { return g.KPHOUR; }, 37},
      {"GRADE low 8 bits", 25, 1, 3, [](G g) -> double { return g.GRADE; }, 3},
      {"SHOSMK", 26, 1, 11, [](G g) -> double { return g.SHOSMK; }, 1},
      {"SHADOW", 26, 1, 11, [](G g) -> double { return g.SHADOW; }, 1},
      {"WEATHR", 27, 1, 10, [](G g) -> double { return g.WEATHR; }, 0},
      {"DAYNIT", 27, 1, 10, [](G g) -> double { return g.DAYNIT; }, 1},
      {"ROBSPD", 28, 1, 75, [](G g) -> double { return g.ROBSPD; }, 75},
      {"MODE", 29, 1, 3, [](G g) -> double { return g.MODE; }, 3},
      {"STA", 30, 1, 2, [](G g) -> double { return g.STA; }, 2},
      {"DIR", 31, 1, 0, [](G g) -> double { return g.DIR; }, 0},
      {"LLL", 32, 1, 3, [](G g) -> double { return g.LLL; }, 3},
      {"LLL2", 33, 1, 4, [](G g) -> double { return g.LLL2; }, 4},
      {"NPas", 34, 1, 5, [](G g) -> double { return g.NPas; }, 5},
      {"NFrt", 35, 1, 6, [](G g) -> double { return g.NFrt; }, 6},
      {"XTRN", 36, 1, 7, [](G g) -> double { return g.XTRN; }, 7},
      {"STAC", 37, 1, 8, [](G g) -> double { return g.STAC; }, 8},
      {"DIRS", 38, 1, 1, [](G g) -> double { return g.DIRS; }, 1},
      {"LLLC", 39, 1, 2, [](G g) -> double { return g.LLLC; }, 2},
      {"LLL2C", 40, 1, 3, [](G g) -> double { return g.LLL2C; }, 3},
      {"NPasC", 41, 1, 9, [](G g) -> double { return g.NPasC; }, 9},
      {"NFrtC", 42, 1, 10, [](G g) -> double { return g.NFrtC; }, 10},
      {"XTRNC", 43, 1, 11, [](G g) -> double { return g.XTRNC; }, 11},
      {"STAD", 44, 1, 7, [](G g) -> double { return g.STAD; }, 7},
      {"DIRD", 45, 1, 0, [](G g) -> double { return g.DIRD; }, 0},
      {"LLLD", 46, 1, 4, [](G g) -> double { return g.LLLD; }, 4},
      {"LLL2D", 47, 1, 1, [](G g) -> double { return g.LLL2D; }, 1},
      {"NPasD", 48, 1, 12, [](G g) -> double { return g.NPasD; }, 12},
      {"NFrtD", 49, 1, 13, [](G g) -> double { return g.NFrtD; }, 13},
      {"XTRND", 50, 1, 14, [](G g) -> double { return g.XTRND; }, 14},
      {"STAM", 51, 1, 6, [](G g) -> double { return g.STAM; }, 6},
      {"DIRM", 52, 1, 1, [](G g) -> double { return g.DIRM; }, 1},
      {"LLLM", 53, 1, 2, [](G g) -> double { return g.LLLM; }, 2},
      {"LLL2M", 54, 1, 0, [](G g) -> double { return g.LLL2M; }, 0},
      {"NPasM", 55, 1, 15, [](G g) -> double { return g.NPasM; }, 15},
      {"NFrtM", 56, 1, 16, [](G g) -> double { return g.NFrtM; }, 16},
      {"XTRNM", 57, 1, 17, [](G g) -> double { return g.XTRNM; }, 17},
      {"CLOK", 58, 4, -45, [](G g) -> double { return g.CLOK; }, -45},
      {"SCORE", 62, 4, 123456, [](G g) -> double { return g.SCORE; }, 123456},
      {"SCORD", 66, 4, -7, [](G g) -> double { return g.SCORD; }, -7},
      {"SCORM", 70, 4, 99999, [](G g) -> double { return g.SCORM; }, 99999},
      {"SCHED", 74, 4, -12, [](G g) -> double { return g.SCHED; }, -12},
      {"INITL", 78, 1, 0, [](G g) -> double { return g.INITL; }, 0},
      {"XX[1]", 79, 4, 1010, [](G g) -> double { return g.XX[1]; }, 1010},
      {"YY[1]", 83, 4, -1, [](G g) -> double { return g.YY[1]; }, -1},
      {"RR[1]", 87, 4, -43, [](G g) -> double { return g.RR[1]; }, -43},
      {"TK[1]", 91, 1, 1, [](G g) -> double { return g.TK[1]; }, 1},
      {"DSP[1]", 92, 1, 1, [](G g) -> double { return g.DSP[1]; }, 1},
      {"XX[87]", 1283, 4, 1870, [](G g) -> double { return g.XX[87]; }, 1870},
      {"YY[87]", 1287, 4, -87, [](G g) -> double { return g.YY[87]; }, -87},
      {"RR[87]", 1291, 4, 42, [](G g) -> double { return g.RR[87]; }, 42},
      {"TK[87]", 1295, 1, 7, [](G g) -> double { return g.TK[87]; }, 7},
      {"DSP[87]", 1296, 1, 87, [](G g) -> double { return g.DSP[87]; }, 87},
      {"XTd[1] (at rest)", 1297, 4, -35, [](G g) -> double { return g.XTd[1]; }, 0},
      {"XT[1]", 1301, 4, 100, [](G g) -> double { return g.XT[1]; }, 100},
      {"XS[1]", 1305, 4, -50, [](G g) -> double { return g.XS[1]; }, -50},
      {"RT[1]", 1309, 4, 2, [](G g) -> double { return g.RT[1]; }, 2},
      {"COL[1]", 1313, 1, 2, [](G g) -> double { return g.COL[1]; }, 2},
      {"COR[1]", 1314, 1, 0, [](G g) -> double { return g.COR[1]; }, 0},
      {"TRAIN[1]", 1315, 1, 1, [](G g) -> double { return g.TRAIN[1]; }, 1},
      {"ONTR[1] (on the rails)", 1316, 1, 0, [](G g) -> double { return g.ONTR[1]; }, 1},
      {"BRAK[1] (braked)", 1317, 1, 0, [](G g) -> double { return g.BRAK[1]; }, 1},
      {"XTd[73] (at rest)", 2809, 4, 36, [](G g) -> double { return g.XTd[73]; }, 0},
      {"XT[73]", 2813, 4, 7300, [](G g) -> double { return g.XT[73]; }, 7300},
      {"XS[73]", 2817, 4, -3650, [](G g) -> double { return g.XS[73]; }, -3650},
      {"RT[73]", 2821, 4, 146, [](G g) -> double { return g.RT[73]; }, 146},
      {"COL[73]", 2825, 1, 1, [](G g) -> double { return g.COL[73]; }, 1},
      {"COR[73]", 2826, 1, 72, [](G g) -> double { return g.COR[73]; }, 72},
      {"TRAIN[73]", 2827, 1, 3, [](G g) -> double { return g.TRAIN[73]; }, 3},
      {"THROT[1] (closed)", 2830, 4, -2, [](G g) -> double { return g.THROT[1]; }, 0},
      {"BRAKE[1] (on)", 2834, 1, 0, [](G g) -> double { return g.BRAKE[1]; }, 1},
      {"POWER[1]", 2835, 1, 1, [](G g) -> double { return g.POWER[1]; }, 1},
      {"WATER[1]", 2836, 1, 20, [](G g) -> double { return g.WATER[1]; }, 20},
      {"COALS[1]", 2837, 1, 11, [](G g) -> double { return g.COALS[1]; }, 11},
      {"SANDS[1]", 2838, 1, 5, [](G g) -> double { return g.SANDS[1]; }, 5},
      {"PS[1] low 8 bits", 2839, 1, 201, [](G g) -> double { return g.PS[1]; }, 201},
      {"PB[1]", 2840, 1, 181, [](G g) -> double { return g.PB[1]; }, 181},
      {"PBi[1]", 2841, 1, 101, [](G g) -> double { return g.PBi[1]; }, 101},
      {"EW[1]", 2842, 4, -1, [](G g) -> double { return g.EW[1]; }, -1},
      {"THROT[4] (closed)", 2878, 4, 1, [](G g) -> double { return g.THROT[4]; }, 0},
      {"WATER[4]", 2884, 1, 80, [](G g) -> double { return g.WATER[4]; }, 80},
      {"PBi[4]", 2889, 1, 104, [](G g) -> double { return g.PBi[4]; }, 104},
      {"EW[4]", 2890, 4, 1, [](G g) -> double { return g.EW[4]; }, 1},
      {"YSMX[1]", 2894, 1, 1, [](G g) -> double { return g.YSMX[1]; }, 1},
      {"YRMX[1]", 2895, 1, 254, [](G g) -> double { return g.YRMX[1]; }, 254},
      {"YSMX[119]", 3130, 1, 119, [](G g) -> double { return g.YSMX[119]; }, 119},
      {"YRMX[119]", 3131, 1, 136, [](G g) -> double { return g.YRMX[119]; }, 136},
      {"LL", 3132, 1, 3, [](G g) -> double { return g.LL; }, 3},
      {"TR", 3133, 1, 2, [](G g) -> double { return g.TR; }, 2},
      {"XM", 3134, 4, 15000, [](G g) -> double { return g.XM; }, 15000},
      {"XOT", 3138, 4, -300, [](G g) -> double { return g.XOT; }, -300},
      {"RTT[1]", 3142, 4, -18, [](G g) -> double { return g.RTT[1]; }, -18},
      {"RTT[2]", 3146, 4, 90, [](G g) -> double { return g.RTT[2]; }, 90},
  };
  const std::vector<std::uint8_t> f = EveryFieldFile();
  ASSERT_EQ(f.size(), 3150u);
  Harness h;
  EXPECT_EQ(StartUpOn(h, f), "");
  for (const Field& c : fields) {
    // Four-byte fields read as signed int32, others as an unsigned byte.
    const std::int32_t inFile = c.size == 4 ? IntAt(f, c.off) : f[c.off];
    EXPECT_EQ(inFile, c.stored) << c.name;
    EXPECT_EQ(c.get(h.g), c.loaded) << c.name;
  }
  // Filled in from the stored supplies and facings.
  EXPECT_EQ(h.g.MW[5], 3200.0f);
  EXPECT_EQ(h.g.MC[8], 1640.0f);
  EXPECT_EQ(h.g.EW[5], -1);
  EXPECT_EQ(h.g.EW[8], 1);
}

// Saving what was loaded gives the same file back, but for the motion and controls that
// loading resets: every field of every car, engine and zone makes the round trip.
TEST(PrefsFile, SavingALoadedGameGivesTheFileBackButForTheResets) {
  const std::vector<std::uint8_t> first = EveryFieldFile();
  Harness h;
  StartUpOn(h, first);
  WritLKprefs(h.g);
  std::vector<std::uint8_t> expected = first;
  for (int i = 0; i < 73; ++i) {
    // Car i's record starts at 1297 + 21 × i; XTd is its first int32, ONTR its byte 19 and BRAK
    // its byte 20.
    const std::size_t car = 1297 + 21 * i;
    PutInt(expected, car, 0);  // XTd
    expected[car + 19] = 1;    // ONTR
    expected[car + 20] = 1;    // BRAK
  }
  for (int k = 0; k < 4; ++k) {
    // Engine k's record starts at 2830 + 16 × k, with THROT at +0 and BRAKE at +4.
    const std::size_t loco = 2830 + 16 * k;
    PutInt(expected, loco, 0);  // THROT
    expected[loco + 4] = 1;     // BRAKE
  }
  EXPECT_EQ(h.files.files.at(kFile), expected);
}

// The largest whole numbers a float field can hold come back as 2^31 once read into a float;
// written again they are held at the ends of int32 instead of overflowing the conversion.
TEST(PrefsFile, FloatFieldsAtTheEndsOfInt32AreWrittenBackAsRead) {
  struct Field {
    const char* name;
    std::size_t off;
  } fields[] = {{"SCHED", 74},
                {"YY[1]", 83},
                {"RR[1]", 87},
                {"XT[1]", 1301},
                {"XS[1]", 1305},
                {"RT[1]", 1309},
                {"XM", 3134},
                {"XOT", 3138},
                {"YY[87]", 79 + 86 * 14 + 4},
                {"XS[73]", 1297 + 72 * 21 + 8}};
  for (const Field& f : fields) {
    // INT32_MAX read into a float rounds to 2^31 = 2147483648, which int32 cannot hold, so the
    // writer must clamp it to INT32_MAX. INT32_MIN is exactly -2^31 and comes back unchanged.
    for (std::int32_t v : {INT32_MAX, INT32_MAX - 64, INT32_MIN}) {
      std::vector<std::uint8_t> file = EveryFieldFile();
      PutInt(file, f.off, v);
      Harness h;
      EXPECT_EQ(StartUpOn(h, file), "") << f.name;
      // The file is rewritten from what was loaded, so any overflow in converting float to int32
      // would show in the bytes at f.off.
      ASSERT_TRUE(WritLKprefs(h.g)) << f.name;
      // Above 2^24 a float keeps the whole number only to its precision: 2147483583 is read as
      // 2147483520.
      const std::int32_t read = v == INT32_MAX - 64 ? 2147483520 : v;
      EXPECT_EQ(IntAt(h.files.files.at(kFile), f.off), read) << f.name << " " << v;
    }
  }
  // Values the game computes beyond the field's range, in int32 and in byte fields.
  Harness h;
  StartUp(h);
  // 3e9 lies above INT32_MAX and -1e12 below INT32_MIN, so each must be held at the nearer end.
  h.g.SCHED = 3e9f;
  h.g.XOT = -1e12f;
  h.g.PB[2] = 1e10f;
  ASSERT_TRUE(WritLKprefs(h.g));
  const auto& file = h.files.files.at(kFile);
  EXPECT_EQ(IntAt(file, 74), INT32_MAX);
  EXPECT_EQ(IntAt(file, 3138), INT32_MIN);
  // 2830 + 16 is engine 2 and +10 is its PB byte. 1e10 is first held at INT32_MAX, and its low
  // byte 0xFF is what is stored.
  EXPECT_EQ(file[2830 + 16 + 10], 255);  // PB[2]: INT32_MAX's low byte
}

namespace {

// A game on the in-memory disk with a message window to see what the player is told.
struct Told : Harness {
  plat::ScriptedGui gui;
  std::string err;
  // Pointing the game at the scripted window makes every message the player sees land in
  // gui.messages.
  Told() { g.sys.gui = &gui; }
  void startUp() {
    testing::internal::CaptureStderr();
    StartUp(*this);
    err = testing::internal::GetCapturedStderr();
  }
  // Stderr from each save is appended to what start-up printed, so expectTold checks everything
  // reported so far.
  bool save() {
    testing::internal::CaptureStderr();
    const bool ok = WritLKprefs(g);
    err += testing::internal::GetCapturedStderr();
    return ok;
  }
  // The same text on standard error and in the message window, once.
  void expectTold(const std::string& text) {
    // Exact equality with one line means a second report anywhere, at start-up or on save, fails
    // the check.
    EXPECT_EQ(err, "Larkhaven: " + text + "\n");
    ASSERT_EQ(gui.messages.size(), 1u);
    EXPECT_EQ(gui.messages[0].title, "Larkhaven");
    EXPECT_EQ(gui.messages[0].text, text);
  }
};

}  // namespace

TEST(PrefsFile, ASaveTheDiskCannotTakeKeepsTheOldFileAndTellsThePlayer) {
  Told t;
  t.files.createDir(kFolder, true);
  t.files.files[kFile] = EveryFieldFile();
  t.startUp();
  // 3000 is less than the 3150 bytes a save writes, so the write runs out of room.
  t.files.spaceLeft = 3000;
  t.g.SCORD = 5;
  EXPECT_FALSE(t.save());
  EXPECT_EQ(t.files.files.at(kFile), EveryFieldFile());
  // One file in the map means nothing partial is left beside the old file.
  EXPECT_EQ(t.files.files.size(), 1u);
  t.expectTold("The game could not be saved to " + kFile + ": No space left on device.");
  t.files.spaceLeft = 3150;  // room again: the next save goes through
  EXPECT_TRUE(t.save());
  // SCORD set before the failed save reaches byte 66 once the save goes through.
  EXPECT_EQ(IntAt(t.files.files.at(kFile), 66), 5);
}

// Without a folder to keep it in, or with a file that cannot be read, the game says so once at
// start-up, plays on with its defaults and saves nothing: nothing is written anywhere else, and
// what stands in the file's place stays as it was.
TEST(PrefsFile, AnUnusableFolderOrFileIsReportedOnceAndNeverWritten) {
  const std::string home = "/home/player/.config";
  struct Case {
    const char* what;
    // Each make builds a disk on which the preference folder or file cannot be used before
    // start-up runs.
    std::function<void(plat::MemoryFiles&)> make;
    std::string told;
  } cases[] = {
      {"configuration home may not be written",
       [&](plat::MemoryFiles& f) {
         f.createDir(home, true);
         f.readOnly.push_back(home);
       },
       "Cannot use the preference folder " + kFolder + "/: Permission denied"},
      {"configuration home is a file",
       [&](plat::MemoryFiles& f) {
         f.createDir("/home/player", true);
         f.files[home] = {1, 2, 3};
       },
       "Cannot use the preference folder " + kFolder + "/: Not a directory"},
      {"file may not be read",
       [](plat::MemoryFiles& f) {
         f.createDir(kFolder, true);
         f.files[kFile] = EveryFieldFile();
         f.unreadable.push_back(kFile);
       },
       "Cannot read " + kFile + ": Permission denied"},
      {"folder may not be written",
       [](plat::MemoryFiles& f) {
         f.createDir(kFolder, true);
         f.readOnly.push_back(kFolder);
       },
       "Cannot create " + kFile + ": Permission denied"},
      {"configuration home not an absolute path",
       [](plat::MemoryFiles& f) {
         f.createDir("/start/relhome/.config", true);
         f.changeDir("/start");
         // The configuration home is relative even though it exists under the current folder
         // /start, and it is still refused.
         f.configHome = "relhome/.config";
       },
       "There is no preference folder: the configuration home \"relhome/.config\" is not an "
       "absolute path"},
  };
  for (const Case& c : cases) {
    Told t;
    c.make(t.files);
    // The files and folders are kept as they were before start-up to prove that nothing is created
    // or changed afterwards.
    const auto before = t.files.files;
    const auto folders = t.files.folders;
    t.startUp();
    t.expectTold(c.told + ". The game plays on with what it has, but saves nothing.");
    EXPECT_EQ(t.g.GW, 0) << c.what;
    EXPECT_EQ(t.g.INITL, 1) << c.what;
    t.g.SCORD = 77;
    // Both save paths fail, and ReadLKdata reads nothing, without a second message; the count of
    // one in the window shows this.
    EXPECT_FALSE(t.save()) << c.what;
    EXPECT_FALSE(WritLKdatas(t.g)) << c.what;
    ReadLKdata(t.g);
    EXPECT_EQ(t.files.files, before) << c.what;
    EXPECT_EQ(t.files.folders, folders) << c.what;
    EXPECT_EQ(t.gui.messages.size(), 1u) << c.what;
  }
}
