// The backend's keys, clock, sleeps and console streams on Windows (platform/backend.h),
// and the console around the game.
//
//   the console: its key input, its window, and the ways out that must restore it
//   keys: the window's and the console's records decoded into one queue, the wait on
//   the console input and the window's messages at once
//   clocks, sleep and the console streams

#include "platform/windows/console.h"

#include <mmsystem.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/shared/key_queue.h"
#include "platform/windows/console_text.h"
#include "platform/windows/key_records.h"
#include "platform/windows/window.h"

namespace console {
namespace {

// The game thread reads the console's key records in batches of this many.
constexpr DWORD recordsPerRead = 64;
// The codes taken and not yet read; a flood of keys stops here instead of growing the
// queue without end.
constexpr std::size_t mostWaitingCodes = KeyQueue::capacity;
// The sleeps and waits are asked for in milliseconds; without this the system rounds
// them up to its clock tick, about 16 ms, which would stretch every tick of the game.
constexpr UINT timerResolutionMilliseconds = 1;

HANDLE keyInputHandle = INVALID_HANDLE_VALUE;
std::atomic<HWND> minimisedWindow{nullptr};

// Ctrl+C belongs to the game while its window is open; Ctrl+Break and closing the
// console still end the program, which must leave the console as it found it.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event == CTRL_C_EVENT) {
        return TRUE;
    }
    restore();
    return FALSE;
}

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
    restore();
    return EXCEPTION_CONTINUE_SEARCH;
}

void onAbort(int) {
    restore();
}

void restoreAtExit() {
    restore();
    timeEndPeriod(timerResolutionMilliseconds);
}

// The game thread's own: codes of the keys taken from the window and the console input,
// in the order they came, each key's codes together.
std::deque<int> pendingCodes;
// Whether a code was read since the picture was last published.
bool keyTaken = false;

bool hasConsole() {
    return keyInputHandle != INVALID_HANDLE_VALUE;
}

void takeCodes(const KEY_EVENT_RECORD& key) {
    const std::vector<int> codes = keyRecords::codesOf(key);
    if (pendingCodes.size() + codes.size() <= mostWaitingCodes) {
        pendingCodes.insert(pendingCodes.end(), codes.begin(), codes.end());
    }
}

}  // namespace

void passKey(const KEY_EVENT_RECORD& key) {
    takeCodes(key);
}

bool keyTakenSincePublish() {
    const bool taken = keyTaken;
    keyTaken = false;
    return taken;
}

// The console's input mode stays as the player's command prompt left it: the key records
// are read whatever its line, echo, insert and QuickEdit modes are, and Ctrl+C is either
// a signal, which the handler ignores, or a key record, which the game ignores. A mode
// set here could not be put back when the program is ended by force (taskkill /f), and
// the command prompt would then take every key typed as a command of its own.
void enterGame() {
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

// Without taking the keyboard from the game window. A console window that is already
// out of sight is left as it is, and so is it at the end.
void minimiseWindow() {
    HWND window = GetConsoleWindow();
    if (window != nullptr && IsWindowVisible(window) && !IsIconic(window)) {
        minimisedWindow = window;
        ShowWindow(window, SW_SHOWMINNOACTIVE);
    }
}

void restore() {
    // The console window may be the player's own command prompt: it comes back once the
    // game is gone. Restored only while still minimised: a console the player has brought
    // back, perhaps maximised, stays as the player left it.
    if (HWND window = minimisedWindow.exchange(nullptr); window != nullptr && IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
}

}  // namespace console

namespace {

using console::pendingCodes;

// Takes the records that are waiting, up to one batch, without blocking; returns whether
// a code is pending. Records that are no key presses are dropped here.
bool takeWaitingRecords() {
    HANDLE input = console::keyInputHandle;
    DWORD waiting = 0;
    // The input handle is signalled while records wait: asking it costs far less than
    // asking the console's host how many there are, which the game would do every frame.
    if (!pendingCodes.empty() || !console::hasConsole() ||
        WaitForSingleObject(input, 0) != WAIT_OBJECT_0 ||
        !GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) {
        return !pendingCodes.empty();
    }
    INPUT_RECORD records[console::recordsPerRead];
    DWORD read = 0;
    if (!ReadConsoleInputW(input, records, console::recordsPerRead, &read)) {
        return false;
    }
    for (DWORD index = 0; index < read; ++index) {
        if (records[index].EventType == KEY_EVENT) {
            console::takeCodes(records[index].Event.KeyEvent);
        }
    }
    return !pendingCodes.empty();
}

// The window's keys first, then the console's: both reach pendingCodes. Codes already
// taken are read first; the messages wait for the next call or wait.
bool takeWaitingKeys() {
    if (!pendingCodes.empty()) {
        return true;
    }
    window::takeMessages();
    return takeWaitingRecords();
}

// Blocks until the console input has records, the window has a message or the deadline
// has passed, presenting meanwhile what comes due.
void waitForKeys(std::int64_t deadlineNanoseconds) {
    window::wait(console::hasConsole() ? console::keyInputHandle : nullptr, deadlineNanoseconds);
}

}  // namespace

namespace backend {

// The run-time hands main its arguments in the system's ANSI code page.
std::vector<std::string> programArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.push_back(consoleText::utf8FromWide(consoleText::wideFromAnsi(argv[index])));
    }
    return arguments;
}

// Windows' own programs answer "/?"; Windows has no manual pages.
std::vector<std::string> helpArguments() {
    return {"--help", "/?"};
}

std::string furtherReading() {
    return "More in the README.";
}

void start() {
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode)) {
        console::keyInputHandle = input;
    } else if (input != INVALID_HANDLE_VALUE) {
        CloseHandle(input);
    }
    timeBeginPeriod(console::timerResolutionMilliseconds);
    SetUnhandledExceptionFilter(console::onCrash);
    std::signal(SIGABRT, console::onAbort);
    std::atexit(console::restoreAtExit);
}

bool keyWaiting() {
    return takeWaitingKeys();
}

int readKey() {
    while (!takeWaitingKeys()) {
        waitForKeys(window::forever);
    }
    int code = pendingCodes.front();
    pendingCodes.pop_front();
    console::keyTaken = true;
    return code;
}

void waitForKey(std::int64_t deadlineNanoseconds) {
    while (!takeWaitingKeys() && monotonicNanoseconds() <= deadlineNanoseconds) {
        waitForKeys(deadlineNanoseconds);
    }
}

// The key queue's clock, so that its wait takes the game's deadlines as they are.
std::int64_t monotonicNanoseconds() {
    return monotonicClockNanoseconds();
}

// The window's messages are handled meanwhile: the close box ends the program at once,
// and what the system asks to be painted again is painted, during a sleep too.
void sleepMilliseconds(int milliseconds) {
    const std::int64_t deadline = monotonicNanoseconds() + std::int64_t{milliseconds} * 1'000'000;
    while (monotonicNanoseconds() < deadline) {
        window::wait(nullptr, deadline);
    }
}

std::istream& consoleInput() {
    return consoleText::inputStream();
}
std::ostream& consoleOutput() {
    static std::ostream& stream = consoleText::outputStream(STD_OUTPUT_HANDLE);
    return stream;
}
std::ostream& consoleErrors() {
    static std::ostream& stream = consoleText::outputStream(STD_ERROR_HANDLE);
    return stream;
}

}  // namespace backend
