// libFuzzer: any bytes in place of the preference file (the checks are in prefs_round_trip.h).
#include <cstdio>
#include <cstdlib>

#include "fuzz/prefs_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = prefscheck::Check(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "prefs_fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
