#pragma once
// For tests that raise the termination signals themselves, in the process under test.
namespace plat {

// Forgets the request, with what it left to read on TerminationFd and to wake the guard.
void ForgetTermination();

}  // namespace plat
