// The inputs the preference-file fuzzer keeps (fuzz/): the seed files and the regression input of
// every fault found, run through the checks of the fuzz target in the normal build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/prefs_round_trip.h"

namespace fs = std::filesystem;

TEST(PrefsFuzzInputs, EveryKeptInputComesThroughReadingAndWriting) {
  int n = 0;
  for (const char* folder : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(LK_SOURCE_DIR) / "fuzz" / folder;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::ifstream in(e.path(), std::ios::binary);
      const prefscheck::Bytes bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
      testing::internal::CaptureStderr();  // what damaged files say is not the point here
      const std::string fault = prefscheck::Check(bytes.data(), bytes.size());
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(fault, "") << e.path().filename();
      ++n;
    }
  }
  EXPECT_GE(n, 20);
}
