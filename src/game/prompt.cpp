#include <cstddef>
#include <cstdint>
#include <istream>
#include <locale>
#include <ostream>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "game/texts.h"
#include "seam/system.h"

namespace {

constexpr std::int32_t smallestDimension = 10;
constexpr std::int32_t largestDimension = 300;
// More than the sign and the digits of any 32-bit value, with room to spare.
constexpr std::size_t longestKeptAnswer = 64;

void say(const char* text) {
    consoleOutput() << text << std::flush;
}

// True with the accepted value in value; otherwise the player is told what is wrong.
bool acceptAnswer(const std::string& word, std::int32_t& value) {
    try {
        // std::stoi is the conversion the player's answers are judged by: an optional
        // sign, then digits up to the first other character.
        value = std::stoi(word);
    } catch (const std::out_of_range&) {
        say(gameText::outOfRange);
        return false;
    } catch (const std::invalid_argument&) {
        say(gameText::notANumber);
        return false;
    }
    if (value < smallestDimension) {
        say(gameText::tooSmall);
        return false;
    }
    if (value > largestDimension) {
        say(gameText::tooLarge);
        return false;
    }
    return true;
}

using Traits = std::char_traits<char>;

bool isSign(char c) {
    return c == '+' || c == '-';
}

bool isEnd(Traits::int_type c) {
    return Traits::eq_int_type(c, Traits::eof());
}

// Whether kept is a zero that leads the digits, after the sign if there is one.
bool holdsJustALeadingZero(const std::string& kept) {
    std::size_t digitsStart = !kept.empty() && isSign(kept[0]) ? 1 : 0;
    return kept.size() == digitsStart + 1 && kept[digitsStart] == '0';
}

// Zeros that lead the digits are kept as one, and nothing after longestKeptAnswer
// characters. Neither changes what std::stoi makes of the answer: leading zeros add
// nothing to the number, and a cut among the digits leaves more of them than any
// 32-bit value has, so the answer is out of range either way.
void keep(std::string& kept, char character) {
    bool redundantZero = character == '0' && holdsJustALeadingZero(kept);
    if (!redundantZero && kept.size() < longestKeptAnswer) {
        kept.push_back(character);
    }
}

// Reads one whitespace-delimited word as >> would, keeping of it only what the
// conversion can use, so that memory stays bounded however long the word is. False
// when the input ended first; a read error propagates as the stream buffer's exception.
bool readAnswer(std::istream& input, std::string& kept) {
    if (!input.good()) {
        input.setstate(std::ios::failbit);
        return false;
    }
    std::streambuf& bytes = *input.rdbuf();
    const auto& kinds = std::use_facet<std::ctype<char>>(input.getloc());
    auto isSpace = [&](Traits::int_type c) {
        return kinds.is(std::ctype_base::space, Traits::to_char_type(c));
    };
    Traits::int_type c = bytes.sgetc();
    while (!isEnd(c) && isSpace(c)) {
        c = bytes.snextc();
    }
    kept.clear();
    while (!isEnd(c) && !isSpace(c)) {
        keep(kept, Traits::to_char_type(c));
        c = bytes.snextc();
    }
    if (isEnd(c)) {
        input.setstate(kept.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
    }
    return !kept.empty();
}

}  // namespace

bool promptDimension(std::int32_t& target, int metric) {
    const char* prompt = metric != 0 ? gameText::heightPrompt : gameText::widthPrompt;
    for (;;) {
        say(prompt);
        std::string word;
        if (!readAnswer(consoleInput(), word)) {
            return false;
        }
        std::int32_t value = 0;
        if (acceptAnswer(word, value)) {
            target = value;
            return true;
        }
    }
}
