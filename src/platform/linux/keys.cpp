#include "platform/linux/keys.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <array>

#include "seam/key_codes.h"

namespace keys {
namespace {

using keyCode::extendedPrefix;
using keyCode::functionPrefix;

struct WindowKey {
    SDL_Keycode key;
    KeyCodes codes;
};

const std::array<WindowKey, 27> windowKeys{{
    {SDLK_ESCAPE, {keyCode::esc}},
    {SDLK_RETURN, {13}},
    {SDLK_KP_ENTER, {13}},
    {SDLK_BACKSPACE, {8}},
    {SDLK_TAB, {9}},
    {SDLK_UP, {extendedPrefix, keyCode::up}},
    {SDLK_LEFT, {extendedPrefix, keyCode::left}},
    {SDLK_RIGHT, {extendedPrefix, keyCode::right}},
    {SDLK_DOWN, {extendedPrefix, keyCode::down}},
    {SDLK_HOME, {extendedPrefix, 71}},
    {SDLK_END, {extendedPrefix, 79}},
    {SDLK_PAGEUP, {extendedPrefix, 73}},
    {SDLK_PAGEDOWN, {extendedPrefix, 81}},
    {SDLK_INSERT, {extendedPrefix, 82}},
    {SDLK_DELETE, {extendedPrefix, 83}},
    {SDLK_F1, {functionPrefix, 59}},
    {SDLK_F2, {functionPrefix, 60}},
    {SDLK_F3, {functionPrefix, 61}},
    {SDLK_F4, {functionPrefix, 62}},
    {SDLK_F5, {functionPrefix, 63}},
    {SDLK_F6, {functionPrefix, 64}},
    {SDLK_F7, {functionPrefix, 65}},
    {SDLK_F8, {functionPrefix, 66}},
    {SDLK_F9, {functionPrefix, 67}},
    {SDLK_F10, {functionPrefix, 68}},
    {SDLK_F11, {extendedPrefix, 133}},
    {SDLK_F12, {extendedPrefix, 134}},
}};

// With NumLock off the keypad's 8, 4, 6 and 2 are cursor keys, which the console gives
// with the function keys' prefix.
const std::array<WindowKey, 4> keypadArrows{{
    {SDLK_KP_8, {functionPrefix, keyCode::up}},
    {SDLK_KP_4, {functionPrefix, keyCode::left}},
    {SDLK_KP_6, {functionPrefix, keyCode::right}},
    {SDLK_KP_2, {functionPrefix, keyCode::down}},
}};

// Shift turns the keypad over as NumLock does: with one of them on, a keypad key types
// its digit, which arrives as text.
bool keypadTypesDigits(Uint16 modifiers) {
    return ((modifiers & KMOD_NUM) != 0) != ((modifiers & KMOD_SHIFT) != 0);
}

// A sequence ending in a letter: ESC [ x, ESC O x, and the same with modifier parameters.
struct LetterKey {
    char final;
    KeyCodes codes;
};

const std::array<LetterKey, 10> letterKeys{{
    {'A', {extendedPrefix, keyCode::up}},
    {'B', {extendedPrefix, keyCode::down}},
    {'C', {extendedPrefix, keyCode::right}},
    {'D', {extendedPrefix, keyCode::left}},
    {'H', {extendedPrefix, 71}},
    {'F', {extendedPrefix, 79}},
    {'P', {functionPrefix, 59}},
    {'Q', {functionPrefix, 60}},
    {'R', {functionPrefix, 61}},
    {'S', {functionPrefix, 62}},
}};

// A sequence ESC [ n ~, by its number n (vt220 and xterm numbering).
struct NumberedKey {
    int number;
    KeyCodes codes;
};

const std::array<NumberedKey, 20> numberedKeys{{
    {1, {extendedPrefix, 71}},   {7, {extendedPrefix, 71}},   {4, {extendedPrefix, 79}},
    {8, {extendedPrefix, 79}},   {2, {extendedPrefix, 82}},   {3, {extendedPrefix, 83}},
    {5, {extendedPrefix, 73}},   {6, {extendedPrefix, 81}},   {11, {functionPrefix, 59}},
    {12, {functionPrefix, 60}},  {13, {functionPrefix, 61}},  {14, {functionPrefix, 62}},
    {15, {functionPrefix, 63}},  {17, {functionPrefix, 64}},  {18, {functionPrefix, 65}},
    {19, {functionPrefix, 66}},  {20, {functionPrefix, 67}},  {21, {functionPrefix, 68}},
    {23, {extendedPrefix, 133}}, {24, {extendedPrefix, 134}},
}};

constexpr unsigned char escape = 0x1B;
constexpr unsigned char terminalBackspace = 0x7F;
// Longer than any key's sequence: what grows past it is noise, not a key.
constexpr std::size_t longestSequence = 16;

bool isAscii(unsigned char byte) {
    return byte < 0x80;
}

void addPlainByte(unsigned char byte, std::vector<KeyCodes>& keys) {
    // Ctrl+@ (Ctrl+Space, Ctrl+2) types a NUL byte, which the console gives as the
    // prefix 0 and the code 3: a lone 0 would be a prefix without its code.
    if (byte == 0) {
        keys.push_back({functionPrefix, 3});
    } else if (byte == terminalBackspace) {
        keys.push_back({8});
    } else if (isAscii(byte)) {
        keys.push_back({byte});
    }
}

// Numbers from this on name no key; longer runs of digits stay at it.
constexpr int noKeyNumber = 1000;

int firstParameter(std::string_view parameters) {
    int number = 0;
    for (char digit : parameters) {
        if (digit < '0' || digit > '9') {
            break;
        }
        number = std::min(noKeyNumber, number * 10 + (digit - '0'));
    }
    return number;
}

}  // namespace

KeyCodes codesForKeyDown(SDL_Keycode key, Uint16 modifiers) {
    if ((modifiers & KMOD_CTRL) != 0 && key >= SDLK_a && key <= SDLK_z) {
        return {static_cast<int>(key - SDLK_a) + 1};
    }
    for (const WindowKey& windowKey : windowKeys) {
        if (windowKey.key == key) {
            return windowKey.codes;
        }
    }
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
        if (byte >= 0x20 && byte < 0x7F) {
            keys.push_back({byte});
        }
    }
    return keys;
}

