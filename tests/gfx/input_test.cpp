// SDL events into the polled input: key numbers, repeats, the pointer through the letterbox.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>

#include "platform/sdl/gl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/termination.h"
#include "tests/support/forget_termination.h"

namespace {

using plat::VK::LShift;

// Each SDL keycode must give the key number the game polls; keypad enter shares 13 with return,
// and keys with no number, such as caps lock and keypad 5, give 0.
TEST(SDLKeys, TranslateToVirtualKeyNumbers) {
  const struct {
    SDL_Keycode sdl;
    int vk;
  } cases[] = {
      {SDLK_TAB, 9},      {SDLK_RETURN, 13},  {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27},
      {SDLK_SPACE, 32},   {SDLK_PAGEUP, 33},  {SDLK_PAGEDOWN, 34}, {SDLK_LEFT, 37},
      {SDLK_UP, 38},      {SDLK_RIGHT, 39},   {SDLK_DOWN, 40},     {SDLK_a, 65},
      {SDLK_b, 66},       {SDLK_c, 67},       {SDLK_f, 70},        {SDLK_h, 72},
      {SDLK_l, 76},       {SDLK_p, 80},       {SDLK_r, 82},        {SDLK_s, 83},
      {SDLK_t, 84},       {SDLK_w, 87},       {SDLK_z, 90},        {SDLK_F1, 112},
      {SDLK_LSHIFT, 160}, {SDLK_RSHIFT, 161}, {SDLK_0, 48},        {SDLK_F12, 123},
      {SDLK_CAPSLOCK, 0}, {SDLK_KP_5, 0},
  };
  // The keycode is streamed with each failure so a wrong entry names itself.
  for (const auto& c : cases) EXPECT_EQ(plat::VirtualKeyFromSDL(c.sdl), c.vk) << c.sdl;
}

// A real GL window of 512 x 256 with its input attached; the input gets events when it pumps and
// when the graphics flip.
class SDLInputTest : public ::testing::Test {
 protected:
  static constexpr int W = 512, H = 256;
  // Unpaced, so the flips in these tests never wait for the display rate.
  plat::GLGraphics gfx{{.pacing = false}};
  plat::SDLInput input{gfx};

  void SetUp() override {
    gfx.graphics(W, H, 24, 60);
    // Starts each test with an empty event queue, so only the events a test pushes reach the
    // input.
    input.pumpEvents();  // whatever opening the window queued
  }
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  // Zero-initialised, so the modifiers and window id of the event are 0 and only the type, keycode
  // and repeat flag are set.
  static SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  static SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  static SDL_Event button(Uint32 type, Uint8 b) {
    SDL_Event e{};
    e.type = type;
    e.button.button = b;
    return e;
  }
};

// Three downs of A, two of them repeats, still count one hit. Keypad enter pressed and let go in
// the same pump counts a hit but is no longer held.
TEST_F(SDLInputTest, FlipPumpsKeysWithRepeatsIgnored) {
  push(key(SDL_KEYDOWN, SDLK_a));
  push(key(SDL_KEYDOWN, SDLK_a, true));
  push(key(SDL_KEYDOWN, SDLK_a, true));
  push(key(SDL_KEYDOWN, SDLK_LSHIFT));
  push(key(SDL_KEYDOWN, SDLK_KP_ENTER));
  push(key(SDL_KEYUP, SDLK_KP_ENTER));
  gfx.flip(plat::FlipSync::VBlank);
  EXPECT_TRUE(input.keyDown(65));
  EXPECT_TRUE(input.keyDown(LShift));
  EXPECT_FALSE(input.keyDown(13));
  EXPECT_EQ(input.keyHit(65), 1);
  EXPECT_EQ(input.keyHit(13), 1);
  push(key(SDL_KEYUP, SDLK_a));
  gfx.flip(plat::FlipSync::VBlank);
  EXPECT_FALSE(input.keyDown(65));
  // No new press of A came after its hit was read, so the count is 0.
  EXPECT_EQ(input.keyHit(65), 0);
}

// A release sent while the graphics are closed never arrives, so opening again must let go of
// every held key and button, or they would stay down for good.
TEST_F(SDLInputTest, HeldKeysAreLetGoWhenGraphicsOpenAgainButHitsStay) {
  push(key(SDL_KEYDOWN, SDLK_ESCAPE));
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
  input.pumpEvents();
  EXPECT_TRUE(input.keyDown(27));
  EXPECT_TRUE(input.mouseDown(1));
  gfx.endGraphics();  // the release goes nowhere
  gfx.graphics(W, H, 24, 60);
  EXPECT_FALSE(input.keyDown(27));
  EXPECT_FALSE(input.mouseDown(1));
  EXPECT_EQ(input.keyHit(27), 1);
  // So the next press counts again.
  push(key(SDL_KEYDOWN, SDLK_ESCAPE));
  input.pumpEvents();
  // Because Escape was let go, this press counts as a new hit and is not taken for the old hold.
  EXPECT_EQ(input.keyHit(27), 1);
}

TEST_F(SDLInputTest, LosingFocusLetsGoOfHeldKeys) {
  push(key(SDL_KEYDOWN, SDLK_w));
  input.pumpEvents();
  EXPECT_TRUE(input.keyDown(87));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(e);
  input.pumpEvents();
  EXPECT_FALSE(input.keyDown(87));
}

// A key already down when focus returns is held but is no hit, so a press in another window does
// not act in the game.
TEST_F(SDLInputTest, KeysReportedHeldOnFocusGainAreNotHits) {
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(focus);
  push(key(SDL_KEYDOWN, SDLK_RETURN));  // held since it pressed a button elsewhere
  input.pumpEvents();
  EXPECT_TRUE(input.keyDown(13));
  EXPECT_EQ(input.keyHit(13), 0);
  // Once let go, a real press counts, also in the next pump after the focus gain.
  push(key(SDL_KEYUP, SDLK_RETURN));
  push(key(SDL_KEYDOWN, SDLK_RETURN));
  input.pumpEvents();
  EXPECT_EQ(input.keyHit(13), 1);
}

// The window manager's close request on the play window, SDL's quit and a termination signal each
// ask for the end of the run, and the request stays.
TEST_F(SDLInputTest, CloseRequestsAndTerminationSignalsAskForTheEnd) {
  // Ways 0 and 1 push a window close and SDL's quit; ways 2 and 3 raise SIGTERM and SIGINT. A
  // fresh input for each way keeps one way's request from hiding the next.
  for (int way = 0; way < 4; ++way) {
    plat::SDLInput fresh(gfx);
    SDL_Event e{};
    if (way == 0) {
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      push(e);
    } else if (way == 1) {
      e.type = SDL_QUIT;
      push(e);
    } else {
      // Installed before the raise; the default action for these signals would end the test
      // process.
      plat::CatchTermination();
      std::raise(way == 2 ? SIGTERM : SIGINT);
    }
    // Nothing is read until events are pumped; here the flip does the pumping.
    EXPECT_FALSE(fresh.endRequested()) << way;
    gfx.flip(plat::FlipSync::Paced);
    EXPECT_TRUE(fresh.endRequested()) << way;
    fresh.pumpEvents();
    EXPECT_TRUE(fresh.endRequested()) << way;
    plat::ForgetTermination();
  }
  // Other window events ask for nothing.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(e);
  input.pumpEvents();
  EXPECT_FALSE(input.endRequested());
}

// SDL numbers right as 3 and middle as 2; the input swaps them to 2 and 3.
TEST_F(SDLInputTest, ButtonsMapLeftRightMiddle) {
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE));
  input.pumpEvents();
  EXPECT_TRUE(input.mouseDown(2));
  EXPECT_TRUE(input.mouseDown(3));
  EXPECT_FALSE(input.mouseDown(1));
  EXPECT_EQ(input.mouseHit(2), 1);
  push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
  input.pumpEvents();
  EXPECT_FALSE(input.mouseDown(2));
}

