/* Starts a program and watches the X server for its windows: the time from the start to the
 * first window of a given name being mapped, and the program's peak resident memory (VmHWM)
 * one second later, beside the peak of its memory that cannot be reclaimed (RssAnon + RssShmem:
 * pages the kernel can only swap out, never drop, unlike the clean pages of files that VmHWM
 * also counts). With -p it then clicks a point of that window, waits for the next window of
 * the same name (the play screen) and its first frame, closes the help overlay a first game
 * opens with (H), drives off (five presses of Right) and reads the peak again after the given
 * seconds of play. Then, over a Tab to the next engine, a zoom step (Page Up) and another Tab, it
 * times every frame: the median and the longest, beside the same over as long a time of play
 * just before with no key (how much frames vary on this machine anyway). Then it leaves play
 * (Escape), clicks the same point of the title window when it is back, and times the second
 * play's first frame and the longest wait between its frames over the first second; the peak is
 * read once more after the given seconds.
 *
 *   watch [-p SECONDS -x X -y Y] NAME PROGRAM [ARGS...]
 *
 * A frame is a full-width picture put into the window after it was mapped, as the X server's
 * damage of the screen reports it.
 *
 * Prints one line of key=value figures; times in milliseconds, memory in MiB. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleep_ms(int ms) {
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

/* VmHWM of the process in MiB; -1 when it cannot be read. */
static double peak_mib(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  double kb = -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmHWM: %lf", &kb) == 1) break;
  fclose(f);
  return kb < 0 ? -1 : kb / 1024.0;
}

/* RssAnon + RssShmem of the process in KiB; -1 when it cannot be read (the process is gone). */
static long unreclaimable_kib(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long anon = -1, shmem = -1, kb;
  while (fgets(line, sizeof line, f)) {
    if (sscanf(line, "RssAnon: %ld", &kb) == 1) anon = kb;
    else if (sscanf(line, "RssShmem: %ld", &kb) == 1) shmem = kb;
  }
  fclose(f);
  return anon < 0 || shmem < 0 ? -1 : anon + shmem;
}

/* The kernel keeps no high-water mark of that memory as it does of VmHWM: a thread of its own
 * samples it every 5 ms and keeps the largest value seen since the start. */
static pid_t sampled_pid;
static atomic_long unreclaimable_peak_kib = -1;

static void* sample_unreclaimable(void* arg) {
  (void)arg;
  for (;;) {
    const long kib = unreclaimable_kib(sampled_pid);
    if (kib < 0) return NULL;
    if (kib > atomic_load(&unreclaimable_peak_kib)) atomic_store(&unreclaimable_peak_kib, kib);
    sleep_ms(5);
  }
}

/* The sampled peak so far in MiB, with one more sample taken now. */
static double unreclaimable_peak_mib(pid_t pid) {
  const long kib = unreclaimable_kib(pid);
  if (kib > atomic_load(&unreclaimable_peak_kib)) atomic_store(&unreclaimable_peak_kib, kib);
  const long peak = atomic_load(&unreclaimable_peak_kib);
  return peak < 0 ? -1 : peak / 1024.0;
}

/* WM_NAME of any 8-bit type: GTK writes it as STRING, SDL as UTF8_STRING. */
static int has_name(Display* d, Window w, const char* name) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* got = NULL;
  if (XGetWindowProperty(d, w, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format, &n,
                         &after, &got) != Success)
    return 0;
  const int same = got && format == 8 && n == strlen(name) && memcmp(got, name, n) == 0;
  if (got) XFree(got);
  return same;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0; /* a window may be gone before we look at its name */
}

/* Waits for a top-level window called `name` other than `not` to be mapped; 0 on time-out. */
static Window await_window(Display* d, const char* name, Window not, double until) {
  const int fd = ConnectionNumber(d);
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && e.xmap.window != not && has_name(d, e.xmap.window, name))
        return e.xmap.window;
    }
    const double left = until - now_ms();
    if (left <= 0) return 0;
    struct pollfd p = {fd, POLLIN, 0};
    poll(&p, 1, left > 100 ? 100 : (int)left + 1);
  }
}

static int damage_event = -1;

/* `e` as a full-width frame `dmg` reports, or NULL. Reports of an earlier damage object can still
 * be queued: they belong to other frames. */
