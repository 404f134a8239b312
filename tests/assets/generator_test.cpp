// The artwork generator writes the same bytes every time, and the committed files are what it
// writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

#ifdef LK_ASSETGEN
#include <unistd.h>

namespace {

std::vector<char> Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The interface pictures are among them: the layout tests check what the generator lays out,
// which holds for the committed pictures only while they are what it writes.
const char* kFiles[] = {"Grafix/Triangle.png",
                        "Grafix/Stop.png",
                        "Grafix/DataBarX.png",
                        "Grafix/DataBarY.png",
                        "Grafix/DataBarZ.png",
                        "Grafix/HelpText5.png",
                        "Grafix/ControlsText.png",
                        "Grafix/LK4Help.jpg",
                        "Grafix/LOCO440H.png",
                        "Grafix/WheelPilot.png",
                        "Grafix/Smoke2aa.png",
                        "Grafix/CoalTend.png",
                        "Grafix/HeadLight.png",
                        "Grafix/Coupling.ogg",
                        "Grafix/BellDingDong.wav",
                        "desktop/icons/hicolor/48x48/apps/larkhaven.png",
                        "desktop/icons/hicolor/256x256/apps/larkhaven.png"};

}  // namespace
#endif

TEST(Generator, IsDeterministicAndMatchesTheCommittedFiles) {
#ifndef LK_ASSETGEN
  GTEST_SKIP() << "the generator is not built";
#else
  const fs::path base = fs::temp_directory_path() / ("lk_assetgen_" + std::to_string(::getpid()));
  std::vector<std::vector<char> > runs[2];
  for (int r = 0; r < 2; ++r) {
    const fs::path out = base / std::to_string(r);
    fs::create_directories(out);
    std::string cmd = std::string("\"") + LK_ASSETGEN + "\" \"" + out.string() + "\"";
    for (const char* f : kFiles) cmd += std::string(" ") + f;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char* f : kFiles) runs[r].push_back(Bytes(out / f));
  }
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    ASSERT_FALSE(runs[0][i].empty()) << kFiles[i];
    EXPECT_EQ(runs[0][i], runs[1][i]) << kFiles[i] << " differs between two runs";
    EXPECT_EQ(runs[0][i], Bytes(fs::path(LK_SOURCE_DIR) / kFiles[i]))
        << kFiles[i] << " is not what the generator writes now: run assetgen and commit it";
  }
  fs::remove_all(base);
#endif
}
