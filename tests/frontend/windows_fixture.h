#pragma once
// A game wired to the scripted GUI, with stand-ins for the four window pictures and the
// preference folder made as at start-up. `Run` plays the script through one window function and
// tells whether it returned a screen or ended the program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "platform/scripted_gui.h"
#include "tests/support/harness.h"
#include "tests/support/window_pictures.h"

namespace fronttest {

using Node = plat::ScriptedGui::Node;

inline const std::string kPrefsPath = "/home/player/.config/Quillfen/LK4prefsD";

struct Outcome {
  bool ended = false;  // the program ended through Finish
  int status = -1;
  Screen next = Screen::Title;
};

struct Front : Harness {
  plat::ScriptedGui gui;

  Front() {
    g.sys.gui = &gui;
    RegisterWindowPictures(embedded);
    SetPathes(g);
    InitLKprefs(g);
  }

  Outcome Run(Screen (*window)(Game&)) {
    Outcome o;
    try {
      o.next = window(g);
    } catch (const ExitRequest& e) {
      o.ended = true;
      o.status = e.status;
    }
    return o;
  }

  // The preference file as it is now (empty when never written).
  const std::vector<std::uint8_t>& File() { return files.files[kPrefsPath]; }

  // A gadget of the front window (or the last one) that must exist.
  Node* At(const std::string& text, int nth = 0) {
    Node* n = gui.find(text, nth);
    if (!n) ADD_FAILURE() << "no gadget '" << text << "'";
    static Node none;
    return n ? n : &none;
  }
  bool On(const std::string& text, int nth = 0) { return At(text, nth)->on; }
};

// Every window made by the run is gone again.
inline void ExpectAllFreed(const plat::ScriptedGui& gui) {
  for (const Node* w : gui.openWindows()) ADD_FAILURE() << "still open: '" << w->text << "'";
}

}  // namespace fronttest
