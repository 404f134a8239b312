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
#include <system_error>
#include <thread>

namespace plat {

namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets it");
int pipeFds[2] = {-1, -1};
// Posted by the handler (sem_post is safe there); the guard thread waits on it.
sem_t guardWake;

// The last save. A timed lock, so that the guard never waits for good on a save that hangs;
// recursive, for a display lost while the save shows its failure.
std::recursive_timed_mutex saveLock;
const std::function<int()>* lastSave = nullptr;
bool saveMade = false;
int saveStatus = 0;

void Say(const char* text) {
  [[maybe_unused]] const ssize_t n = ::write(2, text, std::strlen(text));
}

void OnSignal(int) {
  const int saved = errno;
  requested.store(true);
  const char b = 1;
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &b, 1);
  sem_post(&guardWake);
  errno = saved;
}

// With the lock held. Made is made: a save that throws is not tried again.
int MakeSaveLocked(const std::function<int()>* save) {
  if (!saveMade && save && *save) {
    saveMade = true;
    saveStatus = 1;
    saveStatus = (*save)();
  }
  return saveStatus;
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

LastSave::LastSave(std::function<int()> save) : save_(std::move(save)) {
  CatchTermination();
  static std::once_flag guardStarted;
  std::call_once(guardStarted, [] {
    try {
      std::thread(Guard).detach();
    } catch (const std::system_error&) {
      // No guard: the orderly end is all there is.
    }
  });
  std::lock_guard l(saveLock);
  lastSave = &save_;
  saveMade = false;
  saveStatus = 0;
}

LastSave::~LastSave() {
  std::lock_guard l(saveLock);
  lastSave = nullptr;
}

int MakeLastSave(const std::function<int()>& save) {
  std::lock_guard l(saveLock);
  if (!lastSave) return save();  // no guard that could make it too
  return MakeSaveLocked(&save);
}

void EndAtOnce() {
  requested.store(true);
  int status = 1;  // a save still under way elsewhere: whether it lands is not known
  if (saveLock.try_lock_for(std::chrono::milliseconds(kTerminationGraceMs))) {
    try {
      status = MakeSaveLocked(lastSave);
    } catch (...) {
      status = 1;
    }
    saveLock.unlock();
  }
  ::_exit(status);
}

}  // namespace plat
