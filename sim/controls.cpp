// The keyboard and mouse during play: driving commands for the driven locomotive, view commands,
// switches, turntables, the day clock, help, the emergency top-up, the restore after a crash and
// the way back to the title window.
#include <algorithm>
#include <cstdlib>

#include "assets/assets.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/maths.h"
#include "platform/mixer.h"
#include "sim/sim.h"

namespace {

using plat::Input;
namespace VK = plat::VK;

bool Shift(const Input& in) {
  return in.keyDown(VK::LShift) || in.keyDown(VK::RShift);
}

// The robot key: hands the driven engine to the robot driver or takes it back.
void RobotKey(Game& g, const Input& in) {
  const int ll = g.LL;
  if (g.ROBO[ll] == 1) g.THROT[ll] = 5 * Sgn(Trunc(g.XTd[ll]));
  g.ROBO[ll] = g.ROBO[ll] == 0;
  // A dispatcher train carrying lettered cars cannot be handed to the robot.
  if (g.MODE == 2)
    for (int c = 10; c <= 73; ++c)
      if (g.DSP[c] != 0 && g.TRAIN[c] == g.TRAIN[ll]) {
        g.ROBO[ll] = 0;
        break;
      }
  if (g.ROBO[ll] == 1) {
    if (Trunc(g.XTd[ll]) == 0) {
      g.THROT[ll] = 10 * Sgn(g.EW[ll]);
      if (Shift(in)) g.THROT[ll] = -g.THROT[ll];
    } else {
      g.THROT[ll] = 5 * static_cast<int>(Sgn(g.XTd[ll]));
    }
    g.BRAKE[ll] = 0;
  }
}

// One degree every second frame toward the next aligned road; a half turn flips the bridge.
void TurnTables(Game& g) {
  for (int t = 1; t <= 2; ++t) {
    if (g.TTDIR[t] == 0 || g.EVEN != 1) continue;
    g.RTT[t] += g.TTDIR[t];
    if (std::abs(g.RTT[t]) == 90) {
      g.CHDR[t] = 1;
      g.RTT[t] -= 180 * Sgn(g.RTT[t]);
    }
    if (g.RTT[t] == 0 || g.RTT[t] == 18 || g.RTT[t] == -18) g.TTDIR[t] = 0;
  }
}

}  // namespace

void Escape(Game& g) {
  if (g.CRASH != 0) {
    g.CRASH = 0;
    for (int k = 1; k <= 4; ++k) g.NSM[k] = 0;
    g.HISTCNT = 0;
  }
  if (LeaveFinishedGame(g)) {
    for (int k = 1; k <= 4; ++k) g.NSM[k] = 0;
    g.HISTCNT = 0;
  }
  g.SHOHLP = 0;
  g.PAUSE = 0;
  for (int c = 1; c <= 11; ++c) g.sys.mixer->pauseChannel(g.A->Chan[c]);
  g.sys.gfx->endGraphics();
  g.sys.input->showMouse();
  g.leavePlay = true;
}

