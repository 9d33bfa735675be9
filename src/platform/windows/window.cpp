// The game window on its own thread.
//
//   shared state: what the game thread hands over, under one mutex
//   presenting: complete pictures, paced as windowPacing says, only their changed areas
//   keys: the window's keys written into the console input
//   the window: its size, place and title, and its message loop
//   the backend's window (platform/backend.h), called by the game thread

#include "platform/windows/window.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "picture/picture.h"
#include "platform/backend.h"
#include "platform/shared/areas.h"
#include "platform/shared/key_queue.h"
#include "platform/shared/window_pacing.h"
#include "platform/windows/console.h"
#include "platform/windows/dib_areas.h"
#include "platform/windows/key_records.h"
#include "platform/windows/resources.h"
#include "seam/program_name.h"

namespace window {
namespace {

constexpr UINT publishedMessage = WM_APP + 1;
constexpr wchar_t windowClassName[] = L"blockfall window";
// A fixed size: no sizing border, no maximise box; a close box and a minimise box.
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// ---- shared state --------------------------------------------------------------------

// What the window shows, in the picture's own format: brought up to date by the game
// thread when it publishes, storing only the pixels that differ, and painted from by the
// window thread.
struct Shown {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    // What it took of the picture, and the areas published since the last present.
    areas::Pending pending;
};

enum class Phase { Closed, Open, Failed };

struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    Phase phase = Phase::Closed;
    DWORD error = 0;
    HWND window = nullptr;
    bool wakePending = false;
    Shown shown;
};

// Never destroyed: the window thread uses it until the process ends.
Shared& shared() {
    static Shared& state = *new Shared;
    return state;
}

// The window thread's own.
struct Viewer {
    windowPacing::Presents presents;
    // The outer size that gives the asked client area; it may be larger than the screen.
    SIZE frame{};
    // The key whose character the next WM_CHAR brings.
    WPARAM lastKey = 0;
    LPARAM lastKeyData = 0;
};

Viewer viewer;

// ---- presenting ----------------------------------------------------------------------

// Under the mutex, so that the game thread does not store into the buffer while it is
// painted from.
void present(Shared& state) {
    std::lock_guard lock(state.mutex);
    Shown& shown = state.shown;
    HDC dc = GetDC(state.window);
    for (const picture::Area& area : shown.pending.changed) {
        dibAreas::paint(dc, shown.pixels.data(), shown.width, area);
    }
    ReleaseDC(state.window, dc);
    shown.pending.changed.clear();
}

bool freshAreas(Shared& state) {
    std::lock_guard lock(state.mutex);
    return !state.shown.pending.changed.empty();
}

void presentWhenDue(Shared& state) {
    const std::int64_t now = monotonicClockNanoseconds();
    if (!viewer.presents.due(now) || !freshAreas(state)) {
        return;
    }
    present(state);
    viewer.presents.presented(now);
}

// What the system asks to be painted again (the window uncovered, restored, moved back
// onto the screen) comes from the buffer as it stands, a complete picture.
void paintAgain(Shared& state, HDC dc, const RECT& asked) {
    std::lock_guard lock(state.mutex);
    const Shown& shown = state.shown;
    if (std::optional<picture::Area> area = dibAreas::within(asked, shown.width, shown.height)) {
        dibAreas::paint(dc, shown.pixels.data(), shown.width, *area);
    }
}

DWORD waitLimitMilliseconds(Shared& state) {
    const int limit =
        viewer.presents.waitLimitMilliseconds(freshAreas(state), monotonicClockNanoseconds());
    return limit == windowPacing::Presents::forever ? INFINITE : static_cast<DWORD>(limit);
}

// ---- keys ----------------------------------------------------------------------------

DWORD controlKeys() {
    auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    auto on = [](int key) { return (GetKeyState(key) & 1) != 0; };
    DWORD keys = 0;
    keys |= down(VK_SHIFT) ? SHIFT_PRESSED : 0;
    keys |= down(VK_LCONTROL) ? LEFT_CTRL_PRESSED : 0;
    keys |= down(VK_RCONTROL) ? RIGHT_CTRL_PRESSED : 0;
    keys |= down(VK_LMENU) ? LEFT_ALT_PRESSED : 0;
    keys |= down(VK_RMENU) ? RIGHT_ALT_PRESSED : 0;
    keys |= on(VK_CAPITAL) ? CAPSLOCK_ON : 0;
    keys |= on(VK_NUMLOCK) ? NUMLOCK_ON : 0;
    return keys;
}

// A key that types a character is passed on when its WM_CHAR comes, with the character
// the keyboard layout gave it; every other key at once.
void onKeyDown(WPARAM key, LPARAM data) {
    viewer.lastKey = key;
    viewer.lastKeyData = data;
    if (!keyRecords::typesCharacter(key)) {
        console::passKey(keyRecords::recordOf(true, key, data, 0, controlKeys()));
    }
}

void onCharacter(WPARAM character) {
    console::passKey(keyRecords::recordOf(true, viewer.lastKey, viewer.lastKeyData,
                                          static_cast<wchar_t>(character), controlKeys()));
}

void onKeyUp(WPARAM key, LPARAM data) {
    console::passKey(keyRecords::recordOf(false, key, data, 0, controlKeys()));
}

// ---- the window ----------------------------------------------------------------------

[[noreturn]] void endProcessAtClose() {
    console::restore();
    // At once: the game thread may be in the middle of a frame, and nothing of the
    // process needs tearing down. The game flushes its console texts as it writes them.
    TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0);
}