static const XDamageNotifyEvent* frame_of(const XEvent* e, Damage dmg, int width) {
  if (damage_event < 0 || e->type != damage_event + XDamageNotify) return NULL;
  const XDamageNotifyEvent* de = (const XDamageNotifyEvent*)e;
  return de->damage == dmg && de->area.width >= width ? de : NULL;
}

static void stop_damage(Display* d, Damage dmg) {
  XDamageDestroy(d, dmg);
  XFlush(d); /* now: left in the output buffer, the server would go on reporting */
}

/* Clicks window point (x, y), waits for the play screen (a window called `name` other than
 * `title`) and times its frames from the click: the first frame, and the longest wait between
 * frames over the first second after it. Returns the play screen, 0 on time-out. */
static Window play_frames(Display* d, const char* name, Window title, int x, int y, double* first,
                          double* worst_gap) {
  const Window root = DefaultRootWindow(d);
  int ax = 0, ay = 0;
  Window child;
  XTranslateCoordinates(d, title, root, x, y, &ax, &ay, &child);
  XWindowAttributes ra;
  XGetWindowAttributes(d, root, &ra);
  const Damage dmg = XDamageCreate(d, root, XDamageReportRawRectangles);
  XSync(d, False);
  char cmd[128];
  snprintf(cmd, sizeof cmd, "xdotool mousemove %d %d click 1", ax, ay);
  const double t1 = now_ms();
  if (system(cmd) != 0) fprintf(stderr, "watch: xdotool failed\n");
  Window screen = 0;
  double last = -1, until = t1 + 60000;
  *first = -1;
  *worst_gap = 0;
  const int fd = ConnectionNumber(d);
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      const double t = now_ms();
      if (!screen && e.type == MapNotify && e.xmap.window != title &&
          has_name(d, e.xmap.window, name))
        screen = e.xmap.window;
      if (screen && frame_of(&e, dmg, ra.width)) {
        if (last < 0) {
          *first = t - t1;
          until = t + 1000;
        } else if (t - last > *worst_gap) {
          *worst_gap = t - last;
        }
        last = t;
      }
    }
    const double left = until - now_ms();
    if (left <= 0) break;
    struct pollfd p = {fd, POLLIN, 0};
    poll(&p, 1, left > 100 ? 100 : (int)left + 1);
  }
  stop_damage(d, dmg);
  return *first >= 0 ? screen : 0;
}

/* Runs `keys` (xdotool key names) on the play screen, one every `step_ms`, without waiting for
 * xdotool, and collects the time between frames from just before the first key to `step_ms`
 * after the last (over `step_ms` when there is none), as the X server stamps them: the median
 * and the longest. */
static void course(Display* d, const char* const* keys, int n, int step_ms, double* median,
                   double* longest) {
  XWindowAttributes ra;
  XGetWindowAttributes(d, DefaultRootWindow(d), &ra);
  const Damage dmg = XDamageCreate(d, DefaultRootWindow(d), XDamageReportRawRectangles);
  XSync(d, False);
  enum { kMax = 4096 };
  static double gaps[kMax];
  int ngaps = 0, next = 0;
  long last = -1;
  const double start = now_ms(), end = start + (double)(n + 1) * step_ms;
  const int fd = ConnectionNumber(d);
  while (now_ms() < end) {
    if (next < n && now_ms() >= start + (double)(next + 1) * step_ms - step_ms / 2) {
      if (fork() == 0) {
        execlp("xdotool", "xdotool", "key", keys[next], (char*)NULL);
        _exit(127);
      }
      ++next;
    }
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      const XDamageNotifyEvent* de = frame_of(&e, dmg, ra.width);
      if (!de) continue;
      const long t = (long)de->timestamp;
      if (last >= 0 && ngaps < kMax) gaps[ngaps++] = (double)(t - last);
      last = t;
    }
    while (waitpid(-1, NULL, WNOHANG) > 0) {
    }
    struct pollfd p = {fd, POLLIN, 0};
    poll(&p, 1, 5);
  }
  stop_damage(d, dmg);
  for (int i = 1; i < ngaps; ++i)
    for (int j = i; j > 0 && gaps[j - 1] > gaps[j]; --j) {
      const double t = gaps[j];
      gaps[j] = gaps[j - 1];
      gaps[j - 1] = t;
    }
  const int mid = ngaps / 2;
  *median = ngaps ? (ngaps % 2 ? gaps[mid] : (gaps[mid - 1] + gaps[mid]) / 2) : -1;
  *longest = ngaps ? gaps[ngaps - 1] : -1;
}

