#pragma once
// What a backend provides: all that differs from one platform to the next. platform/shared
// builds the game's seam (seam/graphics.h, seam/system.h) on these once, with the rules
// that are the same everywhere: the drawing goes into the shared picture, the picture is
// published whenever the game blocks, and the calendar is the C library's. Every function
// here is called on the game thread; each backend folder defines them all, in
// blockfall_platform, and glyphs::renderText of picture/glyphs.h in blockfall_glyphs.
// tests/support/null_backend.cpp is the smallest backend there is: a new one starts from it.
// The contract suite (tests/platform/contract) holds every backend to the rules below.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace backend {

// ---- starting ------------------------------------------------------------------------

// The program's arguments after its name, in UTF-8. Asked before start().
std::vector<std::string> programArguments(int argc, char** argv);
// What the platform's programs take as a request for their help ("--help" and perhaps a
// flag of the platform's own), and the help's line on where to read more (a manual page
// only where the platform has them). Asked before start().
std::vector<std::string> helpArguments();
std::string furtherReading();
// Readies the console and the display; when there is no display a window could be shown
// on, says so and ends the program with status 1, before the game asks anything.
void start();

// ---- the window ----------------------------------------------------------------------

// Shows a window of exactly width x height client pixels for the picture, which is
// already open, and black, at that size. Returns once the window exists.
void openWindow(int width, int height);
// Hands the screen the areas of the picture that changed since it last got them
// (areas::copyChanges); the screen shows only such complete pictures. Cheap when nothing
// changed.
void publish();
// The screen's size in the window's pixels.
int screenWidth();
int screenHeight();

// ---- keys: the console key codes of seam/key_codes.h, a prefix never without its code --

bool keyWaiting();
// Takes the next code, blocking until there is one.
int readKey();
// Returns as soon as a key is waiting, or once the monotonic clock reads later than the
// deadline; a reading exactly at the deadline does not end the wait.
void waitForKey(std::int64_t deadlineNanoseconds);

// ---- clock and sleeps ----------------------------------------------------------------

// Monotonic: the clock of waitForKey's deadlines.
std::int64_t monotonicNanoseconds();
// Blocks for that long.
void sleepMilliseconds(int milliseconds);

// ---- the console streams: UTF-8 however the console holds its texts ---------------------

std::istream& consoleInput();
std::ostream& consoleOutput();
std::ostream& consoleErrors();

}  // namespace backend
