#include <gtest/gtest.h>

#include <cstring>

#include "frontend/frontend.h"
#include "tests/support/harness.h"

namespace {

const std::string kFolder = "/home/player/.config/Quillfen";
const std::string kFile = kFolder + "/LK4prefsD";

std::int32_t IntAt(const std::vector<std::uint8_t>& f, std::size_t off) {
  std::uint32_t v = f[off] | f[off + 1] << 8 | f[off + 2] << 16 | std::uint32_t(f[off + 3]) << 24;
  return static_cast<std::int32_t>(v);
}

void PutInt(std::vector<std::uint8_t>& f, std::size_t off, std::int32_t v) {
  for (int i = 0; i < 4; ++i) f[off + i] = static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * i));
}

// Runs the start-up reads as the entry point does.
void StartUp(Harness& h) {
  SetPathes(h.g);
  InitLKprefs(h.g);
  ReadLKprefs(h.g);
  ReadLKdata(h.g);
}

// A complete file written by the game from a recognisable state.
std::vector<std::uint8_t> WrittenFile() {
  Harness h;
  SetPathes(h.g);
  InitLKprefs(h.g);
  Game& g = h.g;
  g.GW = 1280;
  g.GH = 800;
  g.MODE = 2;
  g.CLOK = 135;
  g.SCHED = 15.9f;
  g.XX[1] = 1234.8f;
  g.XX[2] = -3.7f;
  g.TK[1] = 1;
  g.XTd[1] = 40;
  g.THROT[1] = 7;
  g.WATER[1] = 50;
  g.EW[1] = -1;
  g.EW[2] = g.EW[3] = g.EW[4] = 1;
  g.LL = 1;
  g.XM = 1234.8f;
  g.RTT[2] = 180;
  g.YSMX[1] = 77;
  WritLKprefs(g);
  return h.files.files.at(kFile);
}

}  // namespace

TEST(PrefsFile, FirstStartCreatesFolderAndEmptyFileAndUsesDefaults) {
  Harness h;
  StartUp(h);
  EXPECT_TRUE(h.files.folderExists(kFolder));
  ASSERT_EQ(h.files.files.count(kFile), 1u);
  EXPECT_TRUE(h.files.files.at(kFile).empty());
  const Game& g = h.g;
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

TEST(PrefsFile, PackedOptionBytesUnpack) {
  struct Case {
    int stored, flag, second;
  } cases[] = {{11, 1, 1}, {10, 0, 1}, {1, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = WrittenFile();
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
  EXPECT_EQ(f[79 + 12], 1);            // TK[1]
  EXPECT_EQ(IntAt(f, 79 + 14), -3);    // XX[2] truncated toward zero
  EXPECT_EQ(IntAt(f, 1297), 40);       // XTd[1]
  EXPECT_EQ(IntAt(f, 2830), 7);        // THROT[1]
  EXPECT_EQ(f[2830 + 6], 50);          // WATER[1]
  EXPECT_EQ(IntAt(f, 2830 + 12), -1);  // EW[1]
  EXPECT_EQ(f[2894], 77);              // YSMX[1]
  EXPECT_EQ(f[3132], 1);               // LL
  EXPECT_EQ(IntAt(f, 3134), 1234);     // XM
  EXPECT_EQ(IntAt(f, 3146), 180);      // RTT[2]
}

TEST(PrefsFile, SchedTruncatesTowardZero) {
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
  EXPECT_EQ(g.ONTR[5], 1);
  EXPECT_EQ(g.BRAK[5], 1);
  EXPECT_EQ(g.MW[5], 8000.0f);
  EXPECT_EQ(g.EW[5], -1);
}

TEST(PrefsFile, SavedGameWithViewBelowOneStartsNewGame) {
  std::vector<std::uint8_t> file = WrittenFile();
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
// file is not touched.
TEST(PrefsFile, DamagedFilesAreNotLoadedAndNotChanged) {
  struct Case {
    const char* what;
    std::size_t size;  // cut the file here (0: keep it whole)
    std::size_t off;   // then set this byte...
    int value;         // ...to this value (off 0: none)
    bool settingsLoaded, gameLoaded;
  } cases[] = {
      {"settings cut short", 40, 0, 0, false, false},
      {"header only", 8, 0, 0, false, false},
      {"saved game cut short", 2000, 0, 0, true, false},
      {"station out of range", 0, 30, 9, false, true},
      {"car count beyond the slots", 0, 34, 200, false, true},
      {"zoom out of range", 0, 17, 0, false, true},
      {"track number beyond the table", 0, 79 + 12, 9, true, false},
      {"coupled car beyond the slots", 0, 1297 + 16, 74, true, false},
      {"driven engine beyond the engines", 0, 3132, 7, true, false},
      {"train beyond the trains", 0, 3133, 5, true, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = WrittenFile();
    if (c.size) file.resize(c.size);
    if (c.off) file[c.off] = static_cast<std::uint8_t>(c.value);
    Harness h;
    h.files.createDir(kFolder, true);
    h.files.files[kFile] = file;
    StartUp(h);
    EXPECT_EQ(h.g.GW, c.settingsLoaded ? 1280 : 0) << c.what;
    EXPECT_EQ(h.g.XX[1], c.gameLoaded ? 1234.0f : 0.0f) << c.what;
    if (!c.gameLoaded) {
      EXPECT_EQ(h.g.INITL, 1) << c.what;
    }
    EXPECT_EQ(h.files.files.at(kFile), file) << c.what;
  }
}

TEST(PrefsFile, SaveOnQuitRestoresTheRecordedFrame) {
  Harness h;
  SetPathes(h.g);
  InitLKprefs(h.g);
  Game& g = h.g;
  g.HISTORY = 200;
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
  g.XX[3] = 9999;
  g.LL = 1;
  WritLKdatas(g);
  EXPECT_EQ(g.XX[3], 5000.5f);
  EXPECT_EQ(g.RT[3], -4.0f);
  EXPECT_EQ(g.TK[3], 2);
  EXPECT_EQ(g.ONTR[3], 1);
  EXPECT_EQ(g.ONTR[4], 0);  // nothing recorded: no track, off the rails
  EXPECT_EQ(g.TRAIN[3], 1);
  EXPECT_EQ(g.XM, 4990.0f);
  const auto& f = h.files.files.at(kFile);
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
  EXPECT_EQ(IntAt(f, 79), 1234);
  EXPECT_EQ(IntAt(f, 3134), 1234);
}
