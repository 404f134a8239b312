#include "platform/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace plat {

namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets it");
int pipeFds[2] = {-1, -1};

void OnSignal(int) {
  const int saved = errno;
  requested.store(true);
  const char b = 1;
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &b, 1);
  errno = saved;
}

}  // namespace

void CatchTermination() {
  if (pipeFds[0] >= 0) return;
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) pipeFds[0] = pipeFds[1] = -1;
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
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
  if (pipeFds[0] >= 0)
    while (::read(pipeFds[0], buf, sizeof buf) > 0) {
    }
}

}  // namespace plat
