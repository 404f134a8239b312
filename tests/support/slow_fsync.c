// A slow disk for the tests of the built program, loaded with LD_PRELOAD: fsync of a regular file
// takes SLOW_FSYNC_MS milliseconds more, and two of them under way at once are noted on standard
// error ("slow_fsync: two at once"). With SLOW_FSYNC_MARK set, the first slow fsync makes that
// file and waits until it is gone before its SLOW_FSYNC_MS begin: a test sees the save under way,
// acts on it, removes the file, and the save still has all of its time to go however late the test
// was. With SLOW_FSYNC_FAIL set, a slow fsync then fails as a failing disk does (EIO).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static atomic_int underWay, marked;

static void Pause(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&t, &t) != 0) {
  }
}

int fsync(int fd) {
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  struct stat st;
  const int slow = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (slow) {
    if (atomic_fetch_add(&underWay, 1) > 0) {
      static const char text[] = "slow_fsync: two at once\n";
      (void)!write(2, text, sizeof text - 1);
    }
    const char* mark = getenv("SLOW_FSYNC_MARK");
    if (mark && atomic_exchange(&marked, 1) == 0) {
      const int m = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (m >= 0) close(m);
      while (m >= 0 && stat(mark, &st) == 0) Pause(10);
    }
    const char* ms = getenv("SLOW_FSYNC_MS");
    Pause(ms ? atol(ms) : 0);
  }
  int r = real(fd);
  if (slow && getenv("SLOW_FSYNC_FAIL")) {
    r = -1;
    errno = EIO;
  }
  if (slow) atomic_fetch_sub(&underWay, 1);
  return r;
}
