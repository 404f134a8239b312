#pragma once
// SIGTERM (a logout, the end of a session), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal
// closed, a session hang-up) ask the program to end, as the application-terminate event does. The
// handler only notes the request; the event loops of the windows and of play, and the steps of
// opening play that can take long, look for it. The request stays for the rest of the run.
//
// Saves. Every write of the preference file is made with the save lock held: one at a time. A
// save of the game (Save) that ends while a termination request stands is the run's last save,
// and none follows it; the save the run makes on its way out (MakeLastSave) is made at most once.
// Once the run has begun to end (MarkRunEnding), nothing more is saved and its status is settled.
//
// The guard. Should the main thread not come back to a request (it waits on something that never
// comes), the guard thread ends the process kTerminationGraceMs after it. A save under way is
// waited for, however long the disk takes (SIGKILL stays the way to end a program stuck in the
// kernel), and the process ends with the status the run settled on; with nothing settled, the
// guard makes the last save itself and ends with its status.
//
// Game state belongs to the main thread: the guard never reads or writes it. What the guard writes
// is only what the main thread keeps here (KeepGuardSave): what the run's own last save would
// write, kept at moments when the game is whole. It lives to the very end of the process, through
// the destruction of everything else at exit.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace plat {

// Installs the handlers; again does nothing. Before SDL starts, so that SDL keeps its own away. A
// SIGHUP ignored by whoever started the program (nohup) stays ignored.
void CatchTermination();
bool TerminationRequested();
// Readable once termination has been asked for, so that a loop waiting on file descriptors
// wakes; -1 before CatchTermination.
int TerminationFd();

// Starts the guard thread, once. Until then nothing ends the process but the program itself, and
// the end of the run is not tracked: MakeLastSave simply makes its save.
void StartGuard();

// Runs `write`, a write of the preference file, with the save lock held, and returns what it
// returns. Any thread. What `write` has to say about its outcome it says before it returns: a run
// may end as soon as the lock is let go.
bool WithSaveLock(const std::function<bool()>& write);
// One save of the game, as WithSaveLock: `write` puts the file in place and says whether the file
// now holds what it wrote.
bool Save(const std::function<bool()>& write);

// The last save, `save` (it returns the status to end with: 0, or 1 when the save failed), unless
// the run's end was settled already; the status it was settled with. Main thread.
int MakeLastSave(const std::function<int()>& save);

// The run ends now with `status` (the program's own end): a guard that wakes after this writes
// nothing and ends the process with that status. Main thread.
void MarkRunEnding(int status);

// Main thread: what the guard writes should it have to make the last save. `bytes` put in place
// of `folder` + `file`; no bytes: nothing to write, and the run ends with `status` (1 when the
// run's own last save could not be made either). Copied; once one was kept, keeping another of
// the same size allocates nothing, so that play may keep one every frame.
void KeepGuardSave(std::string_view folder, std::string_view file,
                   std::span<const std::uint8_t> bytes, int status);

// The end when the orderly way out is cut off (the display is gone, the main thread does not come
// back): the request is noted, a save under way waited for, the last save made unless the run's
// end was settled, and the process ends at once with the run's status, nothing unwound.
[[noreturn]] void EndAtOnce();

// How long the guard gives the main thread after a request before it ends the run itself.
constexpr int kTerminationGraceMs = 3000;

}  // namespace plat
