// The console's key records as the game reads them, and the records the game window's
// keys become.

#include "platform/windows/key_records.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "key_press.h"
#include "named_keys.h"
#include "seam/key_codes.h"

namespace {

// One row of the table: a key record and the codes it must give, in order. An empty codes vector
// means the key gives the game nothing, and what names the row when it fails.
struct RecordCase {
    const char* what;
    KEY_EVENT_RECORD record;
    std::vector<int> codes;
};

// The character decides where there is one: 's' and 'S' share the virtual key 'S' yet give
// different codes. A key without a character gives two codes, a prefix and then its own. For the
// arrows ENHANCED_KEY picks the prefix, so VK_UP gives extendedPrefix with the flag and
// functionPrefix without it, and Shift changes neither. F12 takes extendedPrefix though its record
// is not marked enhanced, while F1 and F10 take functionPrefix.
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
        // An EXPECT, so one wrong row does not hide the rows after it.
        EXPECT_EQ(keyRecords::codesOf(c.record), c.codes) << c.what;
    }
}

// As the console records them: the cursor block's keys marked enhanced, and the keys that
// type a control character with it.
TEST(KeyRecordsTest, EveryKeyOfTheKeyTableGivesItsCodes) {
    // Keyed by name, in the spelling the keypad test below also uses to look up a NamedKey; a key
    // renamed in the table has to be renamed in both maps.
    const std::map<std::string, KEY_EVENT_RECORD> presses = {
        {"Escape", pressOf(VK_ESCAPE, 27)},
        {"Enter", pressOf(VK_RETURN, 13)},
        {"Backspace", pressOf(VK_BACK, 8)},
        {"Tab", pressOf(VK_TAB, 9)},
        {"ArrowUp", pressOf(VK_UP, 0, ENHANCED_KEY)},
        {"ArrowLeft", pressOf(VK_LEFT, 0, ENHANCED_KEY)},
        {"ArrowRight", pressOf(VK_RIGHT, 0, ENHANCED_KEY)},
        {"ArrowDown", pressOf(VK_DOWN, 0, ENHANCED_KEY)},
        {"Home", pressOf(VK_HOME, 0, ENHANCED_KEY)},
        {"End", pressOf(VK_END, 0, ENHANCED_KEY)},
        {"PageUp", pressOf(VK_PRIOR, 0, ENHANCED_KEY)},
        {"PageDown", pressOf(VK_NEXT, 0, ENHANCED_KEY)},
        {"Insert", pressOf(VK_INSERT, 0, ENHANCED_KEY)},
        {"Delete", pressOf(VK_DELETE, 0, ENHANCED_KEY)},
        {"F1", pressOf(VK_F1, 0)},
        {"F2", pressOf(VK_F2, 0)},
        {"F3", pressOf(VK_F3, 0)},
        {"F4", pressOf(VK_F4, 0)},
        {"F5", pressOf(VK_F5, 0)},
        {"F6", pressOf(VK_F6, 0)},
        {"F7", pressOf(VK_F7, 0)},
        {"F8", pressOf(VK_F8, 0)},
        {"F9", pressOf(VK_F9, 0)},
        {"F10", pressOf(VK_F10, 0)},
        {"F11", pressOf(VK_F11, 0)},
        {"F12", pressOf(VK_F12, 0)},
    };
    namedKeys::expectEveryKeyGivesTheTablesCodes(
        presses, [](const KEY_EVENT_RECORD& record) { return keyRecords::codesOf(record); });
}

