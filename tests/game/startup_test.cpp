/*
 * Runs the game from the console prompts to its first frames and checks what start-up leaves
 * behind: the transcript, the window and cell size, the draw log and the board. Input and stop are
 * scripted before the run. A stop at time 0 ends it at the top of the first iteration, with the
 * window open and the starting frame drawn; a stop at 1 ns lets one iteration spawn and draw piece
 * 1. When the input ends early, runGame returns by itself and needs no stop.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "picture/picture.h"

namespace gameTest {
namespace {

using StartUp = GameTest;

// Each digit is the serial of the piece that holds the cell: here piece 1, shape 0, in columns 4
// to 6.
constexpr char firstPieceOnly[] =
    "....11....\n"
    ".....11...\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n";

TEST_F(StartUp, ConsoleShowsTheHelpTextThenBothPrompts) {
    typeBoardSize(10, 10);
    stopAt(0);
    playUntilStopped();
    EXPECT_EQ(testPlatform::consoleOutputText(),
              std::string(helpText) + heightPrompt + widthPrompt);
    EXPECT_EQ(boardRows, 10);
    EXPECT_EQ(boardCols, 10);
}

struct WindowCase {
    const char* what;
    int screenWidth;
    int screenHeight;
    int rows;
    int cols;
    int cellSize;
    int windowWidth;
    int windowHeight;
};

// The numbers follow one rule. Cells are 30 if the board is then smaller than the screen less 100
// both ways, else the smaller of the two divisions. If the board plus a panel of 200 is wider than
// the screen, the cell becomes (screen width - 300) / columns. Cells stay at least 1 and windows
// at least 200 high. For 20 by 28 on 800 by 600, 25 gives 28 * 25 + 200 = 900, too wide, so 500 /
// 28 gives 17 and a window of 676 by 340.
const WindowCase windowCases[] = {
    {"both fit with room to spare", 800, 600, 10, 10, 30, 500, 300},
    {"600 is not below 500, so 500 / 20 decides", 800, 600, 20, 10, 25, 450, 500},
    {"a window exactly as wide as the screen keeps its cells", 800, 600, 10, 20, 30, 800, 300},
    {"700 / 28 and 500 / 20 tie at 25, but 900 is wider than the screen: 500 / 28", 800, 600, 20,
     28, 17, 676, 340},
    {"300 is not below 300 and the divisions give 30, but 500 is wider than the screen: "
     "100 / 10, and the window as high as the panel",
     400, 400, 10, 10, 10, 300, 200},
    {"720 is not below 700, so 700 / 24 gives 29, but 896 is wider than the screen: 500 / 24", 800,
     600, 10, 24, 20, 680, 200},
    {"299 / 300 would leave no board", 800, 399, 300, 10, 1, 210, 300},
    {"a screen narrower than the margin: one-pixel cells, the window as high as the panel", 50, 50,
     10, 10, 1, 210, 200},
    {"30 fits the board, but the panel takes the window to 2000: 1620 / 60", 1920, 1080, 10, 60, 27,
     1820, 270},
    {"a flat board: 1820 / 300 gives 6, the panel takes it to 2000: 1620 / 300, and the "
     "window as high as the panel",
     1920, 1080, 10, 300, 5, 1700, 200},
    {"a laptop: 30 fits the board, the panel takes it to 1400: 1066 / 40", 1366, 768, 20, 40, 26,
     1240, 520},
    {"700 / 30 gives 23, the panel takes it to 890: 500 / 30, and the window as high as the "
     "panel",
     800, 600, 10, 30, 16, 680, 200},
    {"a tall board whose window fits keeps its cells", 1280, 1024, 30, 10, 30, 500, 900},
};

TEST_F(StartUp, CellSizeAndWindowFollowTheScreen) {
    for (const WindowCase& c : windowCases) {
        SCOPED_TRACE(c.what);
        startFreshProcess();
        testPlatform::setScreenSize(c.screenWidth, c.screenHeight);
        typeBoardSize(c.rows, c.cols);
        stopAt(0);
        playUntilStopped();
        EXPECT_EQ(cellSize, c.cellSize);
        const auto windows = testPlatform::callsNamed("openWindow");
        // Stopping here on any other count also keeps windows[0] in range.
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].arguments, (std::vector<int>{c.windowWidth, c.windowHeight}));
        ASSERT_EQ(board.size(), static_cast<std::size_t>(c.rows));
        for (const auto& row : board) {
            ASSERT_EQ(row.size(), static_cast<std::size_t>(c.cols));
        }
    }
}

// The first frame's texts must come out in the window's starting style.
TEST_F(StartUp, FirstFrameIsDrawnBeforeTheTextStyleIsSet) {
    typeBoardSize(10, 10);
    stopAt(1);
    playUntilStopped();
    const auto& log = testPlatform::drawLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().operation, "openWindow");
    // The search below has no bound of its own, so this count ensures that it meets the call
    // before the log ends.
    ASSERT_EQ(testPlatform::callsNamed("setTextStyle").size(), 1u);
    std::size_t styleAt = 0;
    while (log[styleAt].operation != "setTextStyle") {
        ++styleAt;
    }
    EXPECT_EQ(log[styleAt].arguments, (std::vector<int>{20, 10}));
    EXPECT_EQ(log[styleAt].text, u"黑体");

    std::vector<std::u16string> firstFrameTexts;
    // Entry 0 is the window's opening; the entries from 1 up to the style call belong to the frame
    // drawn before the loop.
    for (std::size_t i = 1; i < styleAt; ++i) {
        EXPECT_NE(log[i].operation, "drawRectangle") << "no preview before the first piece";
        if (log[i].operation == "drawText") {
            firstFrameTexts.push_back(log[i].text);
        }
    }
    EXPECT_EQ(log[1].operation, "clearWindow");
    EXPECT_EQ(firstFrameTexts, (std::vector<std::u16string>{u"分数：", u"0", u"等级：", u"0"}));
    ASSERT_LT(styleAt + 1, log.size());
    EXPECT_EQ(log[styleAt + 1].operation, "clearWindow") << "the first iteration's frame";
    EXPECT_EQ(picture::drawingState().textStyle.face, u"黑体");
}

TEST_F(StartUp, FirstPieceIsShapeZeroWhateverTheSeed) {
    // The last seed is above the largest signed 32-bit value, 2147483647, but still fits 32
    // unsigned bits.
    for (std::int64_t seed : {0LL, 1LL, 42LL, 1'700'000'000LL, 4'102'444'800LL}) {
        SCOPED_TRACE(seed);
        startFreshProcess();
        testPlatform::setCalendarSeconds(seed);
        typeBoardSize(10, 10);
        stopAt(1);
        playUntilStopped();
        EXPECT_EQ(boardText(), firstPieceOnly);
        // The shape drawn at start-up waits one piece: the first spawn frame hands it on.
        std::srand(static_cast<unsigned>(seed));
        // Seeding again repeats the game's first draw, which by now has moved into currentShape
        // while the board still shows shape 0.
        EXPECT_EQ(currentShape, std::rand() % 7);
    }
}

struct EndOfInputCase {
    const char* typed;
    std::string transcript;
};

TEST_F(StartUp, EndOfInputEndsTheProgramBeforeAnyWindow) {
    // The input ends before the first answer, after a refused one and between the two prompts.
    const EndOfInputCase cases[] = {
        {"", std::string(helpText) + heightPrompt},
        {"abc", std::string(helpText) + heightPrompt + gameText::notANumber + heightPrompt},
        {"20\n", std::string(helpText) + heightPrompt + widthPrompt},
    };
    for (const EndOfInputCase& c : cases) {
        SCOPED_TRACE(c.typed);
        startFreshProcess();
        testPlatform::setConsoleInput(c.typed);
        EXPECT_EQ(runGame(), 1);
        EXPECT_EQ(testPlatform::consoleOutputText(), c.transcript);
        EXPECT_NE(testPlatform::consoleErrorText().find("console input ended"), std::string::npos);
        EXPECT_FALSE(testPlatform::windowOpened());
        EXPECT_TRUE(testPlatform::drawLog().empty());
    }
}

}  // namespace
}  // namespace gameTest
