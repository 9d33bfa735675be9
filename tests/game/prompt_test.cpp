/*
 * Feeds typed text to promptDimension and checks the returned flag, the stored value and the exact
 * console transcript; two tests go through runGame to see the prompts within a whole start-up. A
 * refused answer adds its complaint and the same prompt again, so the transcript shows how each
 * answer was judged. The console input is shared between prompts: what one leaves unread is there
 * for the next, and a test that swaps its buffer must put the old one back.
 */
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>

#include "game_fixture.h"
#include "seam/system.h"

namespace gameTest {
namespace {

using Prompt = GameTest;

using gameText::notANumber;
using gameText::outOfRange;
using gameText::tooLarge;
using gameText::tooSmall;

// typed must hold an acceptable answer somewhere, because expectStored expects a true result;
// stored is the first one accepted.
struct Answer {
    std::string typed;
    std::string transcript;
    std::int32_t stored;
};

// A fresh height prompt given the typed text stores the answer's value and writes the
// answer's transcript.
void expectStored(const Answer& answer) {
    // Some answers run to a million characters, so the trace shows only the first 80.
    SCOPED_TRACE(answer.typed.substr(0, 80));
    startFreshProcess();
    testPlatform::setConsoleInput(answer.typed);
    std::int32_t target = 0;
    EXPECT_TRUE(promptDimension(target, 1));
    EXPECT_EQ(target, answer.stored);
    EXPECT_EQ(testPlatform::consoleOutputText(), answer.transcript);
}

TEST_F(Prompt, AnswersAreJudgedInTheirOrderOfTests) {
    const std::string ask = heightPrompt;
    // The leading decimal digits decide and the rest of the word is dropped: "15.7" stores 15,
    // "015" stores 15 rather than octal 13, and "0x20" reads as 0, which is too small. What the
    // integer can hold is judged before the limits, so 2147483648 is out of range while 2147483647
    // is merely too large.
    const Answer answers[] = {
        {"9\n10\n", ask + tooSmall + ask, 10},
        {"10\n", ask, 10},
        {"300\n", ask, 300},
        {"301\n10\n", ask + tooLarge + ask, 10},
        {"abc\n10\n", ask + notANumber + ask, 10},
        {"-\n10\n", ask + notANumber + ask, 10},
        {"+\n10\n", ask + notANumber + ask, 10},
        {"+-5\n10\n", ask + notANumber + ask, 10},
        {"12abc\n", ask, 12},
        {"15.7\n", ask, 15},
        {"0x20\n10\n", ask + tooSmall + ask, 10},
        {"+15\n", ask, 15},
        {"015\n", ask, 15},
        {"-20\n10\n", ask + tooSmall + ask, 10},
        {"99999999999\n10\n", ask + outOfRange + ask, 10},
        {"-99999999999\n10\n", ask + outOfRange + ask, 10},
        {"2147483648\n10\n", ask + outOfRange + ask, 10},
        {"2147483647\n10\n", ask + tooLarge + ask, 10},
        {"\n\n   \t 25\n", ask, 25},
    };
    for (const Answer& answer : answers) {
        expectStored(answer);
    }
}

TEST_F(Prompt, MetricZeroAsksForTheWidthAndAnyOtherForTheHeight) {
    for (int metric : {0, 1, 7, -1}) {
        SCOPED_TRACE(metric);
        startFreshProcess();
        testPlatform::setConsoleInput("10\n");
        std::int32_t target = 0;
        EXPECT_TRUE(promptDimension(target, metric));
        EXPECT_EQ(testPlatform::consoleOutputText(), metric == 0 ? widthPrompt : heightPrompt);
    }
}

TEST_F(Prompt, TwoAnswersOnOneLineServeBothPrompts) {
    // The first prompt takes one word only, so 30 stays in the input for the width prompt, where
    // the end of input finishes it.
    testPlatform::setConsoleInput("20 30");
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    EXPECT_TRUE(promptDimension(rows, 1));
    EXPECT_TRUE(promptDimension(cols, 0));
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(cols, 30);
    EXPECT_EQ(testPlatform::consoleOutputText(), std::string(heightPrompt) + widthPrompt);
}

TEST_F(Prompt, BadHeightsRepeatTheHeightPromptBeforeTheWidthIsAsked) {
    testPlatform::setConsoleInput("abc\n5\n400\n20\n30\n");
    stopAt(0);
    playUntilStopped();
    const std::string ask = heightPrompt;
    EXPECT_EQ(testPlatform::consoleOutputText(),
              helpText + ask + notANumber + ask + tooSmall + ask + tooLarge + ask + widthPrompt);
    EXPECT_EQ(boardRows, 20);
    EXPECT_EQ(boardCols, 30);
}

struct EndedInput {
    const char* typed;
    std::string transcript;
};

TEST_F(Prompt, EndOfInputLeavesTheTargetUntouched) {
    const std::string ask = heightPrompt;
    // White space alone counts as no answer and draws no complaint, while a refused answer brings
    // one more prompt before the end is met.
    const EndedInput inputs[] = {
        {"", ask},
        {"  \n\n", ask},
        {"abc", ask + notANumber + ask},
        {"9 ", ask + tooSmall + ask},
    };
    for (const EndedInput& input : inputs) {
        SCOPED_TRACE(input.typed);
        startFreshProcess();
        testPlatform::setConsoleInput(input.typed);
        // 77 is in none of the inputs, so finding it afterwards shows that nothing was written.
        std::int32_t target = 77;
        EXPECT_FALSE(promptDimension(target, 1));
        EXPECT_EQ(target, 77);
        EXPECT_EQ(testPlatform::consoleOutputText(), input.transcript);
    }
}

// However long the answer, the digits that start it decide, as the conversion decides.
TEST_F(Prompt, LongAnswersAreJudgedByTheDigitsThatStartThem) {
    const std::string ask = heightPrompt;
    const std::size_t million = 1'000'000;
    // With 63 zeros before 25, a reader that kept just 64 characters would see 2 and refuse it,
    // where the whole word gives 25.
    const Answer answers[] = {
        {std::string(100, '0') + "15\n", ask, 15},
        {"-" + std::string(100, '0') + "20\n10\n", ask + tooSmall + ask, 10},
        {"+" + std::string(200, '0') + "\n10\n", ask + tooSmall + ask, 10},
        {std::string(63, '0') + "25\n", ask, 25},
        {std::string(million, '0') + "300\n", ask, 300},
        {std::string(million, '0') + "301\n10\n", ask + tooLarge + ask, 10},
        {std::string(70, '0') + "2147483648\n10\n", ask + outOfRange + ask, 10},
        {std::string(65, '1') + "\n10\n", ask + outOfRange + ask, 10},
        {"-" + std::string(70, '9') + "\n10\n", ask + outOfRange + ask, 10},
        {std::string(million, '7') + "\n10\n", ask + outOfRange + ask, 10},
        {"12" + std::string(million, 'x') + "\n", ask, 12},
        {std::string(million, 'a') + "\n10\n", ask + notANumber + ask, 10},
    };
    for (const Answer& answer : answers) {
        expectStored(answer);
    }
}

// Gives its text, then fails the next read as a broken device would.
class FailingInput : public std::streambuf {
  public:
    // The get area points into text_, so the text must be moved into the member before setg takes
    // its addresses.
    explicit FailingInput(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    // Called when the get area is used up, so the failure comes on the first read past the last
    // character.
    int_type underflow() override { throw std::system_error(EIO, std::generic_category()); }

  private:
    std::string text_;
};

// The console input reads from buffer for as long as it lives.
class InputFrom {
  public:
    // rdbuf returns the buffer it replaces, which is kept for the destructor. The new buffer is
    // not owned and must outlive this object, so the tests declare it first.
    explicit InputFrom(std::streambuf& buffer) : previous_(consoleInput().rdbuf(&buffer)) {}
    ~InputFrom() { consoleInput().rdbuf(previous_); }
    InputFrom(const InputFrom&) = delete;
    InputFrom& operator=(const InputFrom&) = delete;

