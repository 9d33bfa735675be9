/*
 * Checks how SDL input on Linux becomes the key codes a console would give. Input comes in two
 * streams: key-down events go through keys::codesForKeyDown and typed text through
 * keys::codesForText. A letter must come out of just one of them, so its key event is expected to
 * give nothing and its text to give the code. Two tables drive the parameterized tests, and the
 * tests after them compare named keys with the shared key table and sweep scancodes, modifiers and
 * byte values for a prefix left without its second code. The tests share only constant tables, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "named_cases.h"
#include "named_keys.h"
#include "platform/linux/keys.h"
#include "seam/key_codes.h"

namespace {

using namedCases::PrintTo;

// One key press and what it must give. GoogleTest needs the generated test names to be unique and
// free of spaces and punctuation, which is why the names are single words.
struct KeyDownCase {
    const char* name;
    SDL_Keycode key;
    Uint16 modifiers;
    // Empty when the event gives no key, one code for a plain key, or a prefix followed by its
    // code, in that order.
    keys::KeyCodes codes;
};

// Ctrl with a letter gives the letter's place in the alphabet, so Ctrl+Z is 26, whichever Ctrl key
// is held and with Shift or without. On the keypad NumLock and Shift cancel each other: 4 with
// either one gives nothing here, but with both it is the left arrow again. Keypad 5 has no arrow,
// so it stays empty even with NumLock off.
const KeyDownCase keyDownCases[] = {
    {"Esc", SDLK_ESCAPE, KMOD_NONE, {keyCode::esc}},
    {"Enter", SDLK_RETURN, KMOD_NONE, {13}},
    {"KeypadEnter", SDLK_KP_ENTER, KMOD_NONE, {13}},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, {8}},
    {"Tab", SDLK_TAB, KMOD_NONE, {9}},
    {"CtrlA", SDLK_a, KMOD_LCTRL, {1}},
    {"CtrlC", SDLK_c, KMOD_LCTRL, {3}},
    {"CtrlShiftZ", SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, {26}},
    {"Up", SDLK_UP, KMOD_NONE, {keyCode::extendedPrefix, keyCode::up}},
    {"Left", SDLK_LEFT, KMOD_NONE, {keyCode::extendedPrefix, keyCode::left}},
    {"Right", SDLK_RIGHT, KMOD_NONE, {keyCode::extendedPrefix, keyCode::right}},
    {"Down", SDLK_DOWN, KMOD_NONE, {keyCode::extendedPrefix, keyCode::down}},
    {"ShiftDown", SDLK_DOWN, KMOD_LSHIFT, {keyCode::extendedPrefix, keyCode::down}},
    {"Home", SDLK_HOME, KMOD_NONE, {keyCode::extendedPrefix, 71}},
    {"End", SDLK_END, KMOD_NONE, {keyCode::extendedPrefix, 79}},
    {"PageUp", SDLK_PAGEUP, KMOD_NONE, {keyCode::extendedPrefix, 73}},
    {"PageDown", SDLK_PAGEDOWN, KMOD_NONE, {keyCode::extendedPrefix, 81}},
    {"Insert", SDLK_INSERT, KMOD_NONE, {keyCode::extendedPrefix, 82}},
    {"Delete", SDLK_DELETE, KMOD_NONE, {keyCode::extendedPrefix, 83}},
    // With NumLock off the keypad's cursor keys come with the function keys' prefix, as
    // the console gives them; with NumLock or Shift alone on, a keypad key types its digit.
    {"KeypadUp", SDLK_KP_8, KMOD_NONE, {0, keyCode::up}},
    {"KeypadLeft", SDLK_KP_4, KMOD_NONE, {0, keyCode::left}},
    {"KeypadRight", SDLK_KP_6, KMOD_NONE, {0, keyCode::right}},
    {"KeypadDown", SDLK_KP_2, KMOD_NONE, {0, keyCode::down}},
    {"KeypadLeftWithCtrl", SDLK_KP_4, KMOD_LCTRL, {0, keyCode::left}},
    {"KeypadDigitWithNumLock", SDLK_KP_4, KMOD_NUM, {}},
    {"KeypadDigitWithShift", SDLK_KP_4, KMOD_LSHIFT, {}},
    {"KeypadLeftWithNumLockAndShift", SDLK_KP_4, KMOD_NUM | KMOD_RSHIFT, {0, keyCode::left}},
    {"KeypadFive", SDLK_KP_5, KMOD_NONE, {}},
    {"F1", SDLK_F1, KMOD_NONE, {0, 59}},
    {"F5", SDLK_F5, KMOD_NONE, {0, 63}},
    {"F10", SDLK_F10, KMOD_NONE, {0, 68}},
    {"F11", SDLK_F11, KMOD_NONE, {keyCode::extendedPrefix, 133}},
    {"F12", SDLK_F12, KMOD_NONE, {keyCode::extendedPrefix, 134}},
    // Character keys type their character as text; their key event adds nothing.
    {"LetterS", SDLK_s, KMOD_NONE, {}},
    {"ShiftS", SDLK_s, KMOD_LSHIFT, {}},
    {"Digit", SDLK_1, KMOD_NONE, {}},
    {"ShiftAlone", SDLK_LSHIFT, KMOD_LSHIFT, {}},
    {"CtrlAlone", SDLK_LCTRL, KMOD_LCTRL, {}},
};

class KeyDown : public testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyDown, GivesTheConsoleCodes) {
    const KeyDownCase& c = GetParam();
    // Compares the whole sequence, so a swapped prefix, a missing code or an extra one fails.
    EXPECT_EQ(keys::codesForKeyDown(c.key, c.modifiers), c.codes);
}

INSTANTIATE_TEST_SUITE_P(WindowKeys, KeyDown, testing::ValuesIn(keyDownCases), namedCases::byName);

struct TextCase {
    const char* name;
    std::string utf8;
    // One inner list for each key, in typing order; an empty outer list means that the text gives
    // no key at all.
    std::vector<keys::KeyCodes> keys;
};

// Case is kept: s is the drop key while S is 83. Bytes of characters outside ASCII are skipped
// without disturbing their neighbours, so a, C3 A9, z leaves just 97 and 122.
const TextCase textCases[] = {
    {"LowerS", "s", {{keyCode::drop}}},
    {"UpperS", "S", {{83}}},
    {"UpperH", "H", {{72}}},
    {"Space", " ", {{32}}},
    {"Tilde", "~", {{126}}},
    {"SeveralAtOnce", "aZ9", {{97}, {90}, {57}}},
    {"Chinese", "\xe9\xbb\x91", {}},
    {"AccentBetweenLetters", "a\xc3\xa9z", {{97}, {122}}},
};

class Text : public testing::TestWithParam<TextCase> {};

TEST_P(Text, GivesOneKeyPerAsciiCharacter) {
    const TextCase& c = GetParam();
    EXPECT_EQ(keys::codesForText(c.utf8), c.keys);
}

INSTANTIATE_TEST_SUITE_P(WindowText, Text, testing::ValuesIn(textCases), namedCases::byName);

TEST(WindowKeys, EveryKeyOfTheKeyTableGivesItsCodes) {
    const std::map<std::string, SDL_Keycode> presses = {
        {"Escape", SDLK_ESCAPE},
        {"Enter", SDLK_RETURN},
        {"Backspace", SDLK_BACKSPACE},
        {"Tab", SDLK_TAB},
        {"ArrowUp", SDLK_UP},
        {"ArrowLeft", SDLK_LEFT},
        {"ArrowRight", SDLK_RIGHT},
        {"ArrowDown", SDLK_DOWN},
        {"Home", SDLK_HOME},
        {"End", SDLK_END},
        {"PageUp", SDLK_PAGEUP},
        {"PageDown", SDLK_PAGEDOWN},
        {"Insert", SDLK_INSERT},
        {"Delete", SDLK_DELETE},
        {"F1", SDLK_F1},
        {"F2", SDLK_F2},
        {"F3", SDLK_F3},
        {"F4", SDLK_F4},
        {"F5", SDLK_F5},
        {"F6", SDLK_F6},
        {"F7", SDLK_F7},
        {"F8", SDLK_F8},
        {"F9", SDLK_F9},
        {"F10", SDLK_F10},
        {"F11", SDLK_F11},
        {"F12", SDLK_F12},
    };
    // The lambda fixes the modifiers at KMOD_NONE, so the named keys are checked as pressed on
    // their own.
    namedKeys::expectEveryKeyGivesTheTablesCodes(
        presses, [](SDL_Keycode key) { return keys::codesForKeyDown(key, KMOD_NONE); });
}

TEST(WindowKeys, KeypadArrowsGiveTheKeypadsCodes) {
    // SDL names keypad keys by their digit whatever NumLock says; the modifiers passed along
    // decide between digit and arrow, and KMOD_NONE means NumLock is off.
    const std::pair<SDL_Keycode, keyCode::NamedKey> keypadArrows[] = {
        {SDLK_KP_8, keyCode::named::up},
        {SDLK_KP_4, keyCode::named::left},
        {SDLK_KP_6, keyCode::named::right},
        {SDLK_KP_2, keyCode::named::down},
    };
    for (const auto& [key, named] : keypadArrows) {
        EXPECT_EQ(keys::codesForKeyDown(key, KMOD_NONE),
                  namedKeys::codesOf(keyCode::fromKeypad(named)))
            << named.name;
    }
}

// What the game's loop reads a second code after comes with that code.
TEST(WindowKeys, NoKeyGivesAPrefixWithoutItsCode) {
    // No codes at all is fine here, as many keys give nothing. {13} passes because 13 is no
    // prefix, {0, 59} because 0 is one; three codes or more fail.
    auto wellFormed = [](const keys::KeyCodes& key) {
        return key.empty() || (key.size() == 1 ? !keyCode::isPrefix(key[0])
                                               : key.size() == 2 && keyCode::isPrefix(key[0]));
    };
    const Uint16 modifierSets[] = {KMOD_NONE, KMOD_LCTRL, KMOD_LSHIFT, KMOD_LALT,
                                   KMOD_RCTRL | KMOD_LSHIFT | KMOD_LALT};
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        // SDL sets a high bit on the scancode to make the keycode of a key without a character,
        // while character keys use the character's own value. Trying each number both ways reaches
        // both kinds: 82 is tested as the plain value 82 and as SDLK_UP.
        const SDL_Keycode fromScancode = SDL_SCANCODE_TO_KEYCODE(scancode);
        for (SDL_Keycode key : {static_cast<SDL_Keycode>(scancode), fromScancode}) {
            for (Uint16 modifiers : modifierSets) {
                EXPECT_TRUE(wellFormed(keys::codesForKeyDown(key, modifiers)))
                    << "key " << key << ", modifiers " << modifiers;
            }
        }
    }
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end. From 128 up a single byte is no whole UTF-8 character, so this covers broken text too.
    for (int byte = 0; byte < 256; ++byte) {
        for (const keys::KeyCodes& key :
             keys::codesForText(std::string(1, static_cast<char>(byte)))) {
            EXPECT_TRUE(wellFormed(key)) << "text byte " << byte;
        }
    }
}

}  // namespace
