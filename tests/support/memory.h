#pragma once
// The process's memory that the system cannot reclaim but by swapping it out: anonymous and
// shared pages, resident or swapped, unlike the clean pages of files, which it drops and reads
// again as it needs. Read from the page tables (smaps_rollup), which are exact where the
// counters of /proc/self/status may lag by many pages on a machine of many cores.
#include <cstddef>
#include <cstdio>

// In bytes; 0 when it cannot be read.
inline std::size_t UnreclaimableBytes() {
  std::FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
  if (!f) return 0;
  std::size_t total = 0, kib = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "Anonymous: %zu", &kib) == 1 ||
        std::sscanf(line, "Pss_Shmem: %zu", &kib) == 1 || std::sscanf(line, "Swap: %zu", &kib) == 1)
      total += kib << 10;
  std::fclose(f);
  return total;
}
