#pragma once
// SIGTERM (a logout, the end of a session), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal
// closed, a session hang-up) ask the program to end, as the application-terminate event does. The
// handler only notes the request; the event loops of the windows and of play look for it. The
// request stays for the rest of the run.
//
// The last save: what the run must write before it ends on such a request, made once. The orderly
// end makes it through MakeLastSave; should the main thread not get there (it waits on something
// that never comes), a guard thread makes it a few seconds after the request and ends the process
// itself.
#include <functional>

namespace plat {

// Installs the handlers; again does nothing. Before SDL starts, so that SDL keeps its own away. A
// SIGHUP ignored by whoever started the program (nohup) stays ignored.
void CatchTermination();
bool TerminationRequested();
// Readable once termination has been asked for, so that a loop waiting on file descriptors
// wakes; -1 before CatchTermination.
int TerminationFd();
// Forgets a request, for tests that raise the signals themselves.
void ForgetTermination();

// While one lives, `save` is the last save: it returns the status to end with (0, or 1 when the
// save failed), and it is made at most once. Its end means there is nothing more to save: it must
// end before what `save` uses. The first one also starts the guard thread. One at a time.
class LastSave {
 public:
  explicit LastSave(std::function<int()> save);
  ~LastSave();
  LastSave(const LastSave&) = delete;
  LastSave& operator=(const LastSave&) = delete;

 private:
  std::function<int()> save_;
};

// Makes the last save, here `save`, unless one was made while this LastSave lives (by the guard, or
// by an earlier call); the status to end with, that of the one save made. With no LastSave living
// it simply makes `save`. Any thread; one at a time.
int MakeLastSave(const std::function<int()>& save);

// The end when the orderly way out is cut off (the display is gone, the main thread does not come
// back): the request is noted, the last save made unless it was, and the process ends at once
// with its status, nothing unwound.
[[noreturn]] void EndAtOnce();

// How long the guard gives the main thread after a request before it ends the run itself.
constexpr int kTerminationGraceMs = 3000;

}  // namespace plat