int main(int argc, char** argv) {
  int play_s = -1, cx = 0, cy = 0, opt;
  while ((opt = getopt(argc, argv, "+p:x:y:")) != -1) {
    if (opt == 'p') play_s = atoi(optarg);
    else if (opt == 'x') cx = atoi(optarg);
    else if (opt == 'y') cy = atoi(optarg);
    else return 2;
  }
  if (argc - optind < 2) {
    fprintf(stderr, "usage: watch [-p SECONDS -x X -y Y] NAME PROGRAM [ARGS...]\n");
    return 2;
  }
  const char* name = argv[optind];
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "watch: no X display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);

  const double t0 = now_ms();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[optind + 1], argv + optind + 1);
    _exit(127);
  }
  sampled_pid = pid;
  pthread_t sampler;
  const int sampling = pthread_create(&sampler, NULL, sample_unreclaimable, NULL) == 0;
  if (!sampling) fprintf(stderr, "watch: no sampling thread\n");
  int status = 0;
  const Window title = await_window(d, name, 0, t0 + 60000);
  const double shown = now_ms() - t0;
  if (!title) {
    fprintf(stderr, "watch: no window \"%s\" within 60 s\n", name);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return 1;
  }
  sleep_ms(1000);
  printf("shown_ms=%.1f title_peak_mib=%.1f title_unreclaimable_mib=%.1f", shown, peak_mib(pid),
         unreclaimable_peak_mib(pid));

  int rc = 0;
  if (play_s >= 0) {
    int error_base = 0;
    if (!XDamageQueryExtension(d, &damage_event, &error_base)) damage_event = -1;
    double first = 0, gap = 0;
    const Window screen = play_frames(d, name, title, cx, cy, &first, &gap);
    if (screen) {
      printf(" play_first_frame_ms=%.1f", first);
      /* A first game opens with the help overlay: H closes it; then five notches forward. */
      sleep_ms(500);
      if (system("xdotool key h") != 0) fprintf(stderr, "watch: xdotool failed\n");
      for (int i = 0; i < 5; ++i) {
        sleep_ms(400);
        if (system("xdotool key Right") != 0) fprintf(stderr, "watch: xdotool failed\n");
      }
      sleep_ms(play_s * 1000);
      printf(" play_peak_mib=%.1f play_unreclaimable_mib=%.1f", peak_mib(pid),
             unreclaimable_peak_mib(pid));
      /* The first Tab to another engine, a zoom step and another Tab, a jump of the view: the
       * frames that meet pictures and map cells not drawn before. */
      const char* const keys[] = {"Tab", "Prior", "Tab"};
      double median = 0, longest = 0;
      course(d, keys, 0, 4 * 1500, &median, &longest);
      printf(" still_median_frame_ms=%.1f still_longest_frame_ms=%.1f", median, longest);
      course(d, keys, 3, 1500, &median, &longest);
      printf(" course_median_frame_ms=%.1f course_longest_frame_ms=%.1f", median, longest);
      fflush(stdout);
      if (system("xdotool key Escape") != 0) fprintf(stderr, "watch: xdotool failed\n");
      const Window again = await_window(d, name, screen, now_ms() + 60000);
      sleep_ms(1000);
      if (again && play_frames(d, name, again, cx, cy, &first, &gap)) {
        printf(" again_first_frame_ms=%.1f again_worst_gap_ms=%.1f", first, gap);
        sleep_ms(play_s * 1000);
        printf(" again_peak_mib=%.1f again_unreclaimable_mib=%.1f", peak_mib(pid),
               unreclaimable_peak_mib(pid));
      } else {
        fprintf(stderr, "watch: no second play\n");
        rc = 1;
      }
    } else {
      fprintf(stderr, "watch: no play screen within 60 s\n");
      rc = 1;
    }
  }
  printf("\n");
  fflush(stdout);
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  if (sampling) pthread_join(sampler, NULL);
  XCloseDisplay(d);
  return rc;
}
