#pragma once
// Counts every operator new of the program. Only the programs that check a path allocates nothing
// link the counting replacements (tests/support/alloc_count.cpp); see CMakeLists.txt.

// Allocations made through operator new since the program started.
long AllocationCount();
