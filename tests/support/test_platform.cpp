#include "test_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <utility>

#include "picture/picture.h"
#include "platform/backend.h"
#include "seam/graphics.h"
#include "seam/system.h"

namespace testPlatform {
namespace {

struct ScriptedKey {
    std::int64_t at;
    int code;
};

struct Platform {
    std::int64_t clock = 0;
    std::int64_t calendar = 0;
    int screenWidth = 800;
    int screenHeight = 600;
    std::deque<ScriptedKey> keys;  // sorted by time
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    std::vector<DrawCall> log;
    std::vector<std::string> backendCalls;
    bool windowOpened = false;
    bool drawLogging = true;
    std::function<void()> waitHook;
    std::vector<std::string> helpArguments{"--help"};
    std::string furtherReading = "More in the README.";
};

Platform platform;

// The calls a frame makes by the hundred thousand (colours, rectangles and lines) are
// noted here in place, with no allocation and no call on the way: a call there, even one
// never made, would have the compiler assume that any memory or scratch register may
// change at that point, and the drawing code around it would pay for that at every
// drawing call. The notes join the log, in order, before any other call is logged and
// whenever the log is read.
struct NotedCall {
    // Only the pointer is kept until the notes are collected, so it must point to text that
    // outlives them, such as the string literals passed below.
    const char* operation;
    std::int64_t at;
    int argumentCount;
    int arguments[4];
};

// More than the largest board's frame makes between its texts and the next frame's clear
// (about 585,000). Untouched, the 40 MiB cost nothing.
constexpr std::size_t notedCapacity = std::size_t{1} << 20;
// On a 64-bit platform an entry takes 8 + 8 + 4 + 16 = 36 bytes, padded to 40, which over
// 1,048,576 entries gives the 40 MiB.
NotedCall notedCalls[notedCapacity];
NotedCall* nextNoted = notedCalls;

[[noreturn, gnu::cold]] void tooManyNotedCalls() {
    std::fprintf(stderr,
                 "test platform: more than %zu colour, rectangle and line calls with no clear "
                 "or text between them\n",
                 notedCapacity);
    std::abort();
}

// Each note carries the clock value from when it was made, so collecting late does not change the
// logged times. Rewinding nextNoted at the end keeps a second collection from logging the same
// calls twice.
void collectNotedCalls() {
    for (const NotedCall* call = notedCalls; call != nextNoted; ++call) {
        platform.log.push_back(
            {call->operation,
             std::vector<int>(call->arguments, call->arguments + call->argumentCount), u"",
             call->at});
    }
    nextNoted = notedCalls;
}

template <typename... Arguments>
void noteCall(const char* operation, Arguments... arguments) {
    if (platform.drawLogging) [[unlikely]] {
        // After 1,048,576 notes the pointer sits one past the last entry. The test must come
        // before the write, so the next call aborts instead of writing beyond the array.
        if (nextNoted == notedCalls + notedCapacity) [[unlikely]] {
            tooManyNotedCalls();
        }
        *nextNoted++ = {
            operation, platform.clock, static_cast<int>(sizeof...(Arguments)), {arguments...}};
    }
}

template <typename... Arguments>
[[gnu::noinline]] void appendCall(const char* operation, std::u16string_view text,
                                  Arguments... arguments) {
    // Earlier notes have to go in first, or a text would appear in the log ahead of the rectangles
    // drawn before it.
    collectNotedCalls();
    platform.log.push_back({operation, {arguments...}, std::u16string(text), platform.clock});
}

template <typename... Arguments>
void logCall(const char* operation, std::u16string_view text, Arguments... arguments) {
    if (platform.drawLogging) {
        appendCall(operation, text, arguments...);
    }
}

// Out of line: inlined into the rules that block, GCC 12's link-time optimisation takes
// the copy of a short literal for a read past its end (-Wstringop-overread).
[[gnu::noinline]] void noteBackendCall(std::string_view call) {
    platform.backendCalls.emplace_back(call);
}

bool keyDue() {
    return !platform.keys.empty() && platform.keys.front().at <= platform.clock;
}

}  // namespace

void reset() {
    platform.clock = 0;
    platform.calendar = 0;
    platform.screenWidth = 800;
    platform.screenHeight = 600;
    platform.keys.clear();
    platform.input.str("");
    platform.input.clear();
    platform.output.str("");
    platform.output.clear();
    platform.errors.str("");
    platform.errors.clear();
    platform.log.clear();
    platform.backendCalls.clear();
    nextNoted = notedCalls;
    platform.windowOpened = false;
    platform.drawLogging = true;
    platform.waitHook = nullptr;
    platform.helpArguments = {"--help"};
    platform.furtherReading = "More in the README.";
    picture::open(0, 0);
}

void setHelpConventions(const std::vector<std::string>& arguments, const std::string& reading) {
    platform.helpArguments = arguments;
    platform.furtherReading = reading;
}

void setScreenSize(int width, int height) {
    platform.screenWidth = width;
    platform.screenHeight = height;
}

void setCalendarSeconds(std::int64_t seconds) {
    platform.calendar = seconds;
}

void setConsoleInput(const std::string& text) {
    platform.input.str(text);
    platform.input.clear();
}

void scriptKeys(std::int64_t atNanoseconds, const std::vector<int>& codes) {
    for (int code : codes) {
        // stable: keys at the same time keep the order they were scripted in
        auto place =
            std::upper_bound(platform.keys.begin(), platform.keys.end(), atNanoseconds,
                             [](std::int64_t at, const ScriptedKey& key) { return at < key.at; });
        // The position is searched anew for each code, since an insertion invalidates deque
        // iterators. With keys at 5, 5 and 9, a new key at 5 goes in third, before the 9.
        platform.keys.insert(place, {atNanoseconds, code});
    }
}

void scriptKeys(std::int64_t atNanoseconds, std::initializer_list<int> codes) {
    scriptKeys(atNanoseconds, std::vector<int>(codes));
}

void setWaitHook(std::function<void()> hook) {
    platform.waitHook = std::move(hook);
}

std::int64_t now() {
    return platform.clock;
}
void advanceClock(std::int64_t nanoseconds) {
    platform.clock += nanoseconds;
}
std::size_t keysLeft() {
    return platform.keys.size();
}
std::string consoleOutputText() {
    return platform.output.str();
}
std::string consoleErrorText() {
    return platform.errors.str();
}
const std::vector<DrawCall>& drawLog() {
    collectNotedCalls();
    return platform.log;
}
std::vector<DrawCall> callsNamed(const std::string& operation) {
    std::vector<DrawCall> calls;
    for (const auto& call : drawLog()) {
        if (call.operation == operation) {
            calls.push_back(call);
        }
    }
    return calls;
}
const std::vector<std::string>& backendCalls() {
    return platform.backendCalls;
}
void clearDrawLog() {
    platform.log.clear();
    platform.backendCalls.clear();
    nextNoted = notedCalls;
}
void setDrawLogging(bool enabled) {
    platform.drawLogging = enabled;
}
bool windowOpened() {
    return platform.windowOpened;
}

}  // namespace testPlatform

