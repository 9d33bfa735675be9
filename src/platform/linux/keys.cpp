/*
 * Turns SDL key events and typed text into console key codes, by two routes that complement each
 * other. A key press is tried as Ctrl with a letter, then against a fixed table, then as a keypad
 * arrow; what is left gives empty codes. Printable ASCII comes through the text route instead, so
 * one keystroke is not counted twice. Nothing here keeps state between calls.
 */
#include "platform/linux/keys.h"

#include <SDL_keycode.h>

#include <array>

#include "seam/key_codes.h"

namespace keys {
namespace {

namespace named = keyCode::named;

struct WindowKey {
    SDL_Keycode key;
    KeyCodes codes;
};

// The size must match the rows: spare rows would hold key 0, which is SDLK_UNKNOWN, and an unknown
// key would then match.
const std::array<WindowKey, 27> windowKeys{{
    {SDLK_ESCAPE, codesOf(named::escape)},
    {SDLK_RETURN, codesOf(named::enter)},
    {SDLK_KP_ENTER, codesOf(named::enter)},
    {SDLK_BACKSPACE, codesOf(named::backspace)},
    {SDLK_TAB, codesOf(named::tab)},
    {SDLK_UP, codesOf(named::up)},
    {SDLK_LEFT, codesOf(named::left)},
    {SDLK_RIGHT, codesOf(named::right)},
    {SDLK_DOWN, codesOf(named::down)},
    {SDLK_HOME, codesOf(named::home)},
    {SDLK_END, codesOf(named::end)},
    {SDLK_PAGEUP, codesOf(named::pageUp)},
    {SDLK_PAGEDOWN, codesOf(named::pageDown)},
    {SDLK_INSERT, codesOf(named::insert)},
    {SDLK_DELETE, codesOf(named::del)},
    {SDLK_F1, codesOf(named::f1)},
    {SDLK_F2, codesOf(named::f2)},
    {SDLK_F3, codesOf(named::f3)},
    {SDLK_F4, codesOf(named::f4)},
    {SDLK_F5, codesOf(named::f5)},
    {SDLK_F6, codesOf(named::f6)},
    {SDLK_F7, codesOf(named::f7)},
    {SDLK_F8, codesOf(named::f8)},
    {SDLK_F9, codesOf(named::f9)},
    {SDLK_F10, codesOf(named::f10)},
    {SDLK_F11, codesOf(named::f11)},
    {SDLK_F12, codesOf(named::f12)},
}};

// With NumLock off the keypad's 8, 4, 6 and 2 are its cursor keys, which the console gives
// with the function keys' prefix.
const std::array<WindowKey, 4> keypadArrows{{
    {SDLK_KP_8, codesOf(keyCode::fromKeypad(named::up))},
    {SDLK_KP_4, codesOf(keyCode::fromKeypad(named::left))},
    {SDLK_KP_6, codesOf(keyCode::fromKeypad(named::right))},
    {SDLK_KP_2, codesOf(keyCode::fromKeypad(named::down))},
}};

// Shift turns the keypad over as NumLock does: with one of them on, a keypad key types
// its digit, which arrives as text.
bool keypadTypesDigits(Uint16 modifiers) {
    // Both on cancel out: with NumLock on and Shift held, keypad 8 is the up arrow again.
    return ((modifiers & KMOD_NUM) != 0) != ((modifiers & KMOD_SHIFT) != 0);
}

}  // namespace

KeyCodes codesForKeyDown(SDL_Keycode key, Uint16 modifiers) {
    if ((modifiers & KMOD_CTRL) != 0 && key >= SDLK_a && key <= SDLK_z) {
        // Letters are consecutive, so Ctrl+A gives 1, Ctrl+C gives 3 and Ctrl+Z gives 26.
        return {static_cast<int>(key - SDLK_a) + 1};
    }
    for (const WindowKey& windowKey : windowKeys) {
        if (windowKey.key == key) {
            return windowKey.codes;
        }
    }
    // Giving an arrow here while the keypad types digits would deliver the key twice, as its digit
    // also comes as text.
    if (!keypadTypesDigits(modifiers)) {
        for (const WindowKey& keypadKey : keypadArrows) {
            if (keypadKey.key == key) {
                return keypadKey.codes;
            }
        }
    }
    return {};
}

std::vector<KeyCodes> codesForText(std::string_view utf8) {
    std::vector<KeyCodes> keys;
    for (unsigned char byte : utf8) {
        // Every byte of a multi-byte UTF-8 character is 0x80 or above, so such a character is
        // dropped whole.
        if (byte >= 0x20 && byte < 0x7F) {
            keys.push_back({byte});
        }
    }
    return keys;
}

}  // namespace keys