  private:
    std::streambuf* previous_;
};

TEST_F(Prompt, ReadErrorReachesTheCallerAfterTheAnswersBeforeIt) {
    // The read fails while the word 3 is still open, so it is not taken as an answer, unlike a
    // word finished by the end of input.
    FailingInput failing("20\n3");
    InputFrom input(failing);
    std::int32_t rows = 0;
    std::int32_t cols = 77;
    EXPECT_TRUE(promptDimension(rows, 1));
    EXPECT_EQ(rows, 20);
    EXPECT_THROW(promptDimension(cols, 0), std::system_error);
    EXPECT_EQ(cols, 77);
}

TEST_F(Prompt, ReadErrorEndsTheProgramAsOneBeforeAnyWindow) {
    FailingInput failing("20\n");
    InputFrom input(failing);
    EXPECT_EQ(runGame(), 1);
    EXPECT_EQ(testPlatform::consoleOutputText(),
              std::string(helpText) + heightPrompt + widthPrompt);
    const std::string errors = testPlatform::consoleErrorText();
    EXPECT_NE(errors.find("console input could not be read: " +
                          std::system_error(EIO, std::generic_category()).code().message()),
              std::string::npos)
        << errors;
    // The end of input also makes runGame return 1, so only the message tells the two apart.
    EXPECT_EQ(errors.find("input ended"), std::string::npos) << errors;
    EXPECT_FALSE(testPlatform::windowOpened());
}

}  // namespace
}  // namespace gameTest
