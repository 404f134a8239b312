#include "platform/termination.h"

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files.h"

namespace plat {

namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets it");
int pipeFds[2] = {-1, -1};
// Posted by the handler (sem_post is safe there); the guard thread waits on it.
sem_t guardWake;

// What a save under a termination request wrote, for the words the guard ends the run with.
enum class Wrote { Nothing, Landed, Failed };

// Everything the saves and the guard share, under `lock`. Made once and never destroyed: the guard
// may end the run while the process is already destroying its objects at exit.
struct Run {
  // Held by every write of the file, by the last save and by the guard while it ends the run.
  // Recursive: the last save writes through Save, and a display lost while it tells of its failure
  // ends the run from inside it. A plain lock, never a timed one: the guard waits for a save
  // however long it takes, and ThreadSanitizer follows plain locks.
  std::recursive_mutex lock;
  bool guarding = false;
  // The run's end is settled, with `status`: by the last save, or by the program's own end.
  bool settled = false;
  bool ending = false;  // the program's own end has begun
  int status = 0;
  Wrote wrote = Wrote::Nothing;
  // What the guard writes: `bytes` to `path`, or with none nothing, ending with `keptStatus`.
  std::string path;
  std::vector<std::uint8_t> bytes;
  int keptStatus = 0;
};

Run& TheRun() {
  static Run* const run = new Run;
  return *run;
}

void Say(const std::string& text) {
  [[maybe_unused]] const ssize_t n = ::write(2, text.data(), text.size());
}

void OnSignal(int) {
  const int saved = errno;
  requested.store(true);
  const char b = 1;
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &b, 1);
  sem_post(&guardWake);
  errno = saved;
}

// With the lock held, off the main thread as on it: a file system object of its own, and only
// what the main thread kept.
int WriteKept(Run& r) {
  if (r.bytes.empty()) return r.keptStatus;
  DiskFiles disk;
  const Replaced done = disk.replaceFile(r.path, r.bytes);
  if (!done.done) {
    Say("Larkhaven: the last save could not be written to " + r.path + ": " +
        disk.lastError().reason + "\n");
    return 1;
  }
  if (!done.caution.empty()) Say("Larkhaven: " + done.caution + "\n");
  return 0;
}

// Ends the process with the run's status once no save is under way. `why`, when given, is said
// when the end was not settled by then, before the guard's own last save.
[[noreturn]] void End(const char* why) {
  requested.store(true);
  Run& r = TheRun();
  r.lock.lock();  // held to the end: no save begins after this one
  if (!r.settled) {
    if (why) Say(std::string("Larkhaven: ") + why + "\n");
    r.settled = true;
    r.status = 1;
    try {
      r.status = WriteKept(r);
    } catch (...) {
    }
  } else if (!r.ending && r.wrote == Wrote::Landed) {
    Say("Larkhaven: the program ends now, with the game saved\n");
  } else if (!r.ending && r.wrote == Wrote::Failed) {
    Say("Larkhaven: the program ends now; the game could not be saved (said above), and its file "
        "keeps what it held before\n");
  }
  ::_exit(r.status);
}

[[noreturn]] void Guard() {
  for (;;) {
    while (sem_wait(&guardWake) != 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kTerminationGraceMs));
    if (requested.load()) End("the program did not end when asked to, so it ends now");
  }
}

}  // namespace

void CatchTermination() {
  if (pipeFds[0] >= 0) return;
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) pipeFds[0] = pipeFds[1] = -1;
  sem_init(&guardWake, 0, 0);
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  struct sigaction hup = {};
  if (::sigaction(SIGHUP, nullptr, &hup) != 0 || hup.sa_handler != SIG_IGN)
    ::sigaction(SIGHUP, &sa, nullptr);
}

bool TerminationRequested() {
  return requested.load(std::memory_order_relaxed);
}

int TerminationFd() {
  return pipeFds[0];
}

// For tests that raise the signals themselves; declared in the tests' support only.
void ForgetTermination() {
  requested.store(false);
  char buf[64];
  if (pipeFds[0] >= 0) {
    while (::read(pipeFds[0], buf, sizeof buf) > 0) {
    }
    while (sem_trywait(&guardWake) == 0) {
    }
  }
}

void StartGuard() {
  CatchTermination();
  static std::once_flag started;
  std::call_once(started, [] {
    try {
      std::thread(Guard).detach();
    } catch (const std::system_error&) {
      return;  // no guard: the orderly end is all there is
    }
    Run& r = TheRun();
    std::lock_guard l(r.lock);
    r.guarding = true;
  });
}

bool WithSaveLock(const std::function<bool()>& write) {
  std::lock_guard l(TheRun().lock);
  return write();
}

bool Save(const std::function<bool()>& write) {
  Run& r = TheRun();
  std::lock_guard l(r.lock);
  const bool saved = write();
  if (r.guarding && requested.load()) {
    r.settled = true;
    r.status = saved ? 0 : 1;
    r.wrote = saved ? Wrote::Landed : Wrote::Failed;
  }
  return saved;
}

int MakeLastSave(const std::function<int()>& save) {
  Run& r = TheRun();
  std::lock_guard l(r.lock);
  if (!r.guarding) return save();
  if (!r.settled) {
    // Made is made: a save that throws is not tried again, and one cut off ends the run with 1.
    r.settled = true;
    r.status = 1;
    r.status = save();
  }
  return r.status;
}

void MarkRunEnding(int status) {
  Run& r = TheRun();
  std::lock_guard l(r.lock);
  if (!r.guarding) return;
  r.settled = r.ending = true;
  r.status = status;
}

void KeepGuardSave(std::string_view folder, std::string_view file,
                   std::span<const std::uint8_t> bytes, int status) {
  Run& r = TheRun();
  std::lock_guard l(r.lock);
  r.path.assign(folder);
  r.path.append(file);
  r.bytes.assign(bytes.begin(), bytes.end());
  r.keptStatus = status;
}

void EndAtOnce() {
  End(nullptr);
}

}  // namespace plat
