#pragma once
// A key's press as the console would record it, for the Windows suites that hand the game
// the records a player's keys become.

#include <windows.h>

inline KEY_EVENT_RECORD pressOf(WORD virtualKey, wchar_t character, DWORD controlKeys = 0) {
    KEY_EVENT_RECORD record{};
    record.bKeyDown = TRUE;
    record.wRepeatCount = 1;
    record.wVirtualKeyCode = virtualKey;
    record.uChar.UnicodeChar = character;
    record.dwControlKeyState = controlKeys;
    return record;
}
