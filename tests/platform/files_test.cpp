/*
 * Tests the platform file layer. ByteStream reads little-endian integers, bytes and lines from a
 * memory buffer. MemoryFiles holds folders and a current folder in memory, and its writes land at
 * close. Embedded is a registry of named byte blocks. DiskFiles works on a real temporary folder,
 * including how the preference folder is chosen from XDG_CONFIG_HOME, HOME or the user database.
 * Every read error checked here surfaces as plat::RuntimeError with one fixed message, and the
 * tests that change environment variables set them back before they end.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace {

using plat::ByteStream;
using plat::Stream;

ByteStream over(const std::vector<std::uint8_t>& v) {
  return ByteStream(v.data(), v.size());
}

// Expects `f` to throw the stream error with its exact text.
template <class F>
void expectReadError(F f) {
  // If f returns normally the test fails; any exception of another type passes through the catch.
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const plat::RuntimeError& e) {
    EXPECT_STREQ(e.what(), "Error reading from stream");
  }
}

TEST(Stream, IntegersAreLittleEndianAndSigned) {
  const std::vector<std::uint8_t> bytes = {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0x00, 0x00, 0x00, 0x80, 0xC8};
  ByteStream s = over(bytes);
  // Bytes 78 56 34 12 read low byte first give 0x12345678. FF FF FF FF is -1, 00 00 00 80 is
  // INT32_MIN, and the lone C8 reads unsigned as 200.
  EXPECT_EQ(s.readInt(), 0x12345678);
  EXPECT_EQ(s.readInt(), -1);
  EXPECT_EQ(s.readInt(), INT32_MIN);
  EXPECT_EQ(s.readByte(), 200);
  EXPECT_TRUE(s.eof());
}

TEST(Stream, ReadsPastTheEndThrowTheStreamError) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  ByteStream s = over(bytes);
  // Three bytes are one short of a four-byte int.
  expectReadError([&] { s.readInt(); });
  ByteStream t = over(bytes);
  t.seek(3);
  expectReadError([&] { t.readByte(); });
  // An empty null buffer fails on its first read as well.
  ByteStream e(nullptr, 0);
  expectReadError([&] { e.readByte(); });
}

TEST(Stream, LinesEndAtLineFeedNulOrTheEndAndDropCarriageReturns) {
  // The first line ends with CR LF, "ab\rc" loses its inner CR, a NUL ends "first", "\r\n\n"
  // yields "second" and then an empty line, and "last" runs to the end.
  const std::string text = std::string("[LKHV]\r\nab\rc\nfirst") + '\0' + "second\r\n\nlast";
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  ByteStream s = over(bytes);
  EXPECT_EQ(s.readLine(), "[LKHV]");
  // Six characters plus the CR and LF that ended them put the position at 8.
  EXPECT_EQ(s.pos(), 8);
  EXPECT_EQ(s.readLine(), "abc");
  EXPECT_EQ(s.readLine(), "first");
  EXPECT_EQ(s.readLine(), "second");
  EXPECT_EQ(s.readLine(), "");
  EXPECT_EQ(s.readLine(), "last");
  EXPECT_TRUE(s.eof());
  EXPECT_EQ(s.readLine(), "");  // at the end: empty, no error
}

TEST(Stream, SeekIsAbsoluteAndEofFollowsThePosition) {
  const std::vector<std::uint8_t> bytes(80, 7);
  ByteStream s = over(bytes);
  EXPECT_FALSE(s.eof());
  EXPECT_EQ(s.seek(79), 79);
  EXPECT_FALSE(s.eof());
  EXPECT_EQ(s.readByte(), 7);
  EXPECT_TRUE(s.eof());
  EXPECT_EQ(s.seek(0), 0);
  // A seek past the end clamps to the size, 80, and ByteStream accepts no written bytes.
  EXPECT_EQ(s.seek(500), 80);  // clamped to the end
  EXPECT_EQ(s.write("x", 1), 0u);
}

TEST(Stream, WrittenIntsBytesAndLinesReadBack) {
  plat::MemoryFiles fs;
  {
    // The block ends the writer's life, and the stored bytes are checked only after it.
    auto w = fs.writeFile("/prefs");
    ASSERT_TRUE(w);
    w->writeLine("[LKHV]");
    w->writeInt(-2);
    w->writeInt(0x01020304);
    w->writeByte(300);  // the low 8 bits: 44
    w->writeByte(-1);
  }
  // writeLine appends CR LF (13, 10), -2 is FE FF FF FF, 0x01020304 is stored as 04 03 02 01, 300
  // keeps its low byte 300 - 256 = 44, and -1 becomes 255.
  const std::vector<std::uint8_t> want = {'[',  'L',  'K',  'H', 'V', ']', 13, 10, 0xFE,
                                          0xFF, 0xFF, 0xFF, 4,   3,   2,   1,  44, 255};
  EXPECT_EQ(fs.files["/prefs"], want);
  auto r = fs.readFile("/prefs");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->readLine(), "[LKHV]");
  EXPECT_EQ(r->readInt(), -2);
  EXPECT_EQ(r->readInt(), 0x01020304);
  EXPECT_EQ(r->readByte(), 44);
  EXPECT_EQ(r->readByte(), 255);
  expectReadError([&] { r->readByte(); });
}

TEST(Embedded, FindsExactNamesAndKeepsTheFirstRegistration) {
  static const std::uint8_t first[] = {1, 2, 3}, second[] = {9};
  plat::Embedded e;
  e.registerEmbedded("Grafix/Bell.png", first, sizeof first);
  // A second registration under a taken name leaves the first data in place and the count at 1.
  e.registerEmbedded("Grafix/Bell.png", second, sizeof second);  // ignored
  EXPECT_EQ(e.count(), 1u);

  auto s = e.openEmbedded("Grafix/Bell.png");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size(), 3);
  EXPECT_EQ(s->readByte(), 1);
  // Lookups match the whole name with case: a different case, a shortened name or a missing folder
  // prefix all miss.
  for (const char* miss : {"Grafix/bell.png", "grafix/Bell.png", "Grafix/Bell.pn", "Bell.png"}) {
    EXPECT_EQ(e.openEmbedded(miss), nullptr) << miss;
    EXPECT_EQ(e.find(miss), nullptr) << miss;
  }
}

TEST(MemoryFiles, FoldersFilesAndTheCurrentFolder) {
  plat::MemoryFiles fs;
  EXPECT_EQ(fs.writeFile("/a/b/file"), nullptr);  // no folder to hold it
  EXPECT_FALSE(fs.createDir("/a/b", false));      // parent missing
  // The recursive create accepts a trailing slash and makes both levels.
  EXPECT_TRUE(fs.createDir("/a/b/", true));
  EXPECT_TRUE(fs.folderExists("/a"));
  EXPECT_TRUE(fs.folderExists("/a/b"));
  EXPECT_FALSE(fs.changeDir("/nowhere"));
  EXPECT_TRUE(fs.changeDir("/a/b"));
  EXPECT_EQ(fs.absolute("x"), "/a/b/x");
  // From /a/b, ".." climbs to /a, "." drops out and the trailing slash is removed.
  EXPECT_EQ(fs.absolute("../c/./d/"), "/a/c/d");

  // The relative name resolves under the current folder /a/b.
  EXPECT_EQ(fs.readFile("LK4prefsD"), nullptr);
  EXPECT_TRUE(fs.createFile("LK4prefsD"));
  auto empty = fs.readFile("/a/b/LK4prefsD");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->eof());
  EXPECT_EQ(empty->readLine(), "");

  auto w = fs.writeFile("LK4prefsD");
  w->writeByte(5);
  // createFile made an empty entry, and the written byte waits there until close.
  EXPECT_TRUE(fs.files.at("/a/b/LK4prefsD").empty());  // lands at close
  w->close();
  EXPECT_EQ(fs.files.at("/a/b/LK4prefsD"), std::vector<std::uint8_t>{5});
  // A folder can't be made where a file already stands.
  EXPECT_FALSE(fs.createDir("/a/b/LK4prefsD", true));  // a file stands there
  EXPECT_EQ(fs.preferenceFolder("Quillfen"), "/home/player/.config/Quillfen/");
}

// The real file system, in a fresh temporary folder.
class DiskFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so tmpl then holds the new folder's name.
    char tmpl[] = "/tmp/lk_files_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  // Removes the temporary folder and everything the test wrote into it.
  void TearDown() override { std::filesystem::remove_all(root); }
  std::string root;
};

TEST_F(DiskFilesTest, FolderOperationsAndRelativePaths) {
  plat::DiskFiles fs;
  const std::string prefs = root + "/Shared/Preferences/Quillfen/";
  EXPECT_FALSE(fs.folderExists(prefs));
  EXPECT_TRUE(fs.createDir(prefs, true));
  EXPECT_TRUE(fs.folderExists(prefs));
  EXPECT_TRUE(fs.createDir(prefs, true));  // already there
  EXPECT_FALSE(fs.createDir(root + "/x/y", false));
  EXPECT_FALSE(fs.changeDir(root + "/missing"));
  ASSERT_TRUE(fs.changeDir(prefs));

  EXPECT_EQ(fs.readFile("LK4prefsD"), nullptr);
  EXPECT_TRUE(fs.createFile("LK4prefsD"));
  struct stat st;
  ASSERT_EQ(::stat((prefs + "LK4prefsD").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);

  {
    auto w = fs.writeFile("LK4prefsD");
    ASSERT_TRUE(w);
    w->writeLine("[LKHV]");
    w->writeInt(-7);
    // The position is 6 characters, plus CR LF, plus a four-byte int: 12.
    EXPECT_EQ(w->pos(), 12);
  }
  auto r = fs.readFile("LK4prefsD");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->size(), 12);
  EXPECT_EQ(r->readLine(), "[LKHV]");
  EXPECT_EQ(r->readInt(), -7);
  EXPECT_TRUE(r->eof());
  expectReadError([&] { r->readByte(); });
  // Offset 6 is the CR right after "[LKHV]".
  EXPECT_EQ(r->seek(6), 6);
  EXPECT_EQ(r->readByte(), 13);

  // Rewriting truncates.
  fs.writeFile("LK4prefsD")->writeByte(1);
  // The writer made on the line before is destroyed at the end of that statement, so the file now
  // holds only its one byte.
  EXPECT_EQ(fs.readFile(prefs + "LK4prefsD")->size(), 1);

  // A relative folder resolves against the current one; a folder is not a readable file.
  EXPECT_TRUE(fs.createDir("sub", true));
  EXPECT_TRUE(std::filesystem::is_directory(prefs + "sub"));
  EXPECT_EQ(fs.readFile("sub"), nullptr);
  EXPECT_TRUE(fs.changeDir("sub"));
  // resolve joins the current folder, now prefs + "sub", with the name.
  EXPECT_EQ(fs.resolve("f"), prefs + "sub/f");
}

TEST_F(DiskFilesTest, PreferenceFolderFollowsXdgConfigHomeThenHome) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copies are taken because a later setenv may overwrite the strings getenv returned.
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  plat::DiskFiles fs;
  setenv("XDG_CONFIG_HOME", (root + "/cfg").c_str(), 1);
  EXPECT_EQ(fs.preferenceFolder("Quillfen"), root + "/cfg/Quillfen/");
  // An empty XDG_CONFIG_HOME counts as absent, so HOME/.config is used.
  setenv("XDG_CONFIG_HOME", "", 1);
  setenv("HOME", (root + "/home").c_str(), 1);
  EXPECT_EQ(fs.preferenceFolder("Quillfen"), root + "/home/.config/Quillfen/");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  const std::string fromPasswd = fs.preferenceFolder("Quillfen");
  // 18 is the length of "/.config/Quillfen/"; the user database's home varies, so only the suffix
  // and the leading slash are checked.
  EXPECT_EQ(fromPasswd.substr(fromPasswd.size() - 18), "/.config/Quillfen/");
  EXPECT_EQ(fromPasswd[0], '/');

  if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

// The environment as a test set it, put back as it was when the test ends.
class Environment {
 public:
  // Each saved name gets its recorded value back, or is unset if it had none.
  ~Environment() {
    for (const auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  // Null unsets.
  void set(const std::string& name, const char* value) {
    // Only the first set of a name records its value, so later sets keep the original for the
    // destructor.
    if (!saved_.count(name)) {
      const char* was = std::getenv(name.c_str());
      saved_[name] = was ? std::optional<std::string>(was) : std::nullopt;
    }
    value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
  }

 private:
  // Name to original value; nullopt means the variable was unset.
  std::map<std::string, std::optional<std::string>> saved_;
};

// A home that is not an absolute path names no folder of ours, as a relative configuration home
// does not: the folder would land under whatever folder the game was started from. The user
// database stands in only for a home that is not set at all.
TEST_F(DiskFilesTest, APreferenceFolderIsOnlyEverAnAbsolutePath) {
  const std::string cfg = root + "/cfg", home = root + "/home";
  // Doubled trailing slashes still give cfg + "/Quillfen/".
  const std::string cfgSlashes = cfg + "//";
  const char* unset = nullptr;
  // Marks cases whose folder comes from the user database and can only be checked by its shape.
  const std::string passwd = "(the user database's home)";
  struct Case {
    const char* xdg;
    const char* home;
    std::string folder;  // "" for none
    std::string reason;  // part of the reason when there is none
  } cases[] = {
      {cfg.c_str(), home.c_str(), cfg + "/Quillfen/", ""},
      {cfgSlashes.c_str(), "relhome", cfg + "/Quillfen/", ""},
      {"", home.c_str(), home + "/.config/Quillfen/", ""},
      {"cfg", home.c_str(), home + "/.config/Quillfen/", ""},
      {unset, home.c_str(), home + "/.config/Quillfen/", ""},
      {unset, "relhome", "",
       "HOME gives the home folder \"relhome\", which is not an absolute path"},
      {"cfg", "relhome", "", "\"relhome\""},
      {unset, ".", "", "\".\", which is not an absolute path"},
      {"", "../x", "", "\"../x\", which is not an absolute path"},
      {unset, "", passwd, ""},
      {unset, unset, passwd, ""},
  };
  // A relative XDG_CONFIG_HOME is passed over for HOME; a relative HOME yields no folder and an
  // error; an empty HOME counts as unset and falls back to the user database.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("XDG_CONFIG_HOME ") + (c.xdg ? c.xdg : "unset") + ", HOME " +
                 (c.home ? c.home : "unset"));
    // A fresh Environment per case puts both variables back before the next case.
    Environment env;
    env.set("XDG_CONFIG_HOME", c.xdg);
    env.set("HOME", c.home);
    plat::DiskFiles fs;
    const std::string got = fs.preferenceFolder("Quillfen");
    if (c.folder == passwd) {
      ASSERT_GE(got.size(), 18u);
      EXPECT_EQ(got[0], '/');
      EXPECT_EQ(got.substr(got.size() - 18), "/.config/Quillfen/");
    } else {
      EXPECT_EQ(got, c.folder);
    }
    // With no folder, the last error's reason must contain the expected text.
    if (c.folder.empty()) {
      EXPECT_NE(fs.lastError().reason.find(c.reason), std::string::npos) << fs.lastError().reason;
    }
  }
}

}  // namespace
