// The board half of a frame: the grid, the pieces' cells and their white outlines.

#include <algorithm>

#include "frame_fixture.h"

namespace frameTest {
namespace {

using namedCases::PrintTo;

constexpr std::int32_t offBoard = -1;

std::int32_t cellAt(int i, int j) {
    if (i < 0 || i >= boardRows || j < 0 || j >= boardCols) {
        return offBoard;
    }
    return board[i][j];
}

// What the player must see on the side between two cells (or a cell and the outside):
// grey grid between empty cells, nothing between cells of one piece, white elsewhere.
Color expectedSide(std::int32_t a, std::int32_t b) {
    if (a <= 0 && b <= 0) {
        return grey;
    }
    return a == b ? colorOf(a) : white;
}

std::string describe(const char* what, int i, int j, const std::set<Color>& seen) {
    std::string text =
        std::string(what) + " of cell (" + std::to_string(i) + ", " + std::to_string(j) + ") shows";
    for (Color color : seen) {
        text += ' ';
        text += std::to_string(color);
    }
    return text + "\n";
}

// Every side and every inside of the board against the picture the player must see.
// The bottom sides of the last row lie below the picture and are not visible.
std::string differencesFromExpectedPicture() {
    std::string differences;
    for (int i = 0; i < boardRows; ++i) {
        for (int j = 0; j <= boardCols; ++j) {
            std::set<Color> left = leftSide(i, j);
            if (left != std::set<Color>{expectedSide(cellAt(i, j - 1), cellAt(i, j))}) {
                differences += describe("left side", i, j, left);
            }
            if (j == boardCols) {
                continue;
            }
            std::set<Color> top = topSide(i, j);
            if (top != std::set<Color>{expectedSide(cellAt(i - 1, j), cellAt(i, j))}) {
                differences += describe("top side", i, j, top);
            }
            std::int32_t v = cellAt(i, j);
            std::set<Color> inside = insideOf(i, j);
            if (inside != std::set<Color>{v > 0 ? colorOf(v) : black}) {
                differences += describe("inside", i, j, inside);
            }
        }
    }
    return differences;
}

struct BoardCase {
    const char* name;
    const char* board;
};

class BoardPictureTest : public FrameTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(BoardPictureTest, PiecesAreSolidBlocksOutlinedInWhiteOnTheGreyGrid) {
    openBoard(GetParam().board);
    drawFrame(9, 0, 0, false);
    EXPECT_EQ(differencesFromExpectedPicture(), "");
}

const BoardCase boardCases[] = {
    {"empty",
     "......\n"
     "......\n"
     "......\n"
     "......\n"},
    {"bar",
     "......\n"
     ".1111.\n"
     "......\n"
     "......\n"},
    // serials 1 and 7 share red
    {"sameColourStacked",
     "......\n"
     ".11...\n"
     ".11...\n"
     ".77...\n"
     ".77...\n"
     "......\n"},
    {"sameColourSideBySide",
     "......\n"
     ".1177.\n"
     ".1177.\n"
     "......\n"},
    {"againstTheBorder",
     "1122..\n"
     "1.22.3\n"
     "1..333\n"
     "......\n"},
    {"notchFilledByAnother",
     "......\n"
     ".444..\n"
     ".54...\n"
     ".555..\n"},
    {"onTheLastRow",
     "......\n"
     "..2...\n"
     "..22..\n"
     "6666.2\n"},
};

INSTANTIATE_TEST_SUITE_P(Boards, BoardPictureTest, testing::ValuesIn(boardCases),
                         namedCases::byName);

TEST_F(FrameTest, HorizontalBarHasTenWhiteSidesAndNothingInside) {
    openBoard(
        "......\n"
        ".1111.\n"
        "......\n"
        "......\n");
    drawFrame(1, 0, 0, false);

    int whiteSides = 0;
    for (int i = 0; i < boardRows; ++i) {
        for (int j = 0; j <= boardCols; ++j) {
            whiteSides += leftSide(i, j) == std::set<Color>{white};
        }
    }
    for (int i = 0; i < boardRows; ++i) {
        for (int j = 0; j < boardCols; ++j) {
            whiteSides += topSide(i, j) == std::set<Color>{white};
        }
    }
    EXPECT_EQ(whiteSides, 10);
    // everything strictly inside the outline, the three edges between its cells included
    EXPECT_EQ(colorsAlong(cs + 1, cs + 1, 5 * cs - 1, 2 * cs - 1), std::set<Color>{colorOf(1)});
}

struct EdgeCase {
    const char* name;
    const char* board;
    std::vector<int> side;  // the outline side as the frame draws it: x1, y1, x2, y2
};

class BoardEdgeTest : public FrameTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(BoardEdgeTest, OutlineRunsOnTheBoardsEdge) {
    openBoard(GetParam().board);
    drawFrame(1, 0, 0, false);

