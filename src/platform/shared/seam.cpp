// The seam's window and system services (seam/graphics.h, seam/system.h), the same on
// every backend, on top of the backend interface. The drawing operations are drawing.cpp's,
// the calendar calendar.cpp's: the game's suites run this file on a test backend with a
// drawing log and a calendar of their own (tests/support/test_platform.cpp).

#include "picture/picture.h"
#include "platform/backend.h"
#include "seam/graphics.h"
#include "seam/system.h"

namespace {

// The game's picture is complete whenever the game blocks (waiting for a key or a
// deadline, sleeping, reading a key), and only then: that is where the screen gets it.
// Also when a waiting key ends the wait at once, so that under a stream of keys every
// frame still reaches the screen.
void gameBlocks() {
    backend::publish();
}

}  // namespace

// Flags other than 0 have no meaning here; the game passes 0. The new window shows the
// black picture at once, before the game's first frame.
void openWindow(int width, int height, int) {
    picture::open(width, height);
    backend::openWindow(width, height);
    backend::publish();
}

int screenWidth() {
    return backend::screenWidth();
}
int screenHeight() {
    return backend::screenHeight();
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return backend::programArguments(argc, argv);
}

std::vector<std::string> helpArguments() {
    return backend::helpArguments();
}

std::string furtherReading() {
    return backend::furtherReading();
}

void startPlatform() {
    backend::start();
}

bool keyWaiting() {
    return backend::keyWaiting();
}

int readKey() {
    if (!backend::keyWaiting()) {
        gameBlocks();
    }
    return backend::readKey();
}

void waitForKeyOrDeadline(std::int64_t deadlineNanoseconds) {
    gameBlocks();
    backend::waitForKey(deadlineNanoseconds);
}

std::int64_t monotonicNanoseconds() {
    return backend::monotonicNanoseconds();
}

void sleepMilliseconds(int milliseconds) {
    gameBlocks();
    backend::sleepMilliseconds(milliseconds);
}

std::istream& consoleInput() {
    return backend::consoleInput();
}
std::ostream& consoleOutput() {
    return backend::consoleOutput();
}
std::ostream& consoleErrors() {
    return backend::consoleErrors();
}
