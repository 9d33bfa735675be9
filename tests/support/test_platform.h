#pragma once
// The test platform: the game's two seam headers as every backend has them
// (platform/shared/seam.cpp) on a test backend, and the drawing operations on the real
// picture, with a virtual clock, scripted keys, a chosen screen and calendar time, console
// streams the test provides, a log of the drawing calls and one of what the seam asked of
// the backend.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace testPlatform {

// Thrown by readKey when it would wait for a key that no script will ever deliver.
struct KeysExhausted : std::runtime_error {
    KeysExhausted() : std::runtime_error("readKey with no scripted key left") {}
};

struct DrawCall {
    std::string operation;  // the graphics.h function's name, e.g. "drawLine"
    std::vector<int> arguments;
    std::u16string text;
    std::int64_t atNanoseconds = 0;
};

// Back to a fresh process: clock 0, no keys, an 800 x 600 screen, calendar 0, empty
// console streams, empty logs, no window.
void reset();

void setScreenSize(int width, int height);
// The help arguments and the help's last line, "--help" and "More in the README." after
// reset().
void setHelpConventions(const std::vector<std::string>& arguments, const std::string& reading);
void setCalendarSeconds(std::int64_t seconds);
void setConsoleInput(const std::string& text);
// Key codes that become waiting once the virtual clock reaches atNanoseconds.
void scriptKeys(std::int64_t atNanoseconds, std::initializer_list<int> codes);
void scriptKeys(std::int64_t atNanoseconds, const std::vector<int>& codes);

// Runs at the start of every wait for a key or a deadline, once the seam has published: the
// game waits once per iteration, right after its frame, so the hook sees the board between
// iterations.
void setWaitHook(std::function<void()> hook);

std::int64_t now();
// Moves the virtual clock forward by the given amount (time the game spent working).
void advanceClock(std::int64_t nanoseconds);
std::size_t keysLeft();
std::string consoleOutputText();
std::string consoleErrorText();
const std::vector<DrawCall>& drawLog();
// The logged calls of one operation, in order.
std::vector<DrawCall> callsNamed(const std::string& operation);
// The backend's calls that show or block, in the order the seam made them: "publish",
// "readKey", "waitForKey", "sleepMilliseconds", and "openWindow WxH on a WxH picture" with
// the picture's size then.
const std::vector<std::string>& backendCalls();
// On by default; benchmarks turn it off so they measure the drawing alone.
void setDrawLogging(bool enabled);
// Empties the draw log and the backend's calls.
void clearDrawLog();
bool windowOpened();

constexpr std::int64_t millisecond = 1'000'000;
constexpr std::int64_t second = 1'000'000'000;

}  // namespace testPlatform
