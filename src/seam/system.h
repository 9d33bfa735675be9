#pragma once
// The console run-time and system services the game relies on: the console key
// queue, the console streams, clocks and sleep.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The program's arguments after its name, in the UTF-8 of the console streams. main asks
// for them before it starts the platform.
std::vector<std::string> programArguments(int argc, char** argv);
// The arguments this platform's programs answer with their help: "--help", and where the
// platform has a help flag of its own, that one too.
std::vector<std::string> helpArguments();
// The help's last line: where the player reads more than the help tells.
std::string furtherReading();

// Called by main before anything else but its arguments. Readies the console and the display, and
// ends the program with a message when there is no display for the window, so that the player
// learns it before being asked anything.
void startPlatform();

// Is a key code waiting in the console key queue?
bool keyWaiting();
// Takes the next key code, waiting for one if none is there. An extended key arrives
// as two codes: a prefix (0 or 224), then its own code.
int readKey();
// Returns as soon as a key is waiting, or once the monotonic clock reads later than
// deadlineNanoseconds; a clock reading exactly at the deadline does not end the wait.
void waitForKeyOrDeadline(std::int64_t deadlineNanoseconds);

std::int64_t monotonicNanoseconds();
std::int64_t calendarSeconds();
void sleepMilliseconds(int milliseconds);

// UTF-8 text streams of the console. The game flushes consoleOutput after each text.
std::istream& consoleInput();
std::ostream& consoleOutput();
std::ostream& consoleErrors();
