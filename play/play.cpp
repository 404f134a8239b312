// The door into play, the frame loop with its help overlay, and the end of the program.
#include "play/play.h"

#include "assets/assets.h"
#include "assets/load_assets.h"
#include "draw/draw.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/maths.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/termination.h"
#include "sim/sim.h"

Screen FullScreen(Game& g, void (*afterFrame)(const Game&)) {
  if (StartPlay(g)) return LOOP(g, afterFrame);
  Escape(g);
  return Screen::Terminate;
}

bool StartPlay(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  plat::Input& in = *g.sys.input;
  // Heard between the steps of opening play and inside the long ones, not only by the frames.
  const auto endAsked = [&in] { return in.endRequested() || plat::TerminationRequested(); };
  AwaitPictures(*g.A);  // decoding since start-up
  if (endAsked()) return false;

  // The OpenGL renderer is the only driver, so there is none to select.
  g.leavePlay = false;
  g.GWH = g.GW / 2;
  g.GHH = g.GH / 2;
  gfx.graphics(g.GW, g.GH, g.GD, gfx.desktopHertz());
  gfx.setOrigin(static_cast<float>(g.GWH), static_cast<float>(g.GHH));
  gfx.setScale(1, 1);
  gfx.setBlend(plat::Blend::Alpha);
  gfx.setAlpha(0.925f);
  gfx.setClsColor(0, 0, 0);
  g.sys.rng->seedRnd(g.sys.clock->milliSecs());
  in.moveMouse(g.GWH, g.GHH);
  in.hideMouse();
  GainAdjust(g);
  if (g.INITL) Weather(g);
  gfx.cls();

  // The first play of the run builds what lasts for the whole run.
  if (g.START) {
    MapsTrack(g);
    Launcher(g);
    gfx.cls();
    PlaceSignals(g);
    DrawSprites(g);
    if (endAsked()) return false;
  }

  // Also for a saved game, whose zones came from the preference file.
  WeatherCells(g);

  if (g.INITL) {
    g.SCORE = 0;
    g.SCHED = 9.0f;
    Variables(g);
    g.INITL = 0;
  }
  // The first frame's sky, rain sound and grip take the weather of the game as it is now, new or
  // continued (the options may have turned the weather off since), not the last frame's.
  WeatherAtEngines(g);
  g.START = 0;
  gfx.setClsColor(160, 160, 255);
  g.RWNDCNT = 62;
  g.COUPLE = 4;
  g.SWTRN = 6;
  Trains(g);
  // The sprites drawn above included: no frame waits for a picture.
  return PreparePictures(*g.A, gfx, endAsked);
}

Screen LOOP(Game& g, void (*afterFrame)(const Game&)) {
  while (Frame(g))
    if (afterFrame) afterFrame(g);
  return g.sys.input->endRequested() ? Screen::Terminate : Screen::Title;
}

bool Frame(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  // The window manager's close request and the termination signals end the run from play too:
  // play is left as by Escape, and the front end ends the run.
  if (g.sys.input->endRequested()) {
    Escape(g);
    return false;
  }
  if (g.SHOHLP == 0) {
    if (g.RWND == 0) {
      Controls(g);
      if (g.leavePlay) return false;
      Dynamics(g);
      Couplers(g);
      Offsets(g);
    } else {
      Recover(g);
    }
    gfx.cls();
    DRAWTop(g);
    DRAWBot(g);
    DRAWMid(g);
  } else {
    HelpPause(g);
  }
  gfx.flip(plat::FlipSync::VBlank);
  g.sys.clock->delay(1);
  return true;
}

void HelpPause(Game& g) {
  plat::Graphics& gfx = *g.sys.gfx;
  plat::Input& in = *g.sys.input;

  gfx.setViewport(0, 0, g.GW, g.GH);
  gfx.setOrigin(0, 0);
  gfx.setBlend(plat::Blend::Solid);
  gfx.setColor(208, 208, 208);
  gfx.setLineWidth(7);
  gfx.centreScreenFocus();
  gfx.setZoom(static_cast<float>(g.GW * 0.75 / 1024));
  gfx.setScale(1, 1);
  gfx.cls();
  gfx.drawImage(g.A->HelpPict, 0, 0);

  // A bar under the H of the help caption, blinking with a period of 72 frames.
  gfx.setBlend(plat::Blend::Alpha);
  gfx.setAlpha(static_cast<float>(SinD(5.0 * g.HLPCNT)));
  gfx.setColor(255, 255, 255);
  gfx.drawLine(198, 317.5f, 218, 317.5f);
  // The top view draws its map in mask blend at the alpha a play frame starts with; the bar's
  // alpha, zero for half its period, would blank the map on the frame after help closes.
  gfx.setAlpha(0.925f);
  ++g.HLPCNT;

  for (int c = 1; c <= 11; ++c) g.sys.mixer->pauseChannel(g.A->Chan[c]);
  // The first key hit closes help; a later key's hit stays for the next test of that key.
  if (in.keyHit(plat::VK::H) || in.keyHit(plat::VK::F1) || in.keyHit(plat::VK::Escape))
    g.SHOHLP = 0;
  g.sys.clock->delay(12);
}

void Finish(Game& g, int status) {
  // The run's end is settled here: whatever comes while the process unwinds and exits, the guard
  // only ends it with this status.
  plat::MarkRunEnding(status);
  for (int c = 1; c <= 11; ++c) g.sys.mixer->stopChannel(g.A->Chan[c]);
  g.sys.input->showMouse();
  throw ExitRequest{status};
}
