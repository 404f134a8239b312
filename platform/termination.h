#pragma once
// SIGTERM (a logout, the end of a session), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal
// closed, a session hang-up) ask the program to end, as the application-terminate event does. The
// handler only notes the request; the event loops of the windows and of play, and the steps of
// opening play that can take long, look for it. The request stays for the rest of the run.
//
// Saves. Every write of the preference file is one save, made through Save: one at a time. The
// save the run makes on its way out is the last save (MakeLastSave), made at most once; a save
// that ends while a termination request stands is the last save too, and none follows it.
//
// The guard. Should the main thread not come back to a request (it waits on something that never
// comes), the guard thread ends the process kTerminationGraceMs after it. A save under way is
// waited for, however long the disk takes (SIGKILL stays the way to end a program stuck in the
// kernel), and the process ends with that save's status; with no last save made, the guard makes
// it and ends with its status.
//
// Game state belongs to the main thread: the guard never reads or writes it. What the guard writes
// is only what the main thread keeps here (KeepLastSave), the bytes of the last save made at
// moments when the game is whole: whenever it waits for the player, after each frame of play and
// after each save.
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
// the last save is not tracked: MakeLastSave simply makes its save.
void StartGuard();

// One save: runs `write`, which puts the file in place and says whether the file now holds what it
// wrote, with the save lock held. Any thread.
bool Save(const std::function<bool()>& write);

// The last save, `save` (it returns the status to end with: 0, or 1 when the save failed), unless
// one was made; the status of the one made. Main thread.
int MakeLastSave(const std::function<int()>& save);

// Main thread: what the guard writes, to `folder` + `file`, should it have to make the last save;
// no bytes: there is nothing to write. Copied; once one was kept, keeping another of the same size
// allocates nothing, so that play may keep one every frame.
void KeepLastSave(std::string_view folder, std::string_view file,
                  std::span<const std::uint8_t> bytes);

// The end when the orderly way out is cut off (the display is gone, the main thread does not come
// back): the request is noted, a save under way waited for, the last save made unless it was,
// and the process ends at once with its status, nothing unwound.
[[noreturn]] void EndAtOnce();

// How long the guard gives the main thread after a request before it ends the run itself.
constexpr int kTerminationGraceMs = 3000;

}  // namespace plat
