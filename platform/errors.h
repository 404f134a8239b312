#pragma once
#include <stdexcept>
#include <string>

namespace plat {

// An error nothing in the game handles: the entry point tells the player (standard error and a
// message window) and exits with status 1.
struct RuntimeError : std::runtime_error {
  explicit RuntimeError(const std::string& msg) : std::runtime_error(msg) {}
};

[[noreturn]] inline void runtimeError(const std::string& msg) { throw RuntimeError(msg); }

}  // namespace plat
