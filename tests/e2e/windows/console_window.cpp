// Finds the player's console window, as the player would look for it on the taskbar:
//   console_window state     prints "minimised", "shown" or "hidden"
//   console_window restore   restores it, as a click on its taskbar button does, and
//                            prints its state once the restore has been taken
// Ends with status 0, or 1 when there is no console window of Wine's.

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// Wine's console host gives its windows this class.
constexpr wchar_t consoleWindowClass[] = L"WineConsoleClass";

const char* stateOf(HWND window) {
    if (!IsWindowVisible(window)) {
        return "hidden";
    }
    return IsIconic(window) ? "minimised" : "shown";
}

// A hidden window has no taskbar button: only a minimised one can be restored this way.
void restoreFromTaskbar(HWND window) {
    if (!IsWindowVisible(window)) {
        return;
    }
    ShowWindow(window, SW_RESTORE);
    while (IsIconic(window)) {
        Sleep(10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    HWND window = FindWindowW(consoleWindowClass, nullptr);
    if (window == nullptr) {
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "restore") == 0) {
        restoreFromTaskbar(window);
    }
    std::printf("%s\n", stateOf(window));
    return 0;
}
