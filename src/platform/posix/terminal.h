#pragma once
// The terminal while the window is open: raw mode, no echo, and the keys typed into
// it sent to the console key queue, read in the console's own character set.

#include "platform/shared/key_queue.h"

namespace terminal {

// When standard input is a terminal: saves its settings, puts it into raw mode, makes
// every way out put them back, and starts the reader thread, which calls keysPushed after
// it has pushed keys. Otherwise does nothing. A stop by job control puts the settings
// back too, and raw mode returns when the program is continued.
void startReading(KeyQueue& keys, void (*keysPushed)());
// The normal end: puts the settings back and stops the reader thread.
void stop();
// Puts the saved settings back. Async-signal-safe, for the close box and signals.
void restore();

// Gives the calling thread a stack of its own for the signal handlers, so that a thread
// whose stack has overflowed (a crash deep in a library on a small stack, ulimit -s) still
// puts the terminal back. Each thread needs its own; one that has one already (from a
// sanitizer) keeps it. Every thread of the program calls it first (threads::start).
void useSignalStack();

}  // namespace terminal
