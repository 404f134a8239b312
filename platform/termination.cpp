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

// Held by every save, by the last save and by the guard while it ends the run. Recursive: the
// last save writes through Save, and a display lost while it tells of its failure ends the run
// from inside it. A plain lock, never a timed one: the guard waits for a save however long it
// takes, and ThreadSanitizer follows plain locks.
std::recursive_mutex saveLock;
// Under saveLock.
bool guarding = false;
bool lastSaveMade = false;
int lastSaveStatus = 0;
std::string keptPath;
std::vector<std::uint8_t> keptBytes;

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

// With saveLock held, off the main thread as on it: a file system object of its own, and only the
// bytes the main thread kept.
int WriteKept() {
  if (keptBytes.empty()) return 0;
  DiskFiles disk;
  const Replaced r = disk.replaceFile(keptPath, keptBytes);
  if (!r.done) {
    Say("Larkhaven: The game could not be saved to " + keptPath + ": " + disk.lastError().reason +
        ".\n");
    return 1;
  }
  if (!r.caution.empty()) Say("Larkhaven: " + r.caution + "\n");
  return 0;
}

[[noreturn]] void Guard() {
  for (;;) {
    while (sem_wait(&guardWake) != 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kTerminationGraceMs));
    if (requested.load()) {
      Say("Larkhaven: the program did not end when asked to, so it ends now\n");
      EndAtOnce();
    }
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
    std::lock_guard l(saveLock);
    guarding = true;
  });
}

bool Save(const std::function<bool()>& write) {
  std::lock_guard l(saveLock);
  const bool saved = write();
  if (guarding && requested.load()) {
    lastSaveMade = true;
    lastSaveStatus = saved ? 0 : 1;
  }
  return saved;
}

int MakeLastSave(const std::function<int()>& save) {
  std::lock_guard l(saveLock);
  if (!guarding) return save();
  if (!lastSaveMade) {
    // Made is made: a save that throws is not tried again, and one cut off ends the run with 1.
    lastSaveMade = true;
    lastSaveStatus = 1;
    lastSaveStatus = save();
  }
  return lastSaveStatus;
}

void KeepLastSave(std::string_view folder, std::string_view file,
                  std::span<const std::uint8_t> bytes) {
  std::lock_guard l(saveLock);
  keptPath.assign(folder);
  keptPath.append(file);
  keptBytes.assign(bytes.begin(), bytes.end());
}

void EndAtOnce() {
  requested.store(true);
  saveLock.lock();  // held to the end: no save begins after this one
  if (!lastSaveMade) {
    lastSaveMade = true;
    lastSaveStatus = 1;
    try {
      lastSaveStatus = WriteKept();
    } catch (...) {
    }
  }
  ::_exit(lastSaveStatus);
}

}  // namespace plat
