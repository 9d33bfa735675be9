// The game window, owned by the game thread: its messages are handled, and its pictures
// shown, inside the game's blocking calls (platform/backend.h), with no thread between
// a key and its picture.
//
//   the window's state: what it shows and how it was last shown
//   presenting: complete pictures, a key's at once, the others paced as windowPacing
//   says, only their changed areas
//   keys: the window's keys, taken with the console's
//   the window: its size, place and title, and its messages
//   the backend's window (platform/backend.h)

#include "platform/windows/window.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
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

constexpr wchar_t windowClassName[] = L"blockfall window";
// A fixed size: no sizing border, no maximise box; a close box and a minimise box.
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// ---- the window's state ------------------------------------------------------------------

// What the window shows, in the picture's own format: brought up to date when the game
// publishes, storing only the pixels that differ, and painted from.
struct Shown {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    // What it took of the picture, and the areas published since the last present.
    areas::Pending pending;
};

struct Viewer {
    HWND window = nullptr;
    Shown shown;
    windowPacing::Presents presents;
    // The outer size that gives the asked client area; it may be larger than the screen.
    SIZE frame{};
    // The key whose character the next WM_CHAR brings.
    WPARAM lastKey = 0;
    LPARAM lastKeyData = 0;
};

Viewer viewer;

// ---- presenting ----------------------------------------------------------------------

void present(std::int64_t now) {
    Shown& shown = viewer.shown;
    HDC dc = GetDC(viewer.window);
    for (const picture::Area& area : shown.pending.changed) {
        dibAreas::paint(dc, shown.pixels.data(), shown.width, area);
    }
    ReleaseDC(viewer.window, dc);
    shown.pending.changed.clear();
    viewer.presents.presented(now);
}

bool somethingToShow() {
    return !viewer.shown.pending.changed.empty();
}

void presentWhenDue() {
    const std::int64_t now = monotonicClockNanoseconds();
    if (somethingToShow() && viewer.presents.due(now)) {
        present(now);
    }
}

// What the system asks to be painted again (the window uncovered, restored, moved back
// onto the screen) comes from the buffer as it stands, a complete picture.
void paintAgain(HDC dc, const RECT& asked) {
    const Shown& shown = viewer.shown;
    if (std::optional<picture::Area> area = dibAreas::within(asked, shown.width, shown.height)) {
        dibAreas::paint(dc, shown.pixels.data(), shown.width, *area);
    }
}

// ---- keys ----------------------------------------------------------------------------

// A key that types a character is passed on when its WM_CHAR comes, with the character
// the keyboard layout gave it; every other key at once. Releases give no code.
void onKeyDown(WPARAM key, LPARAM data) {
    viewer.lastKey = key;
    viewer.lastKeyData = data;
    if (!keyRecords::typesCharacter(key)) {
        console::passKey(keyRecords::recordOf(key, data, 0));
    }
}

void onCharacter(WPARAM character) {
    console::passKey(
        keyRecords::recordOf(viewer.lastKey, viewer.lastKeyData, static_cast<wchar_t>(character)));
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
            paintAgain(dc, paintStruct.rcPaint);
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

// Handles the messages that are waiting, at most a round's worth, so that a flood of
// them never keeps a due picture off the screen.
void handleMessages() {
    MSG message;
    for (int handled = 0;
         handled < windowPacing::eventsPerRound && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
         ++handled) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Until the deadline, a due present or the next message, whichever comes first; rounded
// up to whole milliseconds, so that the wait never ends before the deadline.
DWORD waitLimitMilliseconds(std::int64_t deadlineNanoseconds) {
    const std::int64_t now = monotonicClockNanoseconds();
    const int untilPresent = viewer.presents.waitLimitMilliseconds(somethingToShow(), now);
    const std::int64_t untilDeadline = std::max<std::int64_t>(0, deadlineNanoseconds - now);
    std::int64_t limit = deadlineNanoseconds == forever
                             ? INFINITE
                             : std::min<std::int64_t>(untilDeadline / 1'000'000 + 1, INFINITE - 1);
    if (untilPresent != windowPacing::Presents::forever) {
        limit = std::min<std::int64_t>(limit, untilPresent);
    }
    return static_cast<DWORD>(limit);
}

}  // namespace

void open(int width, int height) {
    // Black, as a new picture is; before the window's first paint.
    viewer.shown.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    viewer.shown.width = width;
    viewer.shown.height = height;
    viewer.window = createWindow(width, height);
    if (viewer.window == nullptr) {
        const DWORD error = GetLastError();
        backend::consoleErrors() << (BLOCKFALL_PROGRAM_NAME
                                     " could not open its window (Windows error ")
                                 << error << ").\n"
                                 << std::flush;
        std::exit(1);
    }
}

// The comparison stores only what changed into what the window shows: a piece that moves
// a row costs a few rows' copy, not the picture's. A key's picture is shown at once,
// whatever was shown just before it; the others wait for their present to be due.
bool show(bool keyAsked) {
    Shown& shown = viewer.shown;
    if (viewer.window == nullptr) {
        return false;
    }
    areas::copyChanges(shown.pixels.data(), shown.width, shown.pending,
                       windowPacing::areasPerPresent);
    if (!somethingToShow()) {
        return false;
    }
    const std::int64_t now = monotonicClockNanoseconds();
    if (keyAsked || viewer.presents.due(now)) {
        present(now);
    }
    return true;
}

void wait(HANDLE input, std::int64_t deadlineNanoseconds) {
    const DWORD handles = input != nullptr ? 1 : 0;
    MsgWaitForMultipleObjectsEx(handles, &input, waitLimitMilliseconds(deadlineNanoseconds),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    handleMessages();
    presentWhenDue();
}

void takeMessages() {
    handleMessages();
    presentWhenDue();
}

}  // namespace window

// ---- the backend's window ----------------------------------------------------------------

namespace backend {

void openWindow(int width, int height) {
    window::open(width, height);
    console::enterGame();
}

// The console window goes only once the first picture is on the screen: whatever its
// host takes to minimise it (Wine's windowed console once took 2 s to hide it), the game
// window never waits black for it.
void publish() {
    static bool consoleMinimised = false;
    if (window::show(console::keyTakenSincePublish()) && !consoleMinimised) {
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