TEST_F(SDLInputTest, PointerMapsThroughTheLetterbox) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(gfx.window(), &ww, &wh);
  ASSERT_GT(ww, 0);
  // Scale that keeps the aspect. For a 1024 x 600 window, s = min(2, 2.34) = 2, the box is 1024 x
  // 512 and sits at bx = 0, by = 44.
  const double s = std::min(static_cast<double>(ww) / W, static_cast<double>(wh) / H);
  const int bw = static_cast<int>(std::lround(W * s)), bh = static_cast<int>(std::lround(H * s));
  const int bx = (ww - bw) / 2, by = (wh - bh) / 2;
  const struct {
    int wx, wy, x, y;
  } cases[] = {
      {bx, by, 0, 0},
      {bx + bw - 1, by + bh - 1, W - 1, H - 1},
      {bx + bw / 2, by + bh / 2, W / 2, H / 2},
      {0, 0, 0, 0},  // in the border: clamped to the screen
      {ww - 1, wh - 1, W - 1, H - 1},
  };
  for (const auto& c : cases) {
    push(motion(c.wx, c.wy));
    input.pumpEvents();
    EXPECT_EQ(input.mouseX(), c.x) << c.wx << "," << c.wy;
    EXPECT_EQ(input.mouseY(), c.y) << c.wx << "," << c.wy;
  }
}

TEST_F(SDLInputTest, MoveMouseWarpsWithoutReportingMotion) {
  push(motion(10, 10));
  input.pumpEvents();
  // These reads use up the speed from the first motion, so the later zero checks see only the
  // warp.
  input.mouseXSpeed();
  input.mouseYSpeed();
  input.moveMouse(W / 2, H / 2);
  EXPECT_EQ(input.mouseX(), W / 2);
  EXPECT_EQ(input.mouseXSpeed(), 0);
  int wx = 0, wy = 0;
  // The window pixel that screen point W/2, H/2 maps to, so the pushed motion lands where the warp
  // put the pointer and must add no speed.
  gfx.screenToWindow(W / 2, H / 2, wx, wy);
  push(motion(wx, wy));  // the warp's own event, wherever the driver sends it
  input.pumpEvents();
  EXPECT_EQ(input.mouseX(), W / 2);
  EXPECT_EQ(input.mouseY(), H / 2);
  EXPECT_EQ(input.mouseXSpeed(), 0);
  EXPECT_EQ(input.mouseYSpeed(), 0);
}

}  // namespace
