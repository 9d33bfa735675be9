#pragma once
// The window thread: owns every SDL video call, shows the pictures the game thread
// publishes and turns the window's key events into console key codes. The backend's
// window functions (platform/backend.h) are window.cpp's.

namespace window {

// Starts the window thread and SDL's video; without a display (SDL_VIDEODRIVER choosing
// a driver that is no desktop's counts as none), with one that SDL cannot draw a window
// on, or with one that does not answer, says so and ends the program with status 1.
// From then on a display that is lost or refuses a request ends the program at once
// with status 1, the terminal put back as it was found.
void start();

// Opens the window with a client area of width x height pixels; returns once it exists.
// A display that does not answer ends the program as start() says.
void open(int width, int height);

}  // namespace window
