#pragma once
// Keyboard and mouse from SDL events, fed into the polled Input state. Keys arrive as Windows
// virtual-key numbers; the pointer in screen (framebuffer) pixels through the letterbox.
#include <cstdint>

#include "platform/input.h"
#include "platform/sdl/gl_graphics.h"

union SDL_Event;

namespace plat {

// The virtual-key number of an SDL key code; 0 for keys the game has no number for.
int VirtualKeyFromSDL(std::int32_t keycode);

class SDLInput final : public Input, public EventPump {
 public:
  // Registers itself with `gfx`, whose flips then pump the events.
  explicit SDLInput(GLGraphics& gfx);
  ~SDLInput() override;
  SDLInput(const SDLInput&) = delete;
  SDLInput& operator=(const SDLInput&) = delete;

  void pumpEvents() override;
  // Keys and buttons held when a window closed never see their release: let them go.
  void graphicsOpened() override;
  void handle(const SDL_Event& e);

  void showMouse() override;
  void hideMouse() override;
  void moveMouse(int x, int y) override;

 private:
  void releaseAll();
  GLGraphics& gfx_;
  // Set by a focus gain until the end of that pump: SDL then reports keys that were already held
  // (say the Return that pressed PLAY in a window before) as new presses. They count as held,
  // not as hits, so no stale Enter waits for the next crash.
  bool focusGained_ = false;
  // A warp's own motion event must land exactly where the warp asked.
  bool warped_ = false;
  int warpWx_ = 0, warpWy_ = 0, warpX_ = 0, warpY_ = 0;
};

}  // namespace plat
