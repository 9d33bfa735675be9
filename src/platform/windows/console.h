#pragma once
// The console the game was started in: its key input, and its window, which is hidden
// while the game window is shown.

#include <windows.h>

namespace console {

// The console's input, where the game window's keys are written and the game reads
// them; INVALID_HANDLE_VALUE when the process has no console.
HANDLE keyInput();

// The game window is open: the console window is hidden, Ctrl+C in the console no
// longer ends the program, and the console input hands over single key presses.
void enterGame();
// Puts the console as it was: its window shown again, its input mode back. Called on
// every way out (the end of the game, the close box, Ctrl+Break, a crash); safe to call
// from any thread, and more than once.
void restore();

}  // namespace console