LRESULT CALLBACK onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            endProcessAtClose();
        case WM_PAINT: {
            PAINTSTRUCT paintStruct;
            HDC dc = BeginPaint(window, &paintStruct);
            paintAgain(shared(), dc, paintStruct.rcPaint);
            EndPaint(window, &paintStruct);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            // The system keeps a window within the screen's size unless told otherwise; a
            // board that does not fit still gets its exact client area.
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMaxTrackSize.x = std::max(limits->ptMaxTrackSize.x, viewer.frame.cx);
            limits->ptMaxTrackSize.y = std::max(limits->ptMaxTrackSize.y, viewer.frame.cy);
            return 0;
        }
        case WM_ERASEBKGND:
            // Every pixel is painted from the picture; erasing first would only flicker.
            return 1;
        case publishedMessage: {
            std::lock_guard lock(shared().mutex);
            shared().wakePending = false;
            return 0;
        }
        case WM_KEYDOWN:
            onKeyDown(wParam, lParam);
            return 0;
        case WM_SYSKEYDOWN:
            onKeyDown(wParam, lParam);
            // Alt+F4 still closes the window; F10 and Alt must not open the system menu,
            // which would take the keys that follow.
            return wParam == VK_F4 ? DefWindowProcW(window, message, wParam, lParam) : 0;
        case WM_CHAR:
            onCharacter(wParam);
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            onKeyUp(wParam, lParam);
            return 0;
        case WM_SYSCHAR:
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The program file's name without its directory and extension.
std::wstring programName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    return name.substr(0, name.find_last_of(L'.'));
}

// At the console window's top-left corner, where there is one; a negative coordinate
// becomes 0. Without one the system places the window, and so it does when another copy
// of the game has its window open: two copies started alike would otherwise open
// exactly on top of each other.
POINT windowCorner() {
    HWND console = GetConsoleWindow();
    RECT frame{};
    if (console == nullptr || FindWindowW(windowClassName, nullptr) != nullptr ||
        !GetWindowRect(console, &frame)) {
        return {CW_USEDEFAULT, CW_USEDEFAULT};
    }
    return {std::max<LONG>(frame.left, 0), std::max<LONG>(frame.top, 0)};
}