using testPlatform::platform;

// The drawing operations of seam/graphics.h, as platform/shared/drawing.cpp has them, each
// noted in the draw log.

void clearWindow() {
    testPlatform::logCall("clearWindow", {});
    picture::clear();
}

void setFillColor(Color color) {
    testPlatform::noteCall("setFillColor", static_cast<int>(color));
    picture::setFillColor(color);
}

void setLineAndTextColor(Color color) {
    testPlatform::noteCall("setLineAndTextColor", static_cast<int>(color));
    picture::setLineAndTextColor(color);
}

void drawRectangle(int left, int top, int right, int bottom) {
    testPlatform::noteCall("drawRectangle", left, top, right, bottom);
    picture::rectangle(left, top, right, bottom);
}

void drawLine(int x1, int y1, int x2, int y2) {
    testPlatform::noteCall("drawLine", x1, y1, x2, y2);
    picture::line(x1, y1, x2, y2);
}

void drawText(int x, int y, std::u16string_view text) {
    testPlatform::logCall("drawText", text, x, y);
    picture::text(x, y, text);
}

void setTextStyle(int height, int width, std::u16string_view face) {
    testPlatform::logCall("setTextStyle", face, height, width);
    picture::setTextStyle(height, width, face);
}

void writeText(std::u16string_view text) {
    testPlatform::logCall("writeText", text);
    picture::writeText(text);
}

// The calendar a test sets, where the real build's is the C library's
// (platform/shared/calendar.cpp).
std::int64_t calendarSeconds() {
    return platform.calendar;
}

// The test backend under platform/shared/seam.cpp, which the game's calls go through.
namespace backend {

std::vector<std::string> programArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

std::vector<std::string> helpArguments() {
    return platform.helpArguments;
}

std::string furtherReading() {
    return platform.furtherReading;
}

void start() {}

void openWindow(int width, int height) {
    testPlatform::logCall("openWindow", {}, width, height);
    testPlatform::noteBackendCall(
        "openWindow " + std::to_string(width) + "x" + std::to_string(height) + " on a " +
        std::to_string(picture::width()) + "x" + std::to_string(picture::height()) + " picture");
    platform.windowOpened = true;
}

void publish() {
    testPlatform::noteBackendCall("publish");
}

int screenWidth() {
    return platform.screenWidth;
}
int screenHeight() {
    return platform.screenHeight;
}

bool keyWaiting() {
    return testPlatform::keyDue();
}

// The clock runs on to the next key: nothing else could end the wait.
int readKey() {
    testPlatform::noteBackendCall("readKey");
    if (platform.keys.empty()) {
        throw testPlatform::KeysExhausted();
    }
    platform.clock = std::max(platform.clock, platform.keys.front().at);
    const int code = platform.keys.front().code;
    platform.keys.pop_front();
    return code;
}

void waitForKey(std::int64_t deadlineNanoseconds) {
    testPlatform::noteBackendCall("waitForKey");
    if (platform.waitHook) {
        platform.waitHook();
    }
    if (testPlatform::keyDue()) {
        return;
    }
    const bool keyFirst = !platform.keys.empty() && platform.keys.front().at <= deadlineNanoseconds;
    platform.clock =
        keyFirst ? platform.keys.front().at : std::max(platform.clock, deadlineNanoseconds + 1);
}

std::int64_t monotonicNanoseconds() {
    return platform.clock;
}

void sleepMilliseconds(int milliseconds) {
    testPlatform::noteBackendCall("sleepMilliseconds");
    platform.clock += std::int64_t{milliseconds} * testPlatform::millisecond;
}

std::istream& consoleInput() {
    return platform.input;
}
std::ostream& consoleOutput() {
    return platform.output;
}
std::ostream& consoleErrors() {
    return platform.errors;
}

}  // namespace backend
