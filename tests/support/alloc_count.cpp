// The program's operator new and delete, counting every allocation.
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> gAllocations{0};
std::vector<int> gKept;  // outlives the check, so the compiler cannot drop its allocation
}  // namespace

long AllocationCount() {
  return gAllocations.load();
}

// The replacements below pair malloc with free on purpose; GCC cannot see that they are the
// program's only new and delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every form that meets the same deletes is replaced: the library's temporary buffers (as in
// stable_sort) take the nothrow one, and a sanitizer's own would not pair with free.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++gAllocations;
  return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n) {
  if (void* p = ::operator new(n, std::nothrow)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
  return ::operator new(n, t);
}
void* operator new[](std::size_t n) {
  return ::operator new(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

// Without this, a program that lost the replacements would pass every "allocates nothing" check.
TEST(AllocationCount, CountsEveryNew) {
  const long before = AllocationCount();
  void* p = ::operator new(24);
  EXPECT_EQ(AllocationCount() - before, 1);
  ::operator delete(p);
  gKept = std::vector<int>(100, 7);  // the standard containers allocate through it too
  EXPECT_EQ(AllocationCount() - before, 2);
  int* one = new (std::nothrow) int(1);
  int* three = new int[3];
  EXPECT_EQ(AllocationCount() - before, 4);
  delete one;
  delete[] three;
}
