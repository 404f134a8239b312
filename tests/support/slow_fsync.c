// A slow disk for the tests of the built program, loaded with LD_PRELOAD: fsync of a regular file
// takes SLOW_FSYNC_MS milliseconds more, and two of them under way at once are noted on standard
// error ("slow_fsync: two at once").
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static atomic_int underWay;

int fsync(int fd) {
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  struct stat st;
  const int slow = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (slow) {
    if (atomic_fetch_add(&underWay, 1) > 0) {
      static const char text[] = "slow_fsync: two at once\n";
      (void)!write(2, text, sizeof text - 1);
    }
    const char* ms = getenv("SLOW_FSYNC_MS");
    const long wait = ms ? atol(ms) : 0;
    struct timespec t = {wait / 1000, (wait % 1000) * 1000000};
    while (nanosleep(&t, &t) != 0) {
    }
  }
  const int r = real(fd);
  if (slow) atomic_fetch_sub(&underWay, 1);
  return r;
}
