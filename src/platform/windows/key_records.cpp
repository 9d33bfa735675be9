#include "platform/windows/key_records.h"

#include "seam/key_codes.h"

namespace keyRecords {
namespace {

namespace named = keyCode::named;

// The keys that type nothing and still give codes, by virtual key. Their codes are taken
// from here rather than from the record's scan code, since a record that a terminal's
// escape sequence became may carry none.
struct ExtendedKey {
    WORD virtualKey;
    keyCode::NamedKey key;
};

constexpr ExtendedKey extendedKeys[] = {
    {VK_UP, named::up},        {VK_LEFT, named::left},     {VK_RIGHT, named::right},
    {VK_DOWN, named::down},    {VK_HOME, named::home},     {VK_END, named::end},
    {VK_PRIOR, named::pageUp}, {VK_NEXT, named::pageDown}, {VK_INSERT, named::insert},
    {VK_DELETE, named::del},   {VK_F1, named::f1},         {VK_F2, named::f2},
    {VK_F3, named::f3},        {VK_F4, named::f4},         {VK_F5, named::f5},
    {VK_F6, named::f6},        {VK_F7, named::f7},         {VK_F8, named::f8},
    {VK_F9, named::f9},        {VK_F10, named::f10},       {VK_F11, named::f11},
    {VK_F12, named::f12},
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
    // A cursor key that is not marked enhanced is the numeric keypad's.
    const bool enhanced = (key.dwControlKeyState & ENHANCED_KEY) != 0;
    const keyCode::NamedKey codes =
        enhanced || !extended->key.onKeypad ? extended->key : keyCode::fromKeypad(extended->key);
    return {codes.prefix, codes.code};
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
