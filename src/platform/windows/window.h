#pragma once
// The window thread: owns the game window, shows the pictures the game thread publishes
// and passes the window's keys on to the console input. The backend's window functions
// (platform/backend.h) are window.cpp's.

namespace window {

// Opens the window with a client area of width x height pixels on a thread of its own;
// returns once it is shown.
void open(int width, int height);

}  // namespace window
