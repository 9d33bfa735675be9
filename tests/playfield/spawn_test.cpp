/*
 * Runs spawnPiece on boards of four rows and checks the cells it writes, the state it reports and
 * the turnBias it sets. The shape goes in through the global currentShape, the serial as an
 * argument, and the outcome comes back through the state variable: Falling when the piece fits,
 * GameOver when a cell is taken. SpawnPlacement covers empty boards of several widths,
 * BlockedSpawn boards with a cell in the way, and SpawnTurnBias both outcomes for shapes 0 to 6.
 */
#include <gtest/gtest.h>

#include "playfield/playfield.h"
#include "playfield_fixture.h"

namespace {

using namedCases::PrintTo;

struct PlacementCase {
    const char* name;
    int cols;
    int shape;
    const char* after;
};

class SpawnPlacement : public PlayfieldTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpawnPlacement, WritesTheShapeCentredInTheTopRows) {
    const PlacementCase& c = GetParam();
    setEmptyBoard(4, c.cols);
    currentShape = c.shape;
    // Starts as a value the spawn must replace, so a call that leaves the state alone fails the
    // check.
    GameState state = GameState::NeedPiece;

    spawnPiece(state, 7);

    EXPECT_EQ(state, GameState::Falling);
    EXPECT_EQ(boardText(), c.after);
    // Spawning reads the shape and must leave it as it was.
    EXPECT_EQ(currentShape, c.shape);
}

// The bar stands in the column at half the width, rounded down: 5 for widths 10 and 11, 6 for 12
// and 13. The other shapes have their leftmost cell one column further left, at 4 and 5. Odd
// widths are listed to pin down that rounding.
const PlacementCase placementCases[] = {
    {"skewWidth10", 10, 0,
     "....77....\n"
     ".....77...\n"
     "..........\n"
     "..........\n"},
    {"mirrorSkewWidth10", 10, 1,
     ".....77...\n"
     "....77....\n"
     "..........\n"
     "..........\n"},
    {"barWidth10", 10, 2,
     ".....7....\n"
     ".....7....\n"
     ".....7....\n"
     ".....7....\n"},
    {"squareWidth10", 10, 3,
     "....77....\n"
     "....77....\n"
     "..........\n"
     "..........\n"},
    {"centredCapWidth10", 10, 4,
     ".....7....\n"
     "....777...\n"
     "..........\n"
     "..........\n"},
    {"rightCapWidth10", 10, 5,
     "......7...\n"
     "....777...\n"
     "..........\n"
     "..........\n"},
    {"leftCapWidth10", 10, 6,
     "....7.....\n"
     "....777...\n"
     "..........\n"
     "..........\n"},
    {"skewWidth11", 11, 0,
     "....77.....\n"
     ".....77....\n"
     "...........\n"
     "...........\n"},
    {"barWidth11", 11, 2,
     ".....7.....\n"
     ".....7.....\n"
     ".....7.....\n"
     ".....7.....\n"},
    {"squareWidth11", 11, 3,
     "....77.....\n"
     "....77.....\n"
     "...........\n"
     "...........\n"},
    {"skewWidth12", 12, 0,
     ".....77.....\n"
     "......77....\n"
     "............\n"
     "............\n"},
    {"barWidth12", 12, 2,
     "......7.....\n"
     "......7.....\n"
     "......7.....\n"
     "......7.....\n"},
    {"squareWidth12", 12, 3,
     ".....77.....\n"
     ".....77.....\n"
     "............\n"
     "............\n"},
    {"skewWidth13", 13, 0,
     ".....77......\n"
     "......77.....\n"
     ".............\n"
     ".............\n"},
    {"barWidth13", 13, 2,
     "......7......\n"
     "......7......\n"
     "......7......\n"
     "......7......\n"},
    {"squareWidth13", 13, 3,
     ".....77......\n"
     ".....77......\n"
     ".............\n"
     ".............\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SpawnPlacement, testing::ValuesIn(placementCases),
                         namedCases::byName);

struct BlockedCase {
    const char* name;
    int shape;
    const char* boards;  // before and after, side by side
};

class BlockedSpawn : public PlayfieldTest, public ::testing::WithParamInterface<BlockedCase> {};

// A failed spawn is not undone: cells written before the blocked one keep the new serial, and the
// blocked cell keeps its old one.
TEST_P(BlockedSpawn, EndsTheGameAndKeepsTheCellsWrittenSoFar) {
    const BlockedCase& c = GetParam();
    const auto [before, after] = beforeAndAfter(c.boards);
    setBoard(before);
    currentShape = c.shape;
    GameState state = GameState::NeedPiece;

    spawnPiece(state, 7);

    EXPECT_EQ(state, GameState::GameOver);
    EXPECT_EQ(boardText(), after);
}

// The cases fix the order of writing as well as the stop. The cap writes its top cell at row 0,
// column 5, then meets the 8 at row 1, column 4, so the two cells to the right of that stay empty.
// The bar writes rows 0 to 2 and is stopped in row 3.
const BlockedCase blockedCases[] = {
    {"capStopsAtItsSecondCell", 4,
     "..........   .....7....\n"
     "....8.....   ....8.....\n"
     "..........   ..........\n"
     "..........   ..........\n"},
    {"skewStopsAtItsFirstCell", 0,
     "....8.....   ....8.....\n"
     "..........   ..........\n"
     "..........   ..........\n"
     "..........   ..........\n"},
    {"barStopsAtItsLastCell", 2,
     "..........   .....7....\n"
     "..........   .....7....\n"
     "..........   .....7....\n"
     "...88888..   ...88888..\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BlockedSpawn, testing::ValuesIn(blockedCases), namedCases::byName);

using SpawnTurnBias = PlayfieldTest;

TEST_F(SpawnTurnBias, IsSetForShapesFiveAndSixOnlyAlsoWhenTheSpawnFails) {
    // Indexed by shape, so the two true entries are shapes 5 and 6.
    const bool expectedBias[] = {false, false, false, false, false, true, true};
    for (int shape = 0; shape < 7; ++shape) {
        SCOPED_TRACE(shape);
        currentShape = shape;
        GameState state = GameState::NeedPiece;

        setEmptyBoard(4, 10);
        // Set to the opposite of what is expected, so a spawn that never touches turnBias fails
        // for every shape.
        turnBias = !expectedBias[shape];
        spawnPiece(state, 1);
        EXPECT_EQ(state, GameState::Falling);
        EXPECT_EQ(turnBias, expectedBias[shape]);

        // With every cell taken, each shape is blocked at its first cell, so the bias must be set
        // even when nothing is written.
        setBoard(
            "8888888888\n"
            "8888888888\n"
            "8888888888\n"
            "8888888888\n");
        // The first spawn has already put the expected value there, so it is turned round again
        // before the second.
        turnBias = !expectedBias[shape];
        spawnPiece(state, 1);
        EXPECT_EQ(state, GameState::GameOver);
        EXPECT_EQ(turnBias, expectedBias[shape]);
    }
}

}  // namespace
