#include "null_backend.h"

#include <algorithm>
#include <deque>
#include <sstream>
#include <stdexcept>

#include "picture/picture.h"
#include "platform/backend.h"

namespace nullBackend {
namespace {

struct ScriptedKey {
    std::int64_t at;
    int code;
};

struct Backend {
    std::int64_t clock = 0;
    std::deque<ScriptedKey> keys;  // in the order they come
    std::vector<std::string> calls;
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
};

Backend state;

bool keyDue() {
    return !state.keys.empty() && state.keys.front().at <= state.clock;
}

}  // namespace

void reset() {
    state.clock = 0;
    state.keys.clear();
    state.calls.clear();
    state.input.str("");
    state.input.clear();
    state.output.str("");
    state.output.clear();
    state.errors.str("");
    state.errors.clear();
}

void scriptKey(std::int64_t atNanoseconds, int code) {
    auto place =
        std::upper_bound(state.keys.begin(), state.keys.end(), atNanoseconds,
                         [](std::int64_t at, const ScriptedKey& key) { return at < key.at; });
    state.keys.insert(place, {atNanoseconds, code});
}

const std::vector<std::string>& calls() {
    return state.calls;
}

}  // namespace nullBackend

using nullBackend::state;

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

void openWindow(int width, int height) {
    state.calls.push_back("openWindow " + std::to_string(width) + "x" + std::to_string(height) +
                          " on a " + std::to_string(picture::width()) + "x" +
                          std::to_string(picture::height()) + " picture");
}

void publish() {
    state.calls.push_back("publish");
}

int screenWidth() {
    return 800;
}
int screenHeight() {
    return 600;
}

bool keyWaiting() {
    return nullBackend::keyDue();
}

// The clock runs on to the next key: nothing else could end the wait.
int readKey() {
    state.calls.push_back("readKey");
    if (state.keys.empty()) {
        throw std::logic_error("readKey with no key to come");
    }
    state.clock = std::max(state.clock, state.keys.front().at);
    const int code = state.keys.front().code;
    state.keys.pop_front();
    return code;
}

void waitForKey(std::int64_t deadlineNanoseconds) {
    state.calls.push_back("waitForKey");
    if (nullBackend::keyDue()) {
        return;
    }
    const bool keyFirst = !state.keys.empty() && state.keys.front().at <= deadlineNanoseconds;
    state.clock = keyFirst ? state.keys.front().at : std::max(state.clock, deadlineNanoseconds + 1);
}

std::int64_t monotonicNanoseconds() {
    return state.clock;
}

void sleepMilliseconds(int milliseconds) {
    state.calls.push_back("sleepMilliseconds");
    state.clock += std::int64_t{milliseconds} * 1'000'000;
}

std::istream& consoleInput() {
    return state.input;
}
std::ostream& consoleOutput() {
    return state.output;
}
std::ostream& consoleErrors() {
    return state.errors;
}

}  // namespace backend
