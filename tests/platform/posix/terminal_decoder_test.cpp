/*
 * Checks keys::TerminalDecoder, which turns the bytes a terminal sends into console key codes.
 * feed takes one byte at a time and appends each finished key to the caller's list. An Esc byte
 * may be the key itself or the start of a sequence, so it is held until later bytes settle it or
 * flush, standing for a silence of the terminal, gives the held bytes out as keys. Most tests go
 * through decode, which uses a fresh decoder for each input; those on held bytes drive a decoder
 * directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "named_cases.h"
#include "named_keys.h"
#include "platform/posix/terminal_decoder.h"
#include "seam/key_codes.h"

namespace {

using namedCases::PrintTo;

// The bytes arrive in one burst; with pause set, the terminal then stays silent long
// enough for a held-back Esc to count as a key.
struct DecoderCase {
    const char* name;
    std::string bytes;
    bool pause;
    // The keys in the order they must come out; empty when the bytes are dropped or still held.
    std::vector<keys::KeyCodes> keys;
};

// Modifiers inside a sequence are ignored, so Ctrl+Up (1;5A) gives the same codes as Up. A
// complete but unknown sequence vanishes whole: 99~ gives nothing and the x after it still gives
// 120. An unfinished one is not lost: when a pause or a control byte cuts Esc [ short, the held
// bytes become keys of their own, Esc and 91, and the control byte follows as 3.
const DecoderCase decoderCases[] = {
    {"Letters", "sS", false, {{keyCode::drop}, {83}}},
    {"CtrlC", "\x03", false, {{3}}},
    {"CarriageReturn", "\r", false, {{13}}},
    {"Delete", "\x7f", false, {{8}}},
    {"LoneEsc", "\x1b", true, {{keyCode::esc}}},
    {"EscWithoutPauseWaits", "\x1b", false, {}},
    {"CsiUp", "\x1b[A", false, {{keyCode::extendedPrefix, keyCode::up}}},
    {"CsiDown", "\x1b[B", false, {{keyCode::extendedPrefix, keyCode::down}}},
    {"CsiRight", "\x1b[C", false, {{keyCode::extendedPrefix, keyCode::right}}},
    {"CsiLeft", "\x1b[D", false, {{keyCode::extendedPrefix, keyCode::left}}},
    {"Ss3Up", "\x1bOA", false, {{keyCode::extendedPrefix, keyCode::up}}},
    {"Ss3Left", "\x1bOD", false, {{keyCode::extendedPrefix, keyCode::left}}},
    {"CtrlUp", "\x1b[1;5A", false, {{keyCode::extendedPrefix, keyCode::up}}},
    {"CsiHome", "\x1b[H", false, {{keyCode::extendedPrefix, 71}}},
    {"CsiEnd", "\x1b[F", false, {{keyCode::extendedPrefix, 79}}},
    {"Ss3Home", "\x1bOH", false, {{keyCode::extendedPrefix, 71}}},
    {"Vt220Home", "\x1b[1~", false, {{keyCode::extendedPrefix, 71}}},
    {"Vt220End", "\x1b[4~", false, {{keyCode::extendedPrefix, 79}}},
    {"Insert", "\x1b[2~", false, {{keyCode::extendedPrefix, 82}}},
    {"DeleteKey", "\x1b[3~", false, {{keyCode::extendedPrefix, 83}}},
    {"PageUp", "\x1b[5~", false, {{keyCode::extendedPrefix, 73}}},
    {"PageDown", "\x1b[6~", false, {{keyCode::extendedPrefix, 81}}},
    {"F1", "\x1bOP", false, {{0, 59}}},
    {"F4", "\x1bOS", false, {{0, 62}}},
    {"F5", "\x1b[15~", false, {{0, 63}}},
    {"F6", "\x1b[17~", false, {{0, 64}}},
    {"F10", "\x1b[21~", false, {{0, 68}}},
    {"F11", "\x1b[23~", false, {{keyCode::extendedPrefix, 133}}},
    {"F12", "\x1b[24~", false, {{keyCode::extendedPrefix, 134}}},
    {"LinuxConsoleF1", "\x1b[[A", false, {{0, 59}}},
    {"UnknownSequenceDropped", "\x1b[99~x", false, {{120}}},
    {"EscThenLetter", "\x1bx", false, {{keyCode::esc}, {120}}},
    {"EscThenArrow", "\x1b\x1b[A", false, {{keyCode::esc}, {keyCode::extendedPrefix, keyCode::up}}},
    {"EscBracketThenPause", "\x1b[", true, {{keyCode::esc}, {91}}},
    {"ArrowsBackToBack",
     "\x1b[A\x1b[B",
     false,
     {{keyCode::extendedPrefix, keyCode::up}, {keyCode::extendedPrefix, keyCode::down}}},
    {"Utf8TextIgnored", "a\xc3\xa9\xe9\xbb\x91z", false, {{97}, {122}}},
    {"ControlByteBreaksSequence", "\x1b[\x03", false, {{keyCode::esc}, {91}, {3}}},
};

std::vector<keys::KeyCodes> decode(const std::string& bytes, bool pause) {
    // A new decoder for each call, so bytes held at the end of one input cannot leak into the
    // next.
    keys::TerminalDecoder decoder;
    std::vector<keys::KeyCodes> decoded;
    for (char byte : bytes) {
        // char may be signed, and a byte such as C3 would then arrive as a negative number; the
        // cast keeps it in 0 to 255.
        decoder.feed(static_cast<unsigned char>(byte), decoded);
    }
    if (pause) {
        decoder.flush(decoded);
    }
    return decoded;
}

// The closing flush brings out whatever is still held, so a sequence that was not recognized shows
// up as extra keys instead of staying hidden in the decoder.
std::vector<keys::KeyCodes> decodeThenPause(const std::string& bytes) {
    return decode(bytes, true);
}

class TerminalBytes : public testing::TestWithParam<DecoderCase> {};

TEST_P(TerminalBytes, BecomeConsoleKeys) {
    const DecoderCase& c = GetParam();
    EXPECT_EQ(decode(c.bytes, c.pause), c.keys);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalBytes, testing::ValuesIn(decoderCases),
                         namedCases::byName);

// The bytes a terminal (xterm, or the vt220 numbering) sends for each key, then a pause.
TEST(TerminalDecoder, EveryKeyOfTheKeyTableGivesItsCodes) {
    const std::map<std::string, std::string> presses = {
        {"Escape", "\x1b"},       {"Enter", "\r"},
        {"Backspace", "\x7f"},    {"Tab", "\t"},
        {"ArrowUp", "\x1b[A"},    {"ArrowLeft", "\x1b[D"},
        {"ArrowRight", "\x1b[C"}, {"ArrowDown", "\x1b[B"},
        {"Home", "\x1b[H"},       {"End", "\x1b[F"},
        {"PageUp", "\x1b[5~"},    {"PageDown", "\x1b[6~"},
        {"Insert", "\x1b[2~"},    {"Delete", "\x1b[3~"},
        {"F1", "\x1bOP"},         {"F2", "\x1bOQ"},
        {"F3", "\x1bOR"},         {"F4", "\x1bOS"},
        {"F5", "\x1b[15~"},       {"F6", "\x1b[17~"},
        {"F7", "\x1b[18~"},       {"F8", "\x1b[19~"},
        {"F9", "\x1b[20~"},       {"F10", "\x1b[21~"},
        {"F11", "\x1b[23~"},      {"F12", "\x1b[24~"},
    };
    namedKeys::expectEveryKeyGivesTheTablesCodes(presses, [](const std::string& bytes) {
        const std::vector<keys::KeyCodes> decoded = decodeThenPause(bytes);
        // One press has to be exactly one key. Anything else is turned into an empty key, so an
        // arrow that fell apart into Esc and letters cannot pass on its first key.
        return decoded.size() == 1 ? decoded.front() : keys::KeyCodes{};
    });
}

TEST(TerminalDecoder, LinuxConsoleFunctionKeysGiveTheirCodes) {
    // The order matters: the final letter is the index, so C, two after A, stands for f3.
    const keyCode::NamedKey functionKeys[] = {keyCode::named::f1, keyCode::named::f2,
                                              keyCode::named::f3, keyCode::named::f4,
                                              keyCode::named::f5};
    for (char final = 'A'; final <= 'E'; ++final) {
        EXPECT_EQ(decodeThenPause(std::string("\x1b[[") + final),
                  (std::vector<keys::KeyCodes>{namedKeys::codesOf(functionKeys[final - 'A'])}))
            << final;
    }
}

// Follows holdsBytes through one Insert sequence: a plain letter leaves nothing held, Esc and the
// bytes after it are held, and the final ~ releases them as one key.
TEST(TerminalDecoder, HoldsBytesOnlyInsideASequence) {
    keys::TerminalDecoder decoder;
    std::vector<keys::KeyCodes> decoded;
    const struct {
        unsigned char byte;
        bool holds;
    } steps[] = {{'a', false}, {0x1b, true}, {'[', true}, {'2', true}, {'~', false}};
    for (const auto& step : steps) {
        decoder.feed(step.byte, decoded);
        EXPECT_EQ(decoder.holdsBytes(), step.holds) << "after byte " << int(step.byte);
    }
    EXPECT_EQ(decoded, (std::vector<keys::KeyCodes>{{97}, {keyCode::extendedPrefix, 82}}));
}

// Semicolons only separate parameters and never end a sequence, so a decoder waiting for the final
// byte would swallow all later input. It has to give up by itself, without a flush, and then read
// a fresh arrow normally.
TEST(TerminalDecoder, EndlessSequenceIsNotHeldForEver) {
    keys::TerminalDecoder decoder;
    std::vector<keys::KeyCodes> decoded;
    for (unsigned char byte : std::string("\x1b[") + std::string(100, ';')) {
        decoder.feed(byte, decoded);
    }
    EXPECT_FALSE(decoder.holdsBytes());
    for (unsigned char byte : std::string("\x1b[A")) {
        decoder.feed(byte, decoded);
    }
    // Only the last key is compared; what becomes of the abandoned bytes is left open.
    EXPECT_EQ(decoded.back(), (keys::KeyCodes{keyCode::extendedPrefix, keyCode::up}));
}

// One code that is no prefix, or a prefix and its code: what the game's loop reads a
// second code after.
bool wellFormed(const keys::KeyCodes& key) {
    // A key without codes fails as well, its size being neither 1 nor 2: for bytes that mean
    // nothing the decoder must append no key, not an empty one.
    return key.size() == 1 ? !keyCode::isPrefix(key[0])
                           : key.size() == 2 && keyCode::isPrefix(key[0]);
}

TEST(TerminalDecoder, NulByteIsCtrlAtWithItsSecondCode) {
    // The length is given because a string built from the bare literal would stop at the NUL. If
    // the NUL came out as a prefix alone, the s behind it would be read as the prefix's second
    // code and the drop would be lost.
    EXPECT_EQ(decodeThenPause(std::string("\0s", 2)),
              (std::vector<keys::KeyCodes>{{keyCode::functionPrefix, 3}, {keyCode::drop}}));
}

TEST(TerminalDecoder, NoByteGivesAPrefixWithoutItsCode) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string plain(1, static_cast<char>(byte));
        // Each byte is tried alone and after five beginnings of a sequence, so it meets the
        // decoder in its different states: after Esc, in a sequence with and without parameters,
        // after Esc O and in the Linux console's form.
        for (const std::string& bytes : {plain, "\x1b" + plain, "\x1b[" + plain, "\x1b[1;" + plain,
                                         "\x1bO" + plain, "\x1b[[" + plain}) {
            for (const keys::KeyCodes& key : decodeThenPause(bytes)) {
                // The length printed on failure is that of the beginning, without the byte itself:
                // 0 means the byte came alone.
                EXPECT_TRUE(wellFormed(key)) << "from bytes of " << byte << " after an escape of "
                                             << bytes.size() - 1 << " bytes";
            }
        }
    }
}

// A sequence with a long number; the bytes are decoded with a pause at the end, so leftovers would
// show as keys.
struct LongNumberCase {
    const char* name;
    std::string bytes;
    std::vector<keys::KeyCodes> keys;
};

// 4294967298 is 2 (Insert) more than 2^32: a number that wrapped around would name it.
const LongNumberCase longNumberCases[] = {
    {"PastTwoToTheThirtySecond", "\x1b[4294967298~", {}},
    {"ElevenNines", "\x1b[99999999999~x", {{120}}},
    {"TwelveDigitsWithModifier", "\x1b[123456789012;5~", {}},
    {"LeadingZeros", "\x1b[00000000000003~", {{keyCode::extendedPrefix, 83}}},
    {"LargestOfAKey", "\x1b[24~", {{keyCode::extendedPrefix, 134}}},
};

class LongNumbers : public testing::TestWithParam<LongNumberCase> {};

// The value decides, not the number of digits: 3 behind a long run of zeros is still Delete, 83. A
// number too large for any key drops its whole sequence, with a modifier or without, and the x
// that follows is read as usual.
TEST_P(LongNumbers, NameNoKeyUnlessTheirValueDoes) {
    EXPECT_EQ(decodeThenPause(GetParam().bytes), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Terminal, LongNumbers, testing::ValuesIn(longNumberCases),
                         namedCases::byName);

}  // namespace
