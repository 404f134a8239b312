#pragma once
// Plain grey stand-ins for the four front-end window pictures at the catalogue's sizes, which the
// windows check as they open. One bit a pixel, as the help page's would take a while to make in
// full colour; made once for the test program.
#include <cstdint>
#include <vector>

#include "assets/catalogue.h"
#include "platform/files.h"
#include "tests/platform_images/encode.h"

inline void RegisterWindowPictures(plat::Embedded& files) {
  static const char* const names[] = {"Grafix/LK4Title.png", "Grafix/LOCO440H.png",
                                      "Grafix/ControlsText.png", "Grafix/HelpText5.png"};
  static const std::vector<std::vector<std::uint8_t>> pngs = [] {
    std::vector<std::vector<std::uint8_t>> made;
    for (const char* name : names) {
      const AssetEntry* e = FindAsset(name);
      std::vector<std::uint8_t> px(static_cast<std::size_t>((e->width + 7) / 8 * e->height), 0);
      made.push_back(
          testpics::Png(e->width, e->height, PNG_COLOR_TYPE_PALETTE, 1, px, {{90, 90, 90}}));
    }
    return made;
  }();
  for (std::size_t i = 0; i < pngs.size(); ++i)
    files.registerEmbedded(names[i], pngs[i].data(), pngs[i].size());
}
