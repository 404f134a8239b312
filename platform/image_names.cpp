// Loads by catalogue name: the embedded registry supplies the bytes.
#include "platform/files.h"
#include "platform/image.h"

namespace plat {

// Looks the name up in the embedded registry and decodes those bytes with flags; an unknown name
// gives null before any decoding is tried.
std::unique_ptr<Image> ImageLoader::loadImage(const std::string& name, int flags) const {
  const Embedded::Entry* e = files_.find(name);
  if (!e) return nullptr;
  return imageFromMemory(e->data, e->size, flags);
}

// Same lookup, with the cell layout passed on to animImageFromMemory unchanged.
std::unique_ptr<Image> ImageLoader::loadAnimImage(const std::string& name, int cellW, int cellH,
                                                  int firstCell, int cellCount, int flags) const {
  const Embedded::Entry* e = files_.find(name);
  if (!e) return nullptr;
  return animImageFromMemory(e->data, e->size, cellW, cellH, firstCell, cellCount, flags);
}

}  // namespace plat