void TerminalDecoder::feed(unsigned char byte, std::vector<KeyCodes>& keys) {
    if (!held_.empty()) {
        feedSequence(byte, keys);
    } else if (byte == escape) {
        held_.push_back(static_cast<char>(byte));
    } else {
        addPlainByte(byte, keys);
    }
}

void TerminalDecoder::flush(std::vector<KeyCodes>& keys) {
    for (char byte : held_) {
        addPlainByte(static_cast<unsigned char>(byte), keys);
    }
    held_.clear();
}

void TerminalDecoder::feedSequence(unsigned char byte, std::vector<KeyCodes>& keys) {
    bool introducer = held_.size() == 1 && (byte == '[' || byte == 'O');
    // The Linux console writes F1 to F5 as ESC [ [ A to ESC [ [ E.
    bool consoleFunctionKey = held_ == "\x1b[" && byte == '[';
    if (introducer || consoleFunctionKey) {
        held_.push_back(static_cast<char>(byte));
        return;
    }
    bool takesParameters = held_.size() >= 2 && held_[1] == '[' && held_ != "\x1b[[";
    if (takesParameters && byte >= 0x20 && byte <= 0x3F) {
        held_.push_back(static_cast<char>(byte));
        if (held_.size() > longestSequence) {
            held_.clear();
        }
        return;
    }
    if (held_.size() == 1 || byte < 0x40 || byte > 0x7E) {
        // Not a sequence after all: Esc was a key of its own, and so is this byte.
        flush(keys);
        feed(byte, keys);
        return;
    }
    finishSequence(byte, keys);
    held_.clear();
}

// A complete sequence that names no key of the console (a modified F-key, a mouse
// report) is dropped whole.
void TerminalDecoder::finishSequence(unsigned char final, std::vector<KeyCodes>& keys) {
    if (held_ == "\x1b[[") {
        if (final >= 'A' && final <= 'E') {
            keys.push_back({functionPrefix, 59 + (final - 'A')});
        }
        return;
    }
    if (final == '~') {
        int number = firstParameter(std::string_view(held_).substr(2));
        for (const NumberedKey& key : numberedKeys) {
            if (key.number == number) {
                keys.push_back(key.codes);
            }
        }
        return;
    }
    for (const LetterKey& key : letterKeys) {
        if (key.final == static_cast<char>(final)) {
            keys.push_back(key.codes);
        }
    }
}

}  // namespace keys
