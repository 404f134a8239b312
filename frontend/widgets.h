#pragma once
// Gadget helpers shared by the front-end windows: a gadget with its font and colours in one call,
// and radio rows set from a value.
#include <string>

#include "platform/gui.h"

namespace fe {

struct Rgb {
  int r, g, b;
};

// Windows: a title bar, centred on the desktop.
constexpr unsigned kWindowStyle = plat::WindowStyle::TitleBar | plat::WindowStyle::Center;
// The window colour of the options, mode and screen windows; the yellow of their headings.
constexpr Rgb kBlueGrey{120, 160, 200};
constexpr Rgb kYellow{255, 255, 0};

inline plat::Gadget* Label(plat::Gui& gui, plat::Gadget* parent, const std::string& text, int x,
                           int y, int w, int h, unsigned style, float size, bool bold = true) {
  plat::Gadget* l = gui.createLabel(text, x, y, w, h, parent, style);
  gui.setGadgetFont(l, gui.lookupGuiFont(size, bold));
  return l;
}

inline plat::Gadget* Button(plat::Gui& gui, plat::Gadget* parent, const std::string& text, int x,
                            int y, int w, int h, plat::ButtonKind kind, float size,
                            bool bold = true) {
  plat::Gadget* b = gui.createButton(text, x, y, w, h, parent, kind);
  gui.setGadgetFont(b, gui.lookupGuiFont(size, bold));
  return b;
}

inline void Back(plat::Gui& gui, plat::Gadget* g, Rgb c) {
  gui.setGadgetColor(g, c.r, c.g, c.b);
}
inline void Text(plat::Gui& gui, plat::Gadget* g, Rgb c) {
  gui.setGadgetTextColor(g, c.r, c.g, c.b);
}

// Radios[first..last] indexed by the value they stand for: the one equal to `value` on, the
// others off (none on for a value outside the row).
template <class Row>
void SetRadios(plat::Gui& gui, const Row& radios, int first, int last, int value) {
  for (int n = first; n <= last; ++n) gui.setButtonState(radios[n], n == value);
}

}  // namespace fe
