// Starts another copy of the game from its own console window, as a player who starts the
// game twice:
//   second_copy PLACE_FILE X Y PROGRAM ROWS COLS
// types the board size into this console, starts PROGRAM in it, asking the system to
// place new windows at X, Y (as Windows does for a program started with a position in
// its start-up information), waits for the game window and writes "LEFT TOP" of its frame
// to PLACE_FILE, then closes the window. Ends with status 0, or 1 when no game window
// came within 30 s.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr wchar_t gameWindowClass[] = L"blockfall window";
constexpr DWORD mostWaitMilliseconds = 30000;

std::wstring wide(const char* text) {
    std::wstring converted(std::strlen(text), L'\0');
    std::mbstowcs(converted.data(), text, converted.size());
    return converted;
}

// Typed ahead, as the player may type before the program asks.
void typeAnswers(const std::string& text) {
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    for (char typed : text) {
        for (BOOL down : {TRUE, FALSE}) {
            INPUT_RECORD record{};
            record.EventType = KEY_EVENT;
            record.Event.KeyEvent.bKeyDown = down;
            record.Event.KeyEvent.wRepeatCount = 1;
            record.Event.KeyEvent.wVirtualKeyCode = typed == '\r' ? VK_RETURN : typed;
            record.Event.KeyEvent.uChar.UnicodeChar = static_cast<wchar_t>(typed);
            DWORD written = 0;
            WriteConsoleInputW(input, &record, 1, &written);
        }
    }
    CloseHandle(input);
}

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK onWindow(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t windowClass[64] = {};
    GetClassNameW(window, windowClass, 64);
    if (owner == search.process && IsWindowVisible(window) &&
        std::wstring(windowClass) == gameWindowClass) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND waitForGameWindow(DWORD process) {
    for (DWORD waited = 0; waited < mostWaitMilliseconds; waited += 10) {
        Search search{process, nullptr};
        EnumWindows(onWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            return search.found;
        }
        Sleep(10);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        return 2;
    }
    typeAnswers(std::string(argv[5]) + "\r" + argv[6] + "\r");
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USEPOSITION;
    startup.dwX = static_cast<DWORD>(std::atoi(argv[2]));
    startup.dwY = static_cast<DWORD>(std::atoi(argv[3]));
    std::wstring command = L"\"" + wide(argv[4]) + L"\"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        return 1;
    }
    HWND window = waitForGameWindow(started.dwProcessId);
    RECT frame{};
    const bool placed = window != nullptr && GetWindowRect(window, &frame);
    if (placed) {
        std::FILE* place = std::fopen(argv[1], "wb");
        std::fprintf(place, "%ld %ld\n", frame.left, frame.top);
        std::fclose(place);
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else {
        TerminateProcess(started.hProcess, 1);
    }
    WaitForSingleObject(started.hProcess, mostWaitMilliseconds);
    return placed ? 0 : 1;
}