    const std::vector<int>& side = GetParam().side;
    EXPECT_EQ(colorOfLine(side), white);
    int x0 = std::min(side[0], side[2]);
    int x1 = std::max(side[0], side[2]);
    int y0 = std::min(side[1], side[3]);
    int y1 = std::max(side[1], side[3]);
    bool horizontal = y0 == y1;
    if (y0 < picture::height()) {
        EXPECT_EQ(
            horizontal ? colorsAlong(x0 + 1, y0, x1 - 1, y0) : colorsAlong(x0, y0 + 1, x0, y1 - 1),
            std::set<Color>{white});
    } else {
        // below the picture: its last row keeps the piece's colour
        EXPECT_EQ(colorsAlong(x0 + 1, y0 - 1, x1 - 1, y0 - 1), std::set<Color>{colorOf(1)});
    }
}

// A 4 x 6 board of 20-pixel cells: R * cs = 80, P = 120.
const EdgeCase edgeCases[] = {
    {"topOfRow0AtY0",
     "..1111\n"
     "......\n"
     "......\n"
     "......\n",
     {40, 0, 60, 0}},
    {"bottomOfLastRowAtBoardHeight",
     "......\n"
     "......\n"
     "......\n"
     "1111..\n",
     {20, 80, 40, 80}},
    {"leftOfColumn0AtX0",
     "1.....\n"
     "1.....\n"
     "1.....\n"
     "1.....\n",
     {0, 60, 0, 40}},
    {"rightOfLastColumnAtPanelLeft",
     ".....1\n"
     ".....1\n"
     ".....1\n"
     ".....1\n",
     {120, 40, 120, 20}},
};

INSTANTIATE_TEST_SUITE_P(Edges, BoardEdgeTest, testing::ValuesIn(edgeCases), namedCases::byName);

// Operation names of the log with runs of one name folded, e.g. "drawLine x12".
std::vector<std::string> foldedOperations() {
    std::vector<std::string> folded;
    const auto& log = testPlatform::drawLog();
    for (std::size_t start = 0; start < log.size();) {
        std::size_t end = start;
        while (end < log.size() && log[end].operation == log[start].operation) {
            ++end;
        }
        std::size_t count = end - start;
        std::string name = log[start].operation;
        if (count > 1) {
            name += " x";
            name += std::to_string(count);
        }
        folded.push_back(name);
        start = end;
    }
    return folded;
}

struct OrderCase {
    const char* name;
    const char* board;
    std::vector<int> sidesPerCell;  // in the order the cells are visited
};

class DrawingOrderTest : public FrameTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawingOrderTest, PanelThenGridThenEachCellFilledAndOutlined) {
    openBoard(GetParam().board);
    currentShape = 3;
    drawFrame(1, 0, 0, false);

    std::vector<std::string> cell = {"setFillColor", "setLineAndTextColor", "drawRectangle",
                                     "setLineAndTextColor"};
    std::vector<std::string> expected = {"clearWindow", "setFillColor",        "drawRectangle x4",
                                         "drawText x4", "setLineAndTextColor", "drawLine x12"};
    for (int sides : GetParam().sidesPerCell) {
        expected.insert(expected.end(), cell.begin(), cell.end());
        expected.push_back(std::string("drawLine x").append(std::to_string(sides)));
    }
    EXPECT_EQ(foldedOperations(), expected);
}

// 4 x 6 boards: 5 + 7 grid lines.
const OrderCase orderCases[] = {
    {"bar",
     "......\n"
     ".1111.\n"
     "......\n"
     "......\n",
     {3, 2, 2, 3}},
    // the sides between them are drawn twice, once by each piece
    {"sameColourBarsStacked",
     "......\n"
     ".1111.\n"
     ".7777.\n"
     "......\n",
     {3, 2, 2, 3, 3, 2, 2, 3}},
    {"squareOnTheLastTwoRows",
     "......\n"
     "......\n"
     ".11...\n"
     ".11...\n",
     {2, 2, 2, 2}},
};

INSTANTIATE_TEST_SUITE_P(Boards, DrawingOrderTest, testing::ValuesIn(orderCases),
                         namedCases::byName);

TEST_F(FrameTest, EveryFrameIsDrawnInFull) {
    openBoard(
        "1122..\n"
        "1.22.3\n"
        "1..333\n"
        "......\n");
    drawFrame(3, 700, 2, false);
    std::vector<testPlatform::DrawCall> first = testPlatform::drawLog();
    testPlatform::clearDrawLog();
    drawFrame(3, 700, 2, false);

    const auto& second = testPlatform::drawLog();
    ASSERT_EQ(second.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin(), sameCall));
    std::vector<Color> lineColors = lineColorsAt("drawLine");
    // the grid in full, R + 1 rows and W + 1 columns, although nothing changed
    EXPECT_EQ(std::count(lineColors.begin(), lineColors.end(), grey), 4 + 1 + 6 + 1);
}

}  // namespace
}  // namespace frameTest
