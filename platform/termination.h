#pragma once
// SIGTERM (a logout, the end of a session) and SIGINT (Ctrl+C in a terminal) ask the program to
// end, as the application-terminate event does. The handler only notes the request; the event
// loops of the windows and of play look for it. The request stays for the rest of the run.
namespace plat {

// Installs the handlers; again does nothing. Before SDL starts, so that SDL keeps its own away.
void CatchTermination();
bool TerminationRequested();
// Readable once termination has been asked for, so that a loop waiting on file descriptors
// wakes; -1 before CatchTermination.
int TerminationFd();
// Forgets a request, for tests that raise the signals themselves.
void ForgetTermination();

}  // namespace plat
