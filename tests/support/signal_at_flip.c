// A termination request at a known picture, for the tests of the built program, loaded with
// LD_PRELOAD: once SDL_GL_SwapWindow has shown picture SIGNAL_AT_FLIP of the run (the first is 1),
// the process is sent SIGTERM, and this and every picture shown after it are told on standard
// error, so that a test sees where the request came and how far the program went on after it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

static void Say(const char* what, int flip) {
  char line[80];
  const int n = snprintf(line, sizeof line, "signal_at_flip: %s %d\n", what, flip);
  (void)!write(2, line, (size_t)n);
}

// Only the thread that owns the GL context shows pictures.
void SDL_GL_SwapWindow(SDL_Window* window) {
  static void (*real)(SDL_Window*);
  static int flips;
  if (!real) real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(window);
  const char* at = getenv("SIGNAL_AT_FLIP");
  const int signalAt = at ? atoi(at) : 0;
  if (signalAt <= 0) return;
  if (++flips == signalAt) {
    Say("SIGTERM sent after picture", flips);
    kill(getpid(), SIGTERM);
  } else if (flips > signalAt) {
    Say("shown after the request: picture", flips);
  }
}
