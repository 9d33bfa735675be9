#pragma once
// The window: SDL's video, owned by the game thread. Its events are handled and its
// picture presented only while the game blocks (serveUntil), where the picture is always
// complete; the window's key events become console key codes. The backend's window
// functions (platform/backend.h) are window.cpp's.

#include <cstdint>
#include <limits>

namespace window {

// A deadline that never comes; one past it still fits.
constexpr std::int64_t forever = std::numeric_limits<std::int64_t>::max() - 1;

// Starts SDL's video; without a display (SDL_VIDEODRIVER choosing a driver that is no
// desktop's counts as none), with one that SDL cannot draw a window on, or with one that
// does not answer, says so and ends the program with status 1. From then on a display
// that is lost or refuses a request ends the program at once with status 1, the terminal
// put back as it was found.
void start();

// Opens the window with a client area of width x height pixels; returns once it exists.
// A display that does not answer ends the program as start() says.
void open(int width, int height);

// The game's blocking calls: serves the window (its events, the keys they bring, and the
// presents the pacing holds back) until a key is waiting, when untilKey, or the monotonic
// clock reads later than the deadline (nanoseconds, or forever). Before the window opens
// it only waits.
void serveUntil(std::int64_t deadline, bool untilKey);
// The game took a key code: the next picture it publishes is that key's, shown at once.
void keyTaken();
// Ends the game's wait for the window's events: a key was pushed from another thread.
void wakeForKey();

}  // namespace window