void Controls(Game& g) {
  Input& in = *g.sys.input;
  const auto wait = [&g] { return g.KEYDLY == 0; };

  // Mouse: y motion is asked only without x motion, the button only without motion.
  if (in.mouseXSpeed() != 0 || in.mouseYSpeed() != 0 || in.mouseDown(1)) {
    g.ShowCurs = 60;
    MouseCouple(g);
  }

  // Throttle and brake; the express engine (4) is never driven by hand.
  if (g.LL < 4) {
    int& throt = g.THROT[g.LL];
    if (in.keyHit(VK::Right) && wait()) {
      if (throt < 10) ++throt;
      if (g.BKTH) g.BRAKE[g.LL] = 0;
      g.KEYDLY = 12;
    } else if (in.keyDown(VK::Right) && wait()) {
      if (throt < 10) ++throt;
      g.KEYDLY = 8;
    }
    if (in.keyHit(VK::Left) && wait()) {
      if (throt > -10) --throt;
      if (g.BKTH) g.BRAKE[g.LL] = 0;
      g.KEYDLY = 12;
    } else if (in.keyDown(VK::Left) && wait()) {
      if (throt > -10) --throt;
      g.KEYDLY = 8;
    }
    if (in.keyDown(VK::Right) && in.keyDown(VK::Left)) {
      throt = 0;
      g.KEYDLY = 6;
    }
    if (in.keyHit(VK::Space) && wait()) {
      g.BRAKE[g.LL] = g.BRAKE[g.LL] == 0;
      if (g.BKTH && g.BRAKE[g.LL]) throt = 0;
      if (g.ROBO[g.LL] == 1 && g.MODE != 3) g.ROBO[g.LL] = 0;
      g.KEYDLY = 12;
    }
  }

  if (in.keyHit(VK::Up) && wait()) {
    g.SWUP = 1;
    g.SWDN = 0;
    g.KEYDLY = 2;
  }
  if (in.keyHit(VK::Down) && wait()) {
    g.SWDN = 1;
    g.SWUP = 0;
    g.KEYDLY = 2;
  }
  if (in.keyHit(VK::PageUp)) {
    g.ZOOM = static_cast<byte>(std::clamp(g.ZOOM - 1, 1, 4));
    GainAdjust(g);
  }
  if (in.keyHit(VK::PageDown)) {
    g.ZOOM = static_cast<byte>(std::min(g.ZOOM + 1, 4));
    GainAdjust(g);
  }
  if (in.keyHit(VK::T) && g.CRASH == 0 && wait()) {
    const float view = g.XM + g.XOT;
    const int dir = Shift(in) ? -1 : 1;
    if (g.NOTT[1] == 0 && view < 3510) g.TTDIR[1] = dir;
    if (g.NOTT[2] == 0 && view > 27220) g.TTDIR[2] = dir;
    g.KEYDLY = 12;
  }

  TurnTables(g);

  if (in.keyHit(VK::R) && g.MODE != 3 && wait()) {
    RobotKey(g, in);
    g.KEYDLY = 20;
  }
  if (in.keyHit(VK::A) && wait()) {
    g.AUTO = g.AUTO == 0;
    g.KEYDLY = 8;
  }
  if (in.keyHit(VK::S) && wait()) {
    g.SANDON[g.LL] = g.SANDON[g.LL] == 0;
    for (int k = 1; k <= 4; ++k)
      if (g.TRAIN[k] == g.TRAIN[g.LL]) g.SANDON[k] = g.SANDON[g.LL];
    g.KEYDLY = 4;
  }
  if (in.keyHit(VK::B) && wait()) {
    g.BELLON = g.BELLON == 0;
    g.KEYDLY = 4;
  }
  if (in.keyDown(VK::W) && g.CRASH == 0)
    g.WHISTL[g.LL] = static_cast<byte>(std::min(255, g.WHISTL[g.LL] + 12));
  if (in.keyHit(VK::P) && g.ROBO[g.LL] == 0 && wait()) {
    const int step = Shift(in) ? -10 : 10;
    g.PS[g.LL] = std::clamp(g.PS[g.LL] + step, 70, 150);
    g.KEYDLY = 4;
  }
  if (in.keyHit(VK::Tab) && g.CRASH == 0 && wait()) {
    const int n = g.XX[4] >= 5 ? 4 : 3;  // the express joins the cycle while on the layout
    int ll = g.LL + (Shift(in) ? -1 : 1);
    if (ll > n) ll = 1;
    if (ll < 1) ll = n;
    g.LL = static_cast<byte>(ll);
    g.SWTRN = 2;
    g.XdirtL = 0;
    g.XdirtR = 0;
    g.XOT = 0;
    g.KEYDLY = 12;
  }
  if (in.keyDown(VK::C) && g.MODE == 1 && g.DAYNIT == 1 && wait()) {
    g.CLOK += 15;
    if (g.CLOK >= 360) g.CLOK = 0;
    g.KEYDLY = 16;
  }
  if (in.keyHit(VK::F) && Trunc(g.XTd[g.LL]) == 0 && g.POWER[g.LL] == 0 && wait()) {
    const int ll = g.LL;
    g.WATER[ll] = static_cast<byte>(std::min(100, g.WATER[ll] + 20));
    g.COALS[ll] = static_cast<byte>(std::min(100, g.COALS[ll] + 20));
    g.SANDS[ll] = static_cast<byte>(std::min(100, g.SANDS[ll] + 20));
    g.MW[ll + 4] = static_cast<float>(160 * g.WATER[ll]);
    g.MC[ll + 4] = static_cast<float>(40 * g.COALS[ll]);
    if (g.MODE == 2 || g.MODE == 3) g.SCORE -= 20;
    g.KEYDLY = 20;
  }
  if (in.keyHit(VK::L) && wait()) {
    g.LAMPON = g.LAMPON == 0;
    g.KEYDLY = 12;
  }
  if ((in.keyHit(VK::H) || in.keyHit(VK::F1)) && wait()) {
    g.SHOHLP = g.SHOHLP == 0;
    g.KEYDLY = 12;
  }
  if (g.CRASH != 0 && in.keyHit(VK::Enter) && g.RWND == 0 && wait()) {
    g.REST = 1;
    if (g.MODE == 2 || g.MODE == 3) g.SCORE -= 40;
    g.KEYDLY = 12;
  }
  if (in.keyHit(VK::Escape) && wait() && g.TTDIR[1] == 0 && g.TTDIR[2] == 0) {
    Escape(g);
    return;  // nothing more of this frame runs
  }

  // Multiple-unit working: while the key counter runs, the engines of the driven train follow it.
  if (g.KEYDLY != 0)
    for (int k = 1; k <= 4; ++k)
      if (g.TRAIN[k] == g.TRAIN[g.LL]) {
        g.BRAKE[k] = g.BRAKE[g.LL];
        g.THROT[k] = g.THROT[g.LL];
        g.ROBO[k] = g.ROBO[g.LL];
      }

  if (g.KEYDLY != 0) --g.KEYDLY;
  if (g.ShowCurs != 0) --g.ShowCurs;
  g.NOTT[1] = 0;
  g.NOTT[2] = 0;
}
