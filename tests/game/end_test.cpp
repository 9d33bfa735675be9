#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "picture/picture.h"

namespace gameTest {
namespace {

using End = GameTest;

constexpr std::int64_t ms = millisecond;
constexpr std::int64_t longAfterTheGame = 1000 * second;

// Left alone, pieces pile up in the middle of a 10 x 10 board until one cannot enter.
// Gives the time of the last frame, the one of the failed spawn; the wait after it is
// the last wait of the game.
void playAGameLeftAlone(std::int64_t& lastFrame) {
    startFreshProcess();
    typeBoardSize(10, 10);
    testPlatform::scriptKeys(longAfterTheGame, {esc});
    ASSERT_EQ(runGame(), 0);
    ASSERT_NO_FATAL_FAILURE(lastFrameTime(lastFrame));
}

TEST_F(End, EscAfterOtherKeysEndsTheProgramWithZero) {
    std::int64_t lastFrame = 0;
    ASSERT_NO_FATAL_FAILURE(playAGameLeftAlone(lastFrame));
    startFreshProcess();
    typeBoardSize(10, 10);
    // The first x ends the last wait and is read by the iteration that finds the game
    // over; the rest are read in the first pass of the wait for Esc, up to the Esc.
    const std::int64_t typed = lastFrame + 100 * ms;
    testPlatform::scriptKeys(typed, {letterX, letterX, extendedPrefix, up, esc, letterX});
    EXPECT_EQ(runGame(), 0);
    EXPECT_EQ(testPlatform::now(), typed);
    EXPECT_EQ(testPlatform::keysLeft(), 1u);
    std::int64_t lastFrameOfThisRun = 0;
    ASSERT_NO_FATAL_FAILURE(lastFrameTime(lastFrameOfThisRun));
    EXPECT_EQ(lastFrameOfThisRun, lastFrame);
}

struct HeldKeysCase {
    const char* what;
    std::int64_t escAfterTheArrows;
    std::int64_t endAfterTheArrows;
};

// A player holding Down as the game ends leaves two codes an arrow and its repeats in
// the queue; the wait for Esc still polls every 50 ms when nothing is waiting.
TEST_F(End, EscBehindManyWaitingCodesEndsTheProgramAtTheNextPass) {
    std::int64_t lastFrame = 0;
    ASSERT_NO_FATAL_FAILURE(playAGameLeftAlone(lastFrame));
    const HeldKeysCase cases[] = {
        {"Esc waiting behind the arrows", 0, 0},
        {"Esc typed after the arrows were read, between two passes", 120 * ms, 150 * ms},
    };
    for (const HeldKeysCase& c : cases) {
        SCOPED_TRACE(c.what);
        startFreshProcess();
        typeBoardSize(10, 10);
        const std::int64_t typed = lastFrame + 100 * ms;
        testPlatform::scriptKeys(typed, {letterX});
        for (int press = 0; press < 150; ++press) {
            testPlatform::scriptKeys(typed, {extendedPrefix, down});
        }
        testPlatform::scriptKeys(typed + c.escAfterTheArrows, {esc});
        EXPECT_EQ(runGame(), 0);
        EXPECT_EQ(testPlatform::now(), typed + c.endAfterTheArrows);
        EXPECT_EQ(testPlatform::keysLeft(), 0u);
    }
}

// What movePiece makes of the partial piece is its own affair; the game must go on to
// a summary line and end on Esc.
TEST_F(End, KeyTypedInTheLastWaitIsHandledWithoutFault) {
    std::int64_t lastFrame = 0;
    ASSERT_NO_FATAL_FAILURE(playAGameLeftAlone(lastFrame));
    const std::vector<std::vector<int>> keys = {
        {drop},
        {extendedPrefix, left},
        {extendedPrefix, right},
        {extendedPrefix, up},
        {extendedPrefix, down},
    };
    for (const auto& codes : keys) {
        SCOPED_TRACE(codes.back());
        startFreshProcess();
        typeBoardSize(10, 10);
        testPlatform::scriptKeys(lastFrame + 100 * ms, codes);
        testPlatform::scriptKeys(longAfterTheGame, {esc});
        EXPECT_EQ(runGame(), 0);
        const auto summaries = testPlatform::callsNamed("writeText");
        ASSERT_EQ(summaries.size(), 1u);
        EXPECT_GE(summaries[0].atNanoseconds, lastFrame + 100 * ms);
        EXPECT_EQ(summaries[0].text.substr(0, 6), u"你最终放置了");
        ASSERT_EQ(board.size(), 10u);
        for (const auto& row : board) {
            EXPECT_EQ(row.size(), 10u);
        }
    }
}

// Seed 0 deals the shapes 0, 1, 4, 2 and then 5. The player drops each piece with s,
// one key every 0.4 s, so every piece after the first also takes one tick of its own.
// The upright bar lands in its spawn rows, and shape 5 meets it at its third cell.
TEST_F(End, WholeGameFromThePromptToEsc) {
#ifdef _WIN32
    GTEST_SKIP() << "the shapes above are the GNU C library's rand() for seed 0";
#endif
    std::srand(0);
    for (int shape : {1, 4, 2, 5}) {
        ASSERT_EQ(std::rand() % 7, shape);
    }
    startFreshProcess();
    typeBoardSize(10, 10);
    for (int key = 0; key < 20; ++key) {
        testPlatform::scriptKeys(100 * ms + key * 400 * ms, {drop});
    }
    testPlatform::scriptKeys(longAfterTheGame, {esc});

    EXPECT_EQ(runGame(), 0);
    EXPECT_EQ(testPlatform::consoleOutputText(),
              std::string(helpText) + heightPrompt + widthPrompt);
    EXPECT_EQ(boardText(),
              ".....45...\n"
              "....54....\n"
              ".....4....\n"
              ".....4....\n"
              ".....3....\n"
              "....333...\n"
              ".....22...\n"
              "....22....\n"
              "....11....\n"
              ".....11...\n");
    const auto summaries = testPlatform::callsNamed("writeText");
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].text, gameText::summaryLine(4, 0));
    // Drops of 8, 5 and 3 rows; the score stands right of its label in the panel.
    std::u16string lastScore;
    for (const auto& text : testPlatform::callsNamed("drawText")) {
        if (text.arguments == std::vector<int>{10 * 30 + 85, 125}) {
            lastScore = text.text;
        }
    }
    EXPECT_EQ(lastScore, u"80");
    EXPECT_EQ(testPlatform::keysLeft(), 0u);
}

}  // namespace
}  // namespace gameTest
