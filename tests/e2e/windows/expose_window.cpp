// Has the game window painted again, as the system has it painted when the player brings
// back what could not be seen:
//   expose_window away RIGHT DOWN   moves the window by RIGHT and DOWN pixels, partly or
//                                   wholly off the screen, and then back where it was
//   expose_window minimise          minimises the window, then restores it
// Ends with status 0 once the window is back, 1 when there is no game window, 2 when the
// arguments ask for nothing of these.

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr wchar_t gameWindowClass[] = L"blockfall window";
// Long enough for the window's own thread to have taken the move.
constexpr DWORD awayMilliseconds = 300;

// Off the screen a window keeps no pixels: what comes back is painted again.
void moveAwayAndBack(HWND window, int right, int down) {
    RECT frame{};
    GetWindowRect(window, &frame);
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(window, nullptr, frame.left + right, frame.top + down, 0, 0, flags);
    Sleep(awayMilliseconds);
    SetWindowPos(window, nullptr, frame.left, frame.top, 0, 0, flags);
}

// Each step waits until the window's own thread has taken it.
void minimiseAndRestore(HWND window) {
    ShowWindow(window, SW_MINIMIZE);
    while (!IsIconic(window)) {
        Sleep(10);
    }
    ShowWindow(window, SW_RESTORE);
    while (IsIconic(window)) {
        Sleep(10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    HWND window = FindWindowW(gameWindowClass, nullptr);
    if (window == nullptr) {
        return 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "away") == 0) {
        moveAwayAndBack(window, std::atoi(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "minimise") == 0) {
        minimiseAndRestore(window);
        return 0;
    }
    return 2;
}
