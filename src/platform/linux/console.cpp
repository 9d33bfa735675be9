#include <time.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "platform/linux/console.h"
#include "platform/linux/window.h"
#include "seam/system.h"

void startPlatform() {
    window::start();
}

KeyQueue& consoleKeys() {
    // Never destroyed: the window and terminal threads push into it until the very end.
    static KeyQueue& keys = *new KeyQueue;
    return keys;
}

bool keyWaiting() {
    return consoleKeys().keyWaiting();
}

int readKey() {
    if (!consoleKeys().keyWaiting()) {
        window::publish();
    }
    return consoleKeys().read();
}

// The frame is complete whenever the game waits, also when a waiting key ends the
// wait at once: under a stream of keys every frame is still handed to the window.
void waitForKeyOrDeadline(std::int64_t deadlineNanoseconds) {
    window::publish();
    consoleKeys().waitUntil(deadlineNanoseconds);
}

std::int64_t monotonicNanoseconds() {
    return monotonicClockNanoseconds();
}

std::int64_t calendarSeconds() {
    return static_cast<std::int64_t>(time(nullptr));
}

void sleepMilliseconds(int milliseconds) {
    window::publish();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::istream& consoleInput() {
    return std::cin;
}
std::ostream& consoleOutput() {
    return std::cout;
}
std::ostream& consoleErrors() {
    return std::cerr;
}
