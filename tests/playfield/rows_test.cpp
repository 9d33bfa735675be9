/*
 * Checks what clearing full rows does to the board, the counters, the screen, the clock and the
 * console. Each test draws a board as text, calls clearFullRows with the fixture's lines and
 * score, which it changes in place, and compares the board drawn back as text or the counters. The
 * timing test also cuts the platform's draw log into frames and turns their rectangles and texts
 * back into something comparable. The board and cellSize are globals, so they must be set before
 * the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playfield/playfield.h"
#include "playfield_fixture.h"
#include "test_platform.h"

namespace {

using namedCases::PrintTo;
using testPlatform::DrawCall;
using Frame = std::vector<DrawCall>;

// Every frame begins by clearing the window.
std::vector<Frame> framesDrawn() {
    std::vector<Frame> frames;
    for (const DrawCall& call : testPlatform::drawLog()) {
        // The clear opens the frame and is then stored as its first call, so the front of a frame
        // carries the time its drawing began. Calls logged before the first clear belong to no
        // frame and are dropped.
        if (call.operation == "clearWindow") {
            frames.emplace_back();
        }
        if (!frames.empty()) {
            frames.back().push_back(call);
        }
    }
    return frames;
}

// The board cells a frame filled, drawn like boardText with '#' for a filled cell. Row
// clearing draws no preview, so every rectangle of its frames is a board cell.
std::string cellsShown(const Frame& frame) {
    std::vector<std::string> rows(static_cast<std::size_t>(boardRows),
                                  std::string(static_cast<std::size_t>(boardCols), '.'));
    for (const DrawCall& call : frame) {
        if (call.operation == "drawRectangle") {
            // The arguments are left, top, right, bottom, so the row comes from the second. With
            // cellSize 10, a rectangle with left 20 and top 10 marks row 1, column 2. One beyond
            // the last row or column makes at() throw instead of writing outside the picture.
            const auto row = static_cast<std::size_t>(call.arguments[1] / cellSize);
            const auto col = static_cast<std::size_t>(call.arguments[0] / cellSize);
            rows.at(row).at(col) = '#';
        }
    }
    std::string text;
    for (const std::string& row : rows) {
        text += row + '\n';
    }
    return text;
}

std::u16string textAt(const Frame& frame, int x, int y) {
    for (const DrawCall& call : frame) {
        // Both coordinates must match exactly, and the first match in drawing order wins. Without
        // a match the placeholder below goes into the failure message.
        if (call.operation == "drawText" && call.arguments == std::vector<int>{x, y}) {
            return call.text;
        }
    }
    return u"(no text)";
}

class RowClearing : public PlayfieldTest {
  protected:
    void SetUp() override {
        PlayfieldTest::SetUp();
        // Must follow the base SetUp, which sets cellSize back to 0; cellsShown divides by it.
        cellSize = 10;
    }
    // Neither counter starts at zero, so a result that was assigned instead of added shows up.
    std::int32_t lines = 3;
    std::int32_t score = 1000;
};

TEST_F(RowClearing, WithoutAFullRowTouchesNothing) {
    const char* const boards[] = {
        "..........\n"
        "..........\n"
        "..........\n",
        "..........\n"
        "..22......\n"
        "1111.11111\n",
    };
    for (const char* before : boards) {
        SCOPED_TRACE(before);
        setBoard(before);

        clearFullRows(lines, score);

        EXPECT_EQ(boardText(), before);
        EXPECT_EQ(lines, 3);
        EXPECT_EQ(score, 1000);
        // Without a full row there is no frame, no console output and no pause, so the clock still
        // reads 0. Nothing is reset between the boards, so a trace left by the first would also
        // fail the second.
        EXPECT_TRUE(testPlatform::drawLog().empty());
        EXPECT_EQ(testPlatform::consoleOutputText(), "");
        EXPECT_EQ(testPlatform::now(), 0);
    }
}

struct ClearCase {
    // Becomes part of the GoogleTest test name, so it must be unique in the table and hold just
    // letters, digits and underscores.
    const char* name;
    const char* boards;  // before and after, side by side
    std::int32_t linesAdded;
    std::int32_t scoreAdded;
};

// WithParamInterface adds GetParam alone; TestWithParam would bring in a second testing::Test base
// beside the fixture's.
class ClearedBoard : public RowClearing, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearedBoard, CollapsesSettlesAndScoresAsDrawn) {
    const ClearCase& c = GetParam();
    const auto [before, after] = beforeAndAfter(c.boards);
    setBoard(before);

    clearFullRows(lines, score);

    EXPECT_EQ(boardText(), after);
    EXPECT_EQ(lines, 3 + c.linesAdded);
    EXPECT_EQ(score, 1000 + c.scoreAdded);
}

// A piece that lost cells to a full row can fall one further row after the collapse. In
// fragmentFallsOneRowOnly the 1s start in rows 1 and 2, the collapse takes them to 2 and 3, and
// the fall step to 3 and 4, although rows 5 and 6 are empty. Pieces with no cell in a full row
// move with the collapse alone.
const ClearCase clearCases[] = {
    {"oneRow",
     "..........   ..........\n"
     "...22.....   ..........\n"
     "..3333....   ...22.....\n"
     "1111111111   ..3333....\n",
     1, 100},
    {"rowsNineteenAndSeventeen",
     ".........9   ..........\n"
     "..........   ..........\n"
     "..........   .........9\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "8.........   ..........\n"
     "4444555566   ..........\n"
     "77.7......   8.........\n"
     "1111222233   77.7......\n",
     2, 200},
    // Serials in order of first appearance: 7 3 9 5.
    // 3 is settled before 9 has moved out of its way,
    // and 5, met last, is left where the collapse put it.
    {"serialsSettleInOrderButTheLast",
     "..........   ..........\n"
     "....3.....   ..........\n"
     "....9.....   ....3.....\n"
     ".7......5.   ..........\n"
     "7733339955   ....9...5.\n"
     "..........   .7........\n",
     1, 100},
    {"fragmentFallsOneRowOnly",
     "..........   ..........\n"
     "1.........   ..........\n"
     "1.........   ..........\n"
     "1122222222   1.........\n"
     "..........   1.........\n"
     "..........   ..........\n"
     "..........   ..........\n",
     1, 100},
    {"fragmentOnAnotherPieceStays",
     "..........   ..........\n"
     ".1........   ..........\n"
     ".1........   .1........\n"
     "1122222222   .1........\n"
     ".5........   .5........\n",
     1, 100},
    {"pieceOutsideTheFullRowsGetsNoFallStep",
     "..44......   ..........\n"
     "..44......   ..44......\n"
     "..........   ..44......\n"
     "1111333333   ..........\n"
     "..........   ..........\n",
     1, 100},
    // Row 0 is the top row: a full one goes like any other, and nothing lies above it
    // to come down. The fragment below it falls its one row.
    {"topRow",
     "2211111111   ..........\n"
     ".2........   ..........\n"
     "..........   .2........\n"
     "..33......   ..33......\n",
     1, 100},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClearedBoard, testing::ValuesIn(clearCases), namedCases::byName);

TEST_F(RowClearing, ScoresByTheNumberOfRowsAtOnce) {
    struct {
        int fullRows;
        // The bonus doubles up to four rows and stays at 800 for five.
        std::int32_t bonus;
    } const cases[] = {{1, 100}, {2, 200}, {3, 400}, {4, 800}, {5, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullRows);
        setEmptyBoard(6, 10);
        for (int r = 6 - c.fullRows; r < 6; ++r) {
            // Fills the bottom rows, each with its own serial: for two full rows, rows 4 and 5
            // hold 5 and 6. Nothing lies above them, so no fragment is left to settle.
            board[static_cast<std::size_t>(r)].assign(10, r + 1);
        }
        // clearFullRows adds to what it is given, so each case needs the starting values again.
        lines = 3;
        score = 1000;

        clearFullRows(lines, score);

        EXPECT_EQ(lines, 3 + c.fullRows);
        EXPECT_EQ(score, 1000 + c.bonus);
    }
}

TEST_F(RowClearing, ShowsTheEmptiedRowsThenPausesThenShowsTheCollapsedBoard) {
    setBoard(
        "..1.......\n"
        "..1.......\n"
        "2222222222\n");
    // One more row makes ten, the count at which the level shown becomes 1.
    lines = 9;

    clearFullRows(lines, score);

    const std::vector<Frame> frames = framesDrawn();
    // An assertion that ends the test, because the lines below index both frames.
    ASSERT_EQ(frames.size(), 2u);
    // The emptied rows, then the collapsed board.
    const std::vector<std::string> shown = drawingsSideBySide(
        "..#.......   ..........\n"
        "..#.......   ..#.......\n"
        "..........   ..#.......\n");
    EXPECT_EQ(cellsShown(frames[0]), shown[0]);
    EXPECT_EQ(cellsShown(frames[1]), shown[1]);
    // The test clock stands still while drawing, so the 300 ms between the frames come from the
    // pause alone.
    const std::int64_t frameTimes[] = {0, 300 * testPlatform::millisecond};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].front().atNanoseconds, frameTimes[i]);
        // The first and last calls of a frame share one time, so the pause never falls inside a
        // frame.
        EXPECT_EQ(frames[i].back().atNanoseconds, frameTimes[i]);
        // The score is already 1000 + 100 in the first frame, so it is added before anything is
        // drawn.
        EXPECT_EQ(textAt(frames[i], 185, 125), u"1100");
        // The tenth row cleared already shows level 1 before the pause.
        EXPECT_EQ(textAt(frames[i], 185, 150), u"1");
    }
    // The clock has not moved since the second frame: no pause follows it.
    EXPECT_EQ(testPlatform::now(), 300 * testPlatform::millisecond);
    EXPECT_EQ(testPlatform::consoleOutputText(), "0");
}

}  // namespace