// The numeric keypad's cursor keys, NumLock off: not marked enhanced.
TEST(KeyRecordsTest, KeypadCursorKeysGiveTheKeypadsCodes) {
    // Virtual keys alone are enough here: pressOf leaves the control key state at 0, and the
    // absence of ENHANCED_KEY is what marks the keypad.
    const std::map<std::string, WORD> virtualKeys = {
        {"ArrowUp", VK_UP},     {"ArrowLeft", VK_LEFT}, {"ArrowRight", VK_RIGHT},
        {"ArrowDown", VK_DOWN}, {"Home", VK_HOME},      {"End", VK_END},
        {"PageUp", VK_PRIOR},   {"PageDown", VK_NEXT},  {"Insert", VK_INSERT},
        {"Delete", VK_DELETE}};
    for (const keyCode::NamedKey& key : keyCode::named::all) {
        if (!key.onKeypad) {
            continue;
        }
        // Checked before at() below, which would throw on a missing name without saying which key
        // it was.
        ASSERT_TRUE(virtualKeys.contains(key.name)) << key.name;
        EXPECT_EQ(keyRecords::codesOf(pressOf(virtualKeys.at(key.name), 0)),
                  namedKeys::codesOf(keyCode::fromKeypad(key)))
            << key.name;
    }
}

TEST(KeyRecordsTest, ReleasesGiveNothing) {
    // Built as a press that gives two codes, then changed in bKeyDown alone, so an empty result
    // can only come from the release.
    KEY_EVENT_RECORD release = pressOf(VK_UP, 0, ENHANCED_KEY);
    release.bKeyDown = FALSE;
    EXPECT_TRUE(keyRecords::codesOf(release).empty());
    // pressOf sets bKeyDown again, so it has to be cleared a second time. This record still
    // carries its character, which must not be enough to give a code.
    release = pressOf('S', L's');
    release.bKeyDown = FALSE;
    EXPECT_TRUE(keyRecords::codesOf(release).empty());
}

// Goes through both conversions, from a window message's values to a record with recordOf and from
// there to codes with codesOf, so the two must agree on how an enhanced key is marked.
TEST(KeyRecordsTest, WindowKeysBecomeTheRecordsTheConsoleWouldHold) {
    // WM_KEYDOWN's key data: repeat count 1, scan code 0x48, bit 24 for an enhanced key.
    const LPARAM upData = 1 | (0x48 << 16) | (1 << 24);
    KEY_EVENT_RECORD up = keyRecords::recordOf(VK_UP, upData, 0);
    EXPECT_TRUE(up.bKeyDown);
    EXPECT_EQ(up.wVirtualKeyCode, VK_UP);
    EXPECT_EQ(up.wVirtualScanCode, 0x48);
    // Compared whole, not masked: bit 24 must become ENHANCED_KEY and no other control key flag
    // may be set.
    EXPECT_EQ(up.dwControlKeyState, static_cast<DWORD>(ENHANCED_KEY));
    EXPECT_EQ(keyRecords::codesOf(up), (std::vector<int>{keyCode::extendedPrefix, keyCode::up}));

    // The same key and scan code with bit 24 clear: only the prefix changes.
    const LPARAM keypadUpData = 1 | (0x48 << 16);
    EXPECT_EQ(keyRecords::codesOf(keyRecords::recordOf(VK_UP, keypadUpData, 0)),
              (std::vector<int>{keyCode::functionPrefix, keyCode::up}));

    // The third argument is the typed character, and it gives the code here: the virtual key is
    // 'S' for either case, but L's' makes it drop.
    KEY_EVENT_RECORD s = keyRecords::recordOf('S', 1 | (0x1F << 16), L's');
    EXPECT_EQ(keyRecords::codesOf(s), (std::vector<int>{keyCode::drop}));
}

// Windows sends a typed character in a message of its own after WM_KEYDOWN, so a key that types
// one has no complete record at the key press. Arrows, function keys and modifiers alone bring no
// such message, and waiting for one would lose them.
TEST(KeyRecordsTest, CharacterKeysWaitForTheirCharacter) {
    EXPECT_TRUE(keyRecords::typesCharacter('S'));
    EXPECT_TRUE(keyRecords::typesCharacter(VK_SPACE));
    for (WPARAM key : {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN, VK_F1, VK_SHIFT, VK_CONTROL}) {
        EXPECT_FALSE(keyRecords::typesCharacter(key)) << key;
    }
}

}  // namespace
