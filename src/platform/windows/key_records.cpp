#include "platform/windows/key_records.h"

#include "seam/key_codes.h"

namespace keyRecords {
namespace {

using keyCode::extendedPrefix;
using keyCode::functionPrefix;

// The keys that type nothing and still give codes, by virtual key. Their second code is
// the key's scan code on a standard keyboard; it is taken from here rather than from the
// record, since a record that a terminal's escape sequence became may carry none.
struct ExtendedKey {
    WORD virtualKey;
    int code;
    // F11 and F12 come with the cursor block's prefix even though they are not enhanced.
    bool alwaysExtendedPrefix;
};

constexpr ExtendedKey extendedKeys[] = {
    {VK_UP, keyCode::up, false},
    {VK_LEFT, keyCode::left, false},
    {VK_RIGHT, keyCode::right, false},
    {VK_DOWN, keyCode::down, false},
    {VK_HOME, 71, false},
    {VK_END, 79, false},
    {VK_PRIOR, 73, false},
    {VK_NEXT, 81, false},
    {VK_INSERT, 82, false},
    {VK_DELETE, 83, false},
    {VK_F1, 59, false},
    {VK_F2, 60, false},
    {VK_F3, 61, false},
    {VK_F4, 62, false},
    {VK_F5, 63, false},
    {VK_F6, 64, false},
    {VK_F7, 65, false},
    {VK_F8, 66, false},
    {VK_F9, 67, false},
    {VK_F10, 68, false},
    {VK_F11, 133, true},
    {VK_F12, 134, true},
};

const ExtendedKey* extendedKeyOf(WORD virtualKey) {
    for (const ExtendedKey& key : extendedKeys) {
        if (key.virtualKey == virtualKey) {
            return &key;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<int> codesOf(const KEY_EVENT_RECORD& key) {
    if (!key.bKeyDown) {
        return {};
    }
    const wchar_t character = key.uChar.UnicodeChar;
    if (character != 0) {
        // What an input method types is text, not a console key, as on Linux.
        return character < 0x80 ? std::vector<int>{static_cast<int>(character)}
                                : std::vector<int>{};
    }
    const ExtendedKey* extended = extendedKeyOf(key.wVirtualKeyCode);
    if (extended == nullptr) {
        return {};
    }
    const bool enhanced = (key.dwControlKeyState & ENHANCED_KEY) != 0;
    const int prefix = enhanced || extended->alwaysExtendedPrefix ? extendedPrefix : functionPrefix;
    return {prefix, extended->code};
}

KEY_EVENT_RECORD recordOf(WPARAM virtualKey, LPARAM keyData, wchar_t character) {
    // The key data of WM_KEYDOWN: bits 16 to 23 the scan code, bit 24 set for an enhanced key.
    const auto data = static_cast<DWORD>(keyData);
    KEY_EVENT_RECORD record{};
    record.bKeyDown = TRUE;
    record.wRepeatCount = 1;
    record.wVirtualKeyCode = static_cast<WORD>(virtualKey);
    record.wVirtualScanCode = static_cast<WORD>((data >> 16) & 0xFF);
    record.uChar.UnicodeChar = character;
    record.dwControlKeyState = ((data >> 24) & 1) != 0 ? ENHANCED_KEY : 0;
    return record;
}

bool typesCharacter(WPARAM virtualKey) {
    return MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR) != 0;
}

}  // namespace keyRecords
