#pragma once
// The window thread: owns every SDL video call, shows the pictures the game thread
// publishes and turns the window's key events into console key codes.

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
// Hands the game's picture to the window thread if it changed since the last time.
// The game thread calls it only where its picture is complete: just before it blocks.
void publish();
// The primary display's size in pixels.
int screenWidth();
int screenHeight();

}  // namespace window
