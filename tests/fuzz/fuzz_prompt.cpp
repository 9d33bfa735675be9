// Feeds arbitrary bytes to the height prompt and then the width prompt, and compares
// what they write and store with the answers worked out here, word by word.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "game/texts.h"
#include "game_watch.h"
#include "test_platform.h"

namespace {

// The tables and lists below hold pointers to these constants, so two entries are equal when they
// point at the same constant, not when their characters match.
struct KnownText {
    const char* name;
    std::string_view text;
};

constexpr KnownText heightPrompt{"height prompt", gameText::heightPrompt};
constexpr KnownText widthPrompt{"width prompt", gameText::widthPrompt};
constexpr KnownText notANumber{"not a number", gameText::notANumber};
constexpr KnownText outOfRange{"out of range", gameText::outOfRange};
constexpr KnownText tooSmall{"too small", gameText::tooSmall};
constexpr KnownText tooLarge{"too large", gameText::tooLarge};
// Since judge, ask and splitIntoKnownTexts all hand out the addresses listed here, the expected
// and the written texts can be compared as plain vectors of pointers.
constexpr std::array knownTexts{&heightPrompt, &widthPrompt, &notANumber,
                                &outOfRange,   &tooSmall,    &tooLarge};

// No prompt ever stores this, so a target still holding it was left untouched.
constexpr std::int32_t untouched = 0x5A5A5A5A;
constexpr std::int64_t int32Limit = 2147483648;  // the magnitude of the lowest value

// Spelled out instead of calling std::isspace, which depends on the locale and is undefined for
// the negative chars that bytes from 0x80 up can become.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The words are views into input, which must outlive them.
std::vector<std::string_view> wordsOf(std::string_view input) {
    std::vector<std::string_view> words;
    std::size_t position = 0;
    while (position < input.size()) {
        while (position < input.size() && isSpace(input[position])) {
            ++position;
        }
        std::size_t start = position;
        while (position < input.size() && !isSpace(input[position])) {
            ++position;
        }
        // Whitespace at the end of the input leaves start at its end; without this test an empty
        // word would be added and judged as not a number.
        if (position > start) {
            words.push_back(input.substr(start, position - start));
        }
    }
    return words;
}

// An optional sign, then the leading digits as a signed 32-bit value; the rest of the
// word does not count. Returns the message the word earns, or nothing when the value
// is accepted into value.
const KnownText* judge(std::string_view word, std::int32_t& value) {
    std::size_t position = 0;
    bool negative = false;
    if (position < word.size() && (word[position] == '+' || word[position] == '-')) {
        negative = word[position] == '-';
        ++position;
    }
    // Taken after the sign, so that "-", "+" and "+-5" count as having no digits, while "12abc"
    // has two and gives 12.
    std::size_t firstDigit = position;
    std::int64_t magnitude = 0;
    bool tooManyDigits = false;
    for (; position < word.size() && isDigit(word[position]); ++position) {
        magnitude = magnitude * 10 + (word[position] - '0');
        // Pinning the magnitude keeps the next step at or below 21474836489, so a word of any
        // length stays within 64 bits. The flag is needed because the pinned value alone looks
        // like the valid magnitude of -2147483648.
        if (magnitude > int32Limit) {
            tooManyDigits = true;
            magnitude = int32Limit;
        }
    }
    if (position == firstDigit) {
        return &notANumber;
    }
    // The negative side reaches one further: "2147483648" is out of range, but "-2147483648" fits
    // and goes on to be too small.
    if (tooManyDigits || (!negative && magnitude == int32Limit)) {
        return &outOfRange;
    }
    std::int64_t number = negative ? -magnitude : magnitude;
    if (number < 10) {
        return &tooSmall;
    }
    if (number > 300) {
        return &tooLarge;
    }
    // Reached with 10 to 300 alone, so the cast loses nothing; a rejected word leaves value as it
    // was.
    value = static_cast<std::int32_t>(number);
    return nullptr;
}

// The texts are in the order they should appear on the console. An empty height or width means the
// words ran out first, and width is also empty when height was never answered.
struct Dialogue {
    std::vector<const KnownText*> texts;
    std::optional<std::int32_t> height;
    std::optional<std::int32_t> width;
};

// One prompt, then a message and the prompt again for every rejected word, until a
// word is accepted or the words run out.
std::optional<std::int32_t> ask(const KnownText& prompt, const std::vector<std::string_view>& words,
                                std::size_t& nextWord, std::vector<const KnownText*>& texts) {
    while (true) {
        texts.push_back(&prompt);
        // Tested after the prompt is recorded, because the prompt is written before any reading:
        // empty input still expects one height prompt.
        if (nextWord == words.size()) {
            return std::nullopt;
        }
        std::int32_t value = 0;
        const KnownText* message = judge(words[nextWord++], value);
        if (message == nullptr) {
            return value;
        }
        texts.push_back(message);
    }
}

// For "abc 9 20 301 15" this gives the height prompt three times with not a number and too small
// between them, then the width prompt, too large and the width prompt again, with height 20 and
// width 15.
Dialogue expectedDialogue(std::string_view input) {
    std::vector<std::string_view> words = wordsOf(input);
    // Shared by both calls, so the width starts at the word after the accepted height, even on the
    // same input line.
    std::size_t nextWord = 0;
    Dialogue dialogue;
    dialogue.height = ask(heightPrompt, words, nextWord, dialogue.texts);
    if (dialogue.height) {
        dialogue.width = ask(widthPrompt, words, nextWord, dialogue.texts);
    }
    return dialogue;
}

std::vector<const KnownText*> splitIntoKnownTexts(std::string_view output) {
    std::vector<const KnownText*> texts;
    while (!output.empty()) {
        const KnownText* found = nullptr;
        for (const KnownText* known : knownTexts) {
            if (output.substr(0, known->text.size()) == known->text) {
                found = known;
            }
        }
        // Does not return when nothing matched, so found can be dereferenced below.
        gameWatch::require(found != nullptr, "the prompts wrote a text of their own");
        texts.push_back(found);
        output.remove_prefix(found->text.size());
    }
    return texts;
}

void printTexts(const char* title, const std::vector<const KnownText*>& texts) {
    std::fprintf(stderr, "%s:", title);
    for (const KnownText* text : texts) {
        std::fprintf(stderr, " [%s]", text->name);
    }
    std::fputc('\n', stderr);
}

// An unanswered prompt must leave its target at untouched, even after rejected words; value_or
// covers both outcomes in one comparison.
void checkStored(bool answered, std::int32_t target, std::optional<std::int32_t> expected) {
    gameWatch::require(answered == expected.has_value(), "a prompt ended at the wrong answer");
    gameWatch::require(target == expected.value_or(untouched), "a prompt stored the wrong value");
    // Repeats the bounds without relying on judge, so a mistake shared with the expected answer
    // would still show.
    gameWatch::require(!answered || (target >= 10 && target <= 300),
                       "a prompt stored a value outside 10 to 300");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built with the size, so zero bytes inside the data are kept as part of a word.
    const std::string input(reinterpret_cast<const char*>(data), size);
    testPlatform::reset();
    testPlatform::setConsoleInput(input);

    std::int32_t height = untouched;
    std::int32_t width = untouched;
    const bool heightAnswered = promptDimension(height, 1);
    // The height has to be asked first because both prompts read the same console input. When it
    // fails the width is not asked, just as in expectedDialogue.
    const bool widthAnswered = heightAnswered && promptDimension(width, 0);

    const Dialogue expected = expectedDialogue(input);
    const std::vector<const KnownText*> written =
        splitIntoKnownTexts(testPlatform::consoleOutputText());
    // Both lists are printed before fail, which aborts.
    if (written != expected.texts) {
        printTexts("written ", written);
        printTexts("expected", expected.texts);
        gameWatch::fail("the prompts wrote the wrong texts");
    }
    checkStored(heightAnswered, height, expected.height);
    checkStored(widthAnswered, width, expected.width);
    gameWatch::require(testPlatform::consoleErrorText().empty(), "the prompts wrote errors");
    return 0;
}
