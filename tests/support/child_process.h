#pragma once
// A piece of a test run in a child process of its own, for what must not happen to the test
// itself: an open that waits for ever, a kill in the middle of a write, a file-size limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace testproc {

class Child {
 public:
  // The status a ThreadSanitizer report ends a child with (tests/support/tsan_options.cpp).
  static constexpr int kThreadSanitizerReport = 66;

  // Runs `body` in a forked copy of this process, which ends with the status it returns.
  explicit Child(const std::function<int()>& body) {
    StartSanitizerThread();
    pid_ = ::fork();
    if (pid_ == 0) {
      int status = 99;
      try {
        status = body();
      } catch (...) {
      }
      ::_exit(status);
    }
  }
  ~Child() { kill(SIGKILL); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }

  // The exit status (128 + the signal for a signal); -1 while it runs on after `ms`.
  int wait(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!reaped()) {
      if (std::chrono::steady_clock::now() > end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int status = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
#if defined(__SANITIZE_THREAD__)
    if (status == kThreadSanitizerReport)
      ADD_FAILURE() << "ThreadSanitizer reported in the child; its standard error tells where";
#endif
    return status;
  }

  // Sends the signal and, for SIGKILL, waits until the child is gone.
  void kill(int sig) {
    if (pid_ <= 0 || done_) return;
    ::kill(pid_, sig);
    if (sig == SIGKILL) wait(60000);
  }

 private:
  // ThreadSanitizer starts its background thread with the first thread a process makes, and again
  // in a child forked before there was one: a child that then makes a thread runs two, which it
  // does not expect. Making one here first leaves every child exactly one.
  static void StartSanitizerThread() {
#if defined(__SANITIZE_THREAD__)
    static const bool started = (std::thread([] {}).join(), true);
    (void)started;
#endif
  }

  bool reaped() {
    if (done_) return true;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
    return done_;
  }
  pid_t pid_ = -1;
  int status_ = 0;
  bool done_ = false;
};

// Ends this process's address space `kb` KiB above what it has now, for a child to run out of
// memory in. False when that cannot be done.
inline bool LimitAddressSpace(long kb) {
  std::ifstream status("/proc/self/status");
  long now = 0;
  for (std::string word; status >> word && word != "VmSize:";) {
  }
  status >> now;
  const rlimit limit{static_cast<rlim_t>(now + kb) * 1024, RLIM_INFINITY};
  return now > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace testproc
