#pragma once
// The game's own embedded files, registered once for the whole test program, and its pictures
// decoded straight from them.
#include "assets/catalogue.h"
#include "platform/files.h"
#include "platform/image.h"

inline const plat::Embedded& EmbeddedArt() {
  static const plat::Embedded files = [] {
    plat::Embedded f;
    RegisterEmbeddedAssets(f);
    return f;
  }();
  return files;
}

// The embedded picture `name`, decoded; empty when it is missing or does not decode.
inline plat::Decoded DecodedArt(const char* name) {
  plat::Decoded d;
  if (const plat::Embedded::Entry* f = EmbeddedArt().find(name))
    plat::DecodePicture(f->data, f->size, d);
  return d;
}
