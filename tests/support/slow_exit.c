// An exit that never ends by itself, for the tests of the built program, loaded with LD_PRELOAD:
// once the program has returned and everything it made has been destroyed, the process asks
// itself to end (SIGTERM) and waits, so that only the program's guard can end it.
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

__attribute__((destructor)) static void NeverEnd(void) {
  // Only the program under test; what it may start inherits the library.
  if (strcmp(program_invocation_short_name, "larkhaven") != 0) return;
  kill(getpid(), SIGTERM);
  for (;;) pause();
}
