#pragma once
// Telling a lack of memory apart where a library says only that it failed.

namespace plat {

// Whether memory is short now: not even 256 MB of address space to be had, under a quarter of
// what play takes beyond the title window with Mesa's software renderer. Takes none of it.
bool MemoryShort();

}  // namespace plat
