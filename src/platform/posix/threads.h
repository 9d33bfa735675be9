#pragma once
// The program's own threads.

#include <functional>
#include <thread>

namespace threads {

// Runs body on a new thread, which first gets its own stack for signal handlers (see
// terminal::useSignalStack). A system that cannot start one more thread (short of memory
// or of threads) leaves the game unable to go on: the program says so, naming the thread,
// puts the terminal back and ends with status 1.
std::thread start(const char* name, std::function<void()> body);

}  // namespace threads
