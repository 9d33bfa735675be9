// The console's key records as the game reads them, and the records the game window's
// keys become.

#include "platform/windows/key_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "seam/key_codes.h"

namespace {

KEY_EVENT_RECORD pressOf(WORD virtualKey, wchar_t character, DWORD controlKeys = 0) {
    KEY_EVENT_RECORD record{};
    record.bKeyDown = TRUE;
    record.wRepeatCount = 1;
    record.wVirtualKeyCode = virtualKey;
    record.uChar.UnicodeChar = character;
    record.dwControlKeyState = controlKeys;
    return record;
}

struct RecordCase {
    const char* what;
    KEY_EVENT_RECORD record;
    std::vector<int> codes;
};

TEST(KeyRecordsTest, PressesGiveTheConsoleRunTimesCodes) {
    const std::vector<RecordCase> cases = {
        {"s", pressOf('S', L's'), {keyCode::drop}},
        {"S", pressOf('S', L'S', SHIFT_PRESSED), {'S'}},
        {"Esc", pressOf(VK_ESCAPE, 27), {keyCode::esc}},
        {"Enter", pressOf(VK_RETURN, 13), {13}},
        {"Ctrl+C", pressOf('C', 3, LEFT_CTRL_PRESSED), {3}},
        {"up", pressOf(VK_UP, 0, ENHANCED_KEY), {keyCode::extendedPrefix, keyCode::up}},
        {"left", pressOf(VK_LEFT, 0, ENHANCED_KEY), {keyCode::extendedPrefix, keyCode::left}},
        {"right", pressOf(VK_RIGHT, 0, ENHANCED_KEY), {keyCode::extendedPrefix, keyCode::right}},
        {"down", pressOf(VK_DOWN, 0, ENHANCED_KEY), {keyCode::extendedPrefix, keyCode::down}},
        {"keypad up", pressOf(VK_UP, 0), {keyCode::functionPrefix, keyCode::up}},
        {"shifted up",
         pressOf(VK_UP, 0, ENHANCED_KEY | SHIFT_PRESSED),
         {keyCode::extendedPrefix, keyCode::up}},
        {"delete", pressOf(VK_DELETE, 0, ENHANCED_KEY), {keyCode::extendedPrefix, 83}},
        {"F1", pressOf(VK_F1, 0), {keyCode::functionPrefix, 59}},
        {"F10", pressOf(VK_F10, 0), {keyCode::functionPrefix, 68}},
        {"F12", pressOf(VK_F12, 0), {keyCode::extendedPrefix, 134}},
        {"Shift alone", pressOf(VK_SHIFT, 0, SHIFT_PRESSED), {}},
        {"a Chinese character", pressOf(0, L'黑'), {}},
    };
    for (const RecordCase& c : cases) {
        EXPECT_EQ(keyRecords::codesOf(c.record), c.codes) << c.what;
    }
}

TEST(KeyRecordsTest, ReleasesGiveNothing) {
    KEY_EVENT_RECORD release = pressOf(VK_UP, 0, ENHANCED_KEY);
    release.bKeyDown = FALSE;
    EXPECT_TRUE(keyRecords::codesOf(release).empty());
    release = pressOf('S', L's');
    release.bKeyDown = FALSE;
    EXPECT_TRUE(keyRecords::codesOf(release).empty());
}

TEST(KeyRecordsTest, WindowKeysBecomeTheRecordsTheConsoleWouldHold) {
    // WM_KEYDOWN's key data: repeat count 1, scan code 0x48, bit 24 for an enhanced key.
    const LPARAM upData = 1 | (0x48 << 16) | (1 << 24);
    KEY_EVENT_RECORD up = keyRecords::recordOf(VK_UP, upData, 0);
    EXPECT_TRUE(up.bKeyDown);
    EXPECT_EQ(up.wVirtualKeyCode, VK_UP);
    EXPECT_EQ(up.wVirtualScanCode, 0x48);
    EXPECT_EQ(up.dwControlKeyState, static_cast<DWORD>(ENHANCED_KEY));
    EXPECT_EQ(keyRecords::codesOf(up), (std::vector<int>{keyCode::extendedPrefix, keyCode::up}));

    const LPARAM keypadUpData = 1 | (0x48 << 16);
    EXPECT_EQ(keyRecords::codesOf(keyRecords::recordOf(VK_UP, keypadUpData, 0)),
              (std::vector<int>{keyCode::functionPrefix, keyCode::up}));

    KEY_EVENT_RECORD s = keyRecords::recordOf('S', 1 | (0x1F << 16), L's');
    EXPECT_EQ(keyRecords::codesOf(s), (std::vector<int>{keyCode::drop}));
}

TEST(KeyRecordsTest, CharacterKeysWaitForTheirCharacter) {
    EXPECT_TRUE(keyRecords::typesCharacter('S'));
    EXPECT_TRUE(keyRecords::typesCharacter(VK_SPACE));
    for (WPARAM key : {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN, VK_F1, VK_SHIFT, VK_CONTROL}) {
        EXPECT_FALSE(keyRecords::typesCharacter(key)) << key;
    }
}

}  // namespace
