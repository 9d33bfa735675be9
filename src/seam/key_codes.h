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

}  // namespace keyCode
