#pragma once
// The play window and its OpenGL 3.3 context, with the display they are on: made at the first
// opening and kept to the end (closing only hides the window), so the textures made in the
// context outlive every closing. Presenting scales the frame into the window and keeps to the
// display rate.
#include <chrono>
#include <string>

#include "platform/graphics.h"

struct SDL_Window;
union SDL_Event;

namespace plat {

// The play screen cannot start: "Unable to set display mode", with why and what to do about it.
[[noreturn]] void CannotStart(const std::string& why);

// Where a w x h screen lands in an area of aw x ah: scaled to fit, centred.
struct Letterbox {
  int x, y, w, h;
};
Letterbox LetterboxIn(int w, int h, int aw, int ah);

class GLContext {
 public:
  explicit GLContext(bool pacing) : pacing_(pacing) {}
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  // SDL's video, started on first use; it stays up for the life of the process.
  void startVideo();
  bool videoStarted() const { return videoUp_; }
  int countModes();
  GraphicsMode mode(int i);
  int desktopWidth();
  int desktopHeight();
  int desktopHertz();  // 0 from the system counts as 60

  // Shows the borderless desktop-sized window and makes its context current, making both at the
  // first opening and after the window was destroyed. True when the context is new. Throws, with
  // nothing left made, when either cannot be made.
  bool open();
  // Hides the window and leaves the context not current.
  void close();
  // Destroys the window and the context.
  void destroy();

  // Scales the w x h frame in the read framebuffer into the window, letterboxed, and shows it: at
  // the vertical blank (VBlank) or at the next tick of the display rate (Paced). Either keeps to
  // the display rate also where the swap does not wait, unless pacing is off. Nothing once the
  // window is gone.
  void present(int w, int h, FlipSync sync);

  SDL_Window* window() const { return window_; }
  // Destroyed by another client, as seen in the events SDL reads: every call on it would fail or
  // wait for an event that never comes, so none is made any more, and the next opening makes a
  // new one.
  bool windowGone() const { return windowGone_; }
  // The window's size, 0 x 0 when there is none.
  void windowSize(int& w, int& h) const;

 private:
  void setSwapInterval(int i);
  static int NoteDestroyed(void* self, SDL_Event* e);

  bool pacing_;
  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  bool windowGone_ = false;
  void* context_ = nullptr;  // SDL_GLContext
  int swapInterval_ = -2;    // unknown
  int hz_ = 60;              // display rate, for pacing
  std::chrono::steady_clock::time_point lastFlip_{};
};

}  // namespace plat
