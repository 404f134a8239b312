/*
 * Probes by mapping, then unmapping, 256 MB of anonymous memory; a failed mapping means memory is
 * short.
 */
#include "platform/memory.h"

#include <sys/mman.h>

#include <cstddef>

namespace plat {

bool MemoryShort() {
  constexpr std::size_t kProbe = std::size_t{256} << 20;
  void* p = mmap(nullptr, kProbe, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return true;
  munmap(p, kProbe);
  return false;
}

}  // namespace plat
