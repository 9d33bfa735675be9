// The null backend: every function of platform/backend.h with nothing behind it, the
// smallest backend there is. There is no window (what the game draws stays in the
// picture) and no key ever comes; the clock and the sleeps are the C++ library's, the
// console streams the standard ones. A new backend starts as a copy of this file in its
// folder (docs/ARCHITECTURE.md, "Adding a backend"); the contract suite
// (tests/platform/contract) runs on it as on every backend.

#include <chrono>
#include <iostream>
#include <thread>

#include "platform/backend.h"

namespace {

// How long the waits for a key that never comes sleep at a time: the deadline of the wait
// still ends it, once the clock reads past it.
constexpr std::chrono::milliseconds wakeEvery{1};

bool passed(std::int64_t deadlineNanoseconds) {
    return backend::monotonicNanoseconds() > deadlineNanoseconds;
}

}  // namespace

namespace backend {

std::vector<std::string> programArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

std::vector<std::string> helpArguments() {
    return {"--help"};
}

std::string furtherReading() {
    return "More in the README.";
}

void start() {}

void openWindow(int, int) {}

void publish() {}

int screenWidth() {
    return 800;
}
int screenHeight() {
    return 600;
}

bool keyWaiting() {
    return false;
}

int readKey() {
    for (;;) {
        std::this_thread::sleep_for(wakeEvery);
    }
}

void waitForKey(std::int64_t deadlineNanoseconds) {
    while (!passed(deadlineNanoseconds)) {
        std::this_thread::sleep_for(wakeEvery);
    }
}

std::int64_t monotonicNanoseconds() {
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
}

void sleepMilliseconds(int milliseconds) {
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

}  // namespace backend
