#pragma once
// The process's memory that the system cannot reclaim but by swapping it out: anonymous and
// shared pages (RssAnon + RssShmem), unlike the clean pages of files, which it drops and reads
// again as it needs.
#include <cstddef>
#include <cstdio>

// In bytes; 0 when it cannot be read.
inline std::size_t UnreclaimableBytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  std::size_t total = 0, kib = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "RssAnon: %zu", &kib) == 1 ||
        std::sscanf(line, "RssShmem: %zu", &kib) == 1)
      total += kib << 10;
  std::fclose(f);
  return total;
}
