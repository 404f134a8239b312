/*
 * Turns embedded catalogue pictures into panel pixmaps, and caches the GUI fonts.
 */
#include "platform/gui.h"

#include "platform/files.h"
#include "platform/image.h"

namespace plat {

std::unique_ptr<Pixmap> loadPixmap(const Embedded& files, const std::string& name) {
  const Embedded::Entry* e = files.find(name);
  if (!e) return nullptr;
  Decoded d;
  if (!DecodePicture(e->data, e->size, d)) return nullptr;
  auto p = std::make_unique<Pixmap>();
  p->width = d.width;
  p->height = d.height;
  p->rgba = std::move(d.rgba);
  return p;
}

const GuiFont* Gui::lookupGuiFont(float size, bool bold) {
  for (const GuiFont& f : fonts_)
    if (f.size == size && f.bold == bold) return &f;
  // A list keeps the addresses of earlier fonts valid when this appends, so every pointer handed
  // out stays usable while the Gui lives.
  fonts_.push_back(GuiFont{size, bold});
  return &fonts_.back();
}

}  // namespace plat
