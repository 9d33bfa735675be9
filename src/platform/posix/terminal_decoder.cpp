#include "platform/posix/terminal_decoder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "seam/key_codes.h"

namespace keys {
namespace {

using keyCode::NamedKey;
namespace named = keyCode::named;

// A sequence ending in a letter: ESC [ x, ESC O x, and the same with modifier parameters.
struct LetterKey {
    char final;
    KeyCodes codes;
};

const std::array<LetterKey, 10> letterKeys{{
    {'A', codesOf(named::up)},
    {'B', codesOf(named::down)},
    {'C', codesOf(named::right)},
    {'D', codesOf(named::left)},
    {'H', codesOf(named::home)},
    {'F', codesOf(named::end)},
    {'P', codesOf(named::f1)},
    {'Q', codesOf(named::f2)},
    {'R', codesOf(named::f3)},
    {'S', codesOf(named::f4)},
}};

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
const std::array<NamedKey, 5> consoleFunctionKeys{
    {named::f1, named::f2, named::f3, named::f4, named::f5}};

// A sequence ESC [ n ~, by its number n (vt220 and xterm numbering).
struct NumberedKey {
    int number;
    KeyCodes codes;
};

const std::array<NumberedKey, 20> numberedKeys{{
    {1, codesOf(named::home)},   {7, codesOf(named::home)},     {4, codesOf(named::end)},
    {8, codesOf(named::end)},    {2, codesOf(named::insert)},   {3, codesOf(named::del)},
    {5, codesOf(named::pageUp)}, {6, codesOf(named::pageDown)}, {11, codesOf(named::f1)},
    {12, codesOf(named::f2)},    {13, codesOf(named::f3)},      {14, codesOf(named::f4)},
    {15, codesOf(named::f5)},    {17, codesOf(named::f6)},      {18, codesOf(named::f7)},
    {19, codesOf(named::f8)},    {20, codesOf(named::f9)},      {21, codesOf(named::f10)},
    {23, codesOf(named::f11)},   {24, codesOf(named::f12)},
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
        keys.push_back({keyCode::functionPrefix, 3});
    } else if (byte == terminalBackspace) {
        keys.push_back(codesOf(named::backspace));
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
            keys.push_back(codesOf(consoleFunctionKeys[final - 'A']));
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
