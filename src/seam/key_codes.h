#pragma once
// The codes of the console's key input: what every platform produces for a key and what
// the game reads. A character key gives its character's code; an extended key gives a
// prefix and then its own code.

namespace keyCode {

// The prefix of the function keys F1 to F10, and of a cursor key that comes from the
// numeric keypad.
inline constexpr int functionPrefix = 0;
// The prefix of the cursor block's keys (the arrows among them), F11 and F12.
inline constexpr int extendedPrefix = 224;

// The second codes of the arrows.
inline constexpr int up = 72;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int down = 80;

inline constexpr int esc = 27;
// The letter s, lower case only.
inline constexpr int drop = 115;

inline constexpr bool isPrefix(int code) {
    return code == functionPrefix || code == extendedPrefix;
}

// The prefix of a key of one code: none.
inline constexpr int noPrefix = -1;

// A key that types no printable character and still gives codes, as the console run-time
// gives them.
struct NamedKey {
    // The browser's name for the key (KeyboardEvent.key), by which the page finds it.
    const char* name;
    // The prefix, or noPrefix.
    int prefix;
    int code;
    // The numeric keypad has this cursor key too: with NumLock off it gives the same
    // code after the function keys' prefix.
    bool onKeypad;
};

// What the key gives when it comes from the numeric keypad.
inline constexpr NamedKey fromKeypad(NamedKey key) {
    return {key.name, functionPrefix, key.code, false};
}

// Every backend gives these keys these codes; the page is handed them whole.
namespace named {

inline constexpr NamedKey escape{"Escape", noPrefix, esc, false};
inline constexpr NamedKey enter{"Enter", noPrefix, 13, false};
inline constexpr NamedKey backspace{"Backspace", noPrefix, 8, false};
inline constexpr NamedKey tab{"Tab", noPrefix, 9, false};
inline constexpr NamedKey up{"ArrowUp", extendedPrefix, keyCode::up, true};
inline constexpr NamedKey left{"ArrowLeft", extendedPrefix, keyCode::left, true};
inline constexpr NamedKey right{"ArrowRight", extendedPrefix, keyCode::right, true};
inline constexpr NamedKey down{"ArrowDown", extendedPrefix, keyCode::down, true};
inline constexpr NamedKey home{"Home", extendedPrefix, 71, true};
inline constexpr NamedKey end{"End", extendedPrefix, 79, true};
inline constexpr NamedKey pageUp{"PageUp", extendedPrefix, 73, true};
inline constexpr NamedKey pageDown{"PageDown", extendedPrefix, 81, true};
inline constexpr NamedKey insert{"Insert", extendedPrefix, 82, true};
inline constexpr NamedKey del{"Delete", extendedPrefix, 83, true};
inline constexpr NamedKey f1{"F1", functionPrefix, 59, false};
inline constexpr NamedKey f2{"F2", functionPrefix, 60, false};
inline constexpr NamedKey f3{"F3", functionPrefix, 61, false};
inline constexpr NamedKey f4{"F4", functionPrefix, 62, false};
inline constexpr NamedKey f5{"F5", functionPrefix, 63, false};
inline constexpr NamedKey f6{"F6", functionPrefix, 64, false};
inline constexpr NamedKey f7{"F7", functionPrefix, 65, false};
inline constexpr NamedKey f8{"F8", functionPrefix, 66, false};
inline constexpr NamedKey f9{"F9", functionPrefix, 67, false};
inline constexpr NamedKey f10{"F10", functionPrefix, 68, false};
inline constexpr NamedKey f11{"F11", extendedPrefix, 133, false};
inline constexpr NamedKey f12{"F12", extendedPrefix, 134, false};

inline constexpr NamedKey all[] = {escape, enter,  backspace, tab,    up,  left, right, down, home,
                                   end,    pageUp, pageDown,  insert, del, f1,   f2,    f3,   f4,
                                   f5,     f6,     f7,        f8,     f9,  f10,  f11,   f12};

}  // namespace named

}  // namespace keyCode
