/*
 * Turns SDL events into the polled Input state. The graphics' flips call pumpEvents, which starts
 * a new frame, drains SDL's queue through handle and then checks for a termination request. Keys
 * become virtual-key numbers, mouse buttons the game's numbering, and pointer positions go through
 * the graphics' window-to-screen mapping. A warp remembers both its window and screen positions,
 * so its own motion event reports the screen point that was asked for.
 */
#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include "platform/termination.h"

namespace plat {

// Letters, digits and F1 to F12 map by their offset from the first key of each run, which relies
// on SDL numbering each run consecutively: SDLK_c gives 'A' + 2. Both Enter keys give the same
// number.
int VirtualKeyFromSDL(std::int32_t keycode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (keycode - SDLK_0);
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return VK::F1 + (keycode - SDLK_F1);
  switch (keycode) {
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return VK::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK::Enter;
    case SDLK_ESCAPE:
      return VK::Escape;
    case SDLK_SPACE:
      return VK::Space;
    case SDLK_PAGEUP:
      return VK::PageUp;
    case SDLK_PAGEDOWN:
      return VK::PageDown;
    case SDLK_END:
      return 35;
    case SDLK_HOME:
      return 36;
    case SDLK_LEFT:
      return VK::Left;
    case SDLK_UP:
      return VK::Up;
    case SDLK_RIGHT:
      return VK::Right;
    case SDLK_DOWN:
      return VK::Down;
    case SDLK_INSERT:
      return 45;
    case SDLK_DELETE:
      return 46;
    case SDLK_LSHIFT:
      return VK::LShift;
    case SDLK_RSHIFT:
      return VK::RShift;
    case SDLK_LCTRL:
      return 162;
    case SDLK_RCTRL:
      return 163;
    case SDLK_LALT:
      return 164;
    case SDLK_RALT:
      return 165;
    default:
      return 0;
  }
}

namespace {
// SDL numbers the middle button 2 and the right 3; the game's buttons are 1 left, 2 right,
// 3 middle.
int buttonOf(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

SDLInput::SDLInput(GLGraphics& gfx) : gfx_(gfx) {
  gfx_.setEventPump(this);
}

SDLInput::~SDLInput() {
  gfx_.setEventPump(nullptr);
}

void SDLInput::pumpEvents() {
  // Without SDL's event subsystem there is no queue to poll, and the frame is not advanced.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  nextFrame();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  // This is cleared only after the whole queue, so every key press in the pump that saw the focus
  // gain counts as held.
  focusGained_ = false;
  if (TerminationRequested()) requestEnd();
}

void SDLInput::graphicsOpened() {
  releaseAll();
  nextFrame();  // a click of the play before is no click of this one
  warped_ = false;
}

// All 256 virtual keys that are down are released, and all three buttons whether held or not, so
// no key stays stuck down.
void SDLInput::releaseAll() {
  for (int vk = 0; vk < 256; ++vk)
    if (keyDown(vk)) keyReleased(vk);
  for (int b = 1; b <= 3; ++b) buttonReleased(b);
}

void SDLInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (const int vk = VirtualKeyFromSDL(e.key.keysym.sym))
        keyPressed(vk, e.key.repeat != 0 || focusGained_);
      break;
    case SDL_KEYUP:
      if (const int vk = VirtualKeyFromSDL(e.key.keysym.sym)) keyReleased(vk);
      break;
    case SDL_MOUSEMOTION: {
      int x = 0, y = 0;
      // Only the first motion after a warp, at exactly the window position the warp asked for,
      // takes the warp's screen position. Any motion clears the warp.
      if (warped_ && e.motion.x == warpWx_ && e.motion.y == warpWy_) {
        x = warpX_;
        y = warpY_;
      } else {
        gfx_.windowToScreen(e.motion.x, e.motion.y, x, y);
      }
      warped_ = false;
      mouseMovedTo(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (const int b = buttonOf(e.button.button)) buttonPressed(b);
      break;
    case SDL_MOUSEBUTTONUP:
      if (const int b = buttonOf(e.button.button)) buttonReleased(b);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusGained_ = true;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) requestEnd();
      break;
    case SDL_QUIT:
      requestEnd();
      break;
    case SDL_SYSWMEVENT:
      // A close request the window manager never had the chance to send.
      if (gfx_.windowGone()) requestEnd();
      break;
    default:
      break;
  }
}

void SDLInput::showMouse() {
  Input::showMouse();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
}

void SDLInput::hideMouse() {
  Input::hideMouse();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

void SDLInput::moveMouse(int x, int y) {
  Input::moveMouse(x, y);
  if (SDL_Window* w = gfx_.window()) {
    gfx_.screenToWindow(x, y, warpWx_, warpWy_);
    warpX_ = x;
    warpY_ = y;
    warped_ = true;
    SDL_WarpMouseInWindow(w, warpWx_, warpWy_);
  }
}

}  // namespace plat