// The frame is worked out for the asked client size; should the system still give a
// different client area (a caption wrapped by a theme, say), the frame grows by the
// difference.
void fitClientArea(HWND window, int width, int height) {
    RECT client{};
    RECT frame{};
    GetClientRect(window, &client);
    GetWindowRect(window, &frame);
    const LONG missingWidth = width - (client.right - client.left);
    const LONG missingHeight = height - (client.bottom - client.top);
    if (missingWidth != 0 || missingHeight != 0) {
        viewer.frame = {frame.right - frame.left + missingWidth,
                        frame.bottom - frame.top + missingHeight};
        SetWindowPos(window, nullptr, 0, 0, viewer.frame.cx, viewer.frame.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND createWindow(int width, int height) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = onMessage;
    windowClass.hInstance = instance;
    // The program's own icon on the taskbar and in the title bar; none in the test suites,
    // which carry no resources, and the system's then.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(BLOCKFALL_ICON));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(BLOCKFALL_ICON),
                                                        IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = windowClassName;
    RegisterClassExW(&windowClass);
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, windowStyle, FALSE, 0);
    viewer.frame = {frame.right - frame.left, frame.bottom - frame.top};
    const POINT corner = windowCorner();
    HWND window =
        CreateWindowExW(0, windowClassName, programName().c_str(), windowStyle, corner.x, corner.y,
                        viewer.frame.cx, viewer.frame.cy, nullptr, nullptr, instance, nullptr);
    if (window != nullptr) {
        fitClientArea(window, width, height);
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        SetForegroundWindow(window);
    }
    return window;
}

void runMessageLoop(Shared& state) {
    for (;;) {
        MsgWaitForMultipleObjectsEx(0, nullptr, waitLimitMilliseconds(state), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        MSG message;
        for (int handled = 0; handled < windowPacing::eventsPerRound &&
                              PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
             ++handled) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        presentWhenDue(state);
    }
}

void runWindowThread(Shared& state, int width, int height) {
    HWND window = createWindow(width, height);
    {
        std::lock_guard lock(state.mutex);
        state.window = window;
        state.phase = window != nullptr ? Phase::Open : Phase::Failed;
        state.error = GetLastError();
        state.changed.notify_all();
    }
    if (window != nullptr) {
        runMessageLoop(state);
    }
}

// The comparison stores only what changed into what the window shows, and tells the
// window thread where: a piece that moves a row costs a few rows' copy, not the picture's.
// Returns whether there was a change to hand over.
bool handOver(Shared& state) {
    std::lock_guard lock(state.mutex);
    Shown& shown = state.shown;
    if (state.phase != Phase::Open) {
        return false;
    }
    areas::copyChanges(shown.pixels.data(), shown.width, shown.pending,
                       windowPacing::areasPerPresent);
    if (shown.pending.changed.empty()) {
        return false;
    }
    if (!state.wakePending) {
        state.wakePending = PostMessageW(state.window, publishedMessage, 0, 0) != 0;
    }
    return true;
}

}  // namespace

// ---- open ------------------------------------------------------------------------------

void open(int width, int height) {
    Shared& state = shared();
    {
        // Black, as a new picture is; before the window's first paint.
        std::lock_guard lock(state.mutex);
        state.shown.pixels.assign(static_cast<std::size_t>(width) * height, 0);
        state.shown.width = width;
        state.shown.height = height;
    }
    // Never joined: the thread runs the window until the process ends.
    std::thread(runWindowThread, std::ref(state), width, height).detach();
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&] { return state.phase != Phase::Closed; });
    if (state.phase == Phase::Failed) {
        const DWORD error = state.error;
        lock.unlock();
        backend::consoleErrors() << (BLOCKFALL_PROGRAM_NAME
                                     " could not open its window (Windows error ")
                                 << error << ").\n"
                                 << std::flush;
        std::exit(1);
    }
}

}  // namespace window

// ---- the backend's window ----------------------------------------------------------------

namespace backend {

void openWindow(int width, int height) {
    window::open(width, height);
    console::enterGame();
}

// The console window goes only once the first picture is on its way: whatever its host
// takes to minimise it (Wine's windowed console once took 2 s to hide it), the game
// window never waits black for it.
void publish() {
    static bool consoleMinimised = false;
    if (window::handOver(window::shared()) && !consoleMinimised) {
        consoleMinimised = true;
        console::minimiseWindow();
    }
}

// The program's manifest makes it aware of display scaling, so on a scaled display too
// these are the screen's own pixels, the same pixels as the window's client area: the
// board fits the screen by the cell size rule, and every pixel of the picture is one of
// the screen's, never stretched by the system.
int screenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}
int screenHeight() {
    return GetSystemMetrics(SM_CYSCREEN);
}

}  // namespace backend
