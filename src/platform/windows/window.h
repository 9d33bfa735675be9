#pragma once
// The window thread: owns the game window, shows the pictures the game thread publishes
// and passes the window's keys on to the console input.

namespace window {

// Opens the window with a client area of width x height pixels on a thread of its own;
// returns once it is shown.
void open(int width, int height);
// Hands the game's picture to the window thread if it changed since the last time; once
// the first picture is handed over, the console window is minimised. The game thread
// calls it only where its picture is complete: just before it blocks.
void publish();

}  // namespace window
