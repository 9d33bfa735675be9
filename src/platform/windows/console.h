#pragma once
// The console the game was started in: its key input, and its window, which is hidden
// while the game window is shown.

#include <windows.h>

namespace console {

// A key of the game window, passed on to the console's input, where the game reads it
// as it reads the keys typed into the console. A process without a console (started
// detached, or under Wine without a terminal) keeps the window's keys in a queue of its
// own instead. Called on the window thread.
void passKey(const KEY_EVENT_RECORD& key);

// The game window is open: the console window is hidden, Ctrl+C in the console no
// longer ends the program, and the console input hands over single key presses.
void enterGame();
// Puts the console as it was: its window shown again, its input mode back. Called on
// every way out (the end of the game, the close box, Ctrl+Break, a crash); safe to call
// from any thread, and more than once.
void restore();

}  // namespace console
