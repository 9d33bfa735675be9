#pragma once
// The game window, owned by the game thread: the backend's blocking calls handle its
// messages and show the pictures the game publishes, and its keys join the console's
// (console::passKey). The backend's window functions (platform/backend.h) are window.cpp's.

#include <windows.h>

#include <cstdint>
#include <limits>

namespace window {

// wait's deadline when only input or a message ends the wait.
constexpr std::int64_t forever = std::numeric_limits<std::int64_t>::max();

// Opens the window with a client area of width x height pixels on the calling thread;
// returns once it is shown. Ends the program with status 1 when there can be none.
void open(int width, int height);

// Brings what the window shows up to date with the picture; keyAsked says that a key
// was taken since the last call, whose picture is shown at once. Returns whether the
// picture changed.
bool show(bool keyAsked);

// Blocks until input (when given: the console input handle is signalled), a message
// of the window, a present that has come due or the monotonic deadline, whichever is
// first; then handles the window's messages, which may pass keys on, and presents what
// is due.
void wait(HANDLE input, std::int64_t deadlineNanoseconds);

// The same without blocking.
void takeMessages();

}  // namespace window
