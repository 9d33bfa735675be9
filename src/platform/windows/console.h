#pragma once
// The console the game was started in: its key input, and its window, which is minimised
// while the game window is shown.

#include <windows.h>

namespace console {

// A key of the game window, read by the game with the keys typed into the console, in
// the order they come, also in a process without a console (started detached, or under
// Wine without a terminal). Called on the game thread, which owns the window.
void passKey(const KEY_EVENT_RECORD& key);
// Whether the game read a key since it was last asked: that picture is the key's.
bool keyTakenSincePublish();

// The game window is open: Ctrl+C in the console no longer ends the program. The
// console's input mode is left as it is.
void enterGame();
// The game window has its first picture: the console window is minimised, not hidden,
// so that it stays on the taskbar and the player can get it back however the program
// ends, also when it is killed and nothing of it can restore the console.
void minimiseWindow();
// Puts the console as it was: its window restored. Called on every way out (the end of
// the game, the close box, Ctrl+Break, a crash); safe to call from any thread, and more
// than once.
void restore();

}  // namespace console
