#include <gtest/gtest.h>

#include "board_text.h"
#include "playfield/playfield.h"

namespace {

struct PlacementCase {
    const char* name;
    int cols;
    int shape;
    const char* after;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class SpawnPlacement : public PlayfieldTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpawnPlacement, WritesTheShapeCentredInTheTopRows) {
    const PlacementCase& c = GetParam();
    setEmptyBoard(4, c.cols);
    currentShape = c.shape;
    GameState state = GameState::NeedPiece;

    spawnPiece(state, 7);

    EXPECT_EQ(state, GameState::Falling);
    EXPECT_EQ(boardText(), c.after);
    EXPECT_EQ(currentShape, c.shape);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpawnPlacement,
                         ::testing::Values(PlacementCase{"skewWidth10", 10, 0,
                                                         "....77....\n"
                                                         ".....77...\n"
                                                         "..........\n"
                                                         "..........\n"},
                                           PlacementCase{"mirrorSkewWidth10", 10, 1,
                                                         ".....77...\n"
                                                         "....77....\n"
                                                         "..........\n"
                                                         "..........\n"},
                                           PlacementCase{"barWidth10", 10, 2,
                                                         ".....7....\n"
                                                         ".....7....\n"
                                                         ".....7....\n"
                                                         ".....7....\n"},
                                           PlacementCase{"squareWidth10", 10, 3,
                                                         "....77....\n"
                                                         "....77....\n"
                                                         "..........\n"
                                                         "..........\n"},
                                           PlacementCase{"centredCapWidth10", 10, 4,
                                                         ".....7....\n"
                                                         "....777...\n"
                                                         "..........\n"
                                                         "..........\n"},
                                           PlacementCase{"rightCapWidth10", 10, 5,
                                                         "......7...\n"
                                                         "....777...\n"
                                                         "..........\n"
                                                         "..........\n"},
                                           PlacementCase{"leftCapWidth10", 10, 6,
                                                         "....7.....\n"
                                                         "....777...\n"
                                                         "..........\n"
                                                         "..........\n"},
                                           PlacementCase{"skewWidth11", 11, 0,
                                                         "....77.....\n"
                                                         ".....77....\n"
                                                         "...........\n"
                                                         "...........\n"},
                                           PlacementCase{"barWidth11", 11, 2,
                                                         ".....7.....\n"
                                                         ".....7.....\n"
                                                         ".....7.....\n"
                                                         ".....7.....\n"},
                                           PlacementCase{"squareWidth11", 11, 3,
                                                         "....77.....\n"
                                                         "....77.....\n"
                                                         "...........\n"
                                                         "...........\n"},
                                           PlacementCase{"skewWidth12", 12, 0,
                                                         ".....77.....\n"
                                                         "......77....\n"
                                                         "............\n"
                                                         "............\n"},
                                           PlacementCase{"barWidth12", 12, 2,
                                                         "......7.....\n"
                                                         "......7.....\n"
                                                         "......7.....\n"
                                                         "......7.....\n"},
                                           PlacementCase{"squareWidth12", 12, 3,
                                                         ".....77.....\n"
                                                         ".....77.....\n"
                                                         "............\n"
                                                         "............\n"},
                                           PlacementCase{"skewWidth13", 13, 0,
                                                         ".....77......\n"
                                                         "......77.....\n"
                                                         ".............\n"
                                                         ".............\n"},
                                           PlacementCase{"barWidth13", 13, 2,
                                                         "......7......\n"
                                                         "......7......\n"
                                                         "......7......\n"
                                                         "......7......\n"},
                                           PlacementCase{"squareWidth13", 13, 3,
                                                         ".....77......\n"
                                                         ".....77......\n"
                                                         ".............\n"
                                                         ".............\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlockedCase {
    const char* name;
    int shape;
    const char* before;
    const char* after;
};

void PrintTo(const BlockedCase& c, std::ostream* out) {
    *out << c.name;
}

class BlockedSpawn : public PlayfieldTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedSpawn, EndsTheGameAndKeepsTheCellsWrittenSoFar) {
    const BlockedCase& c = GetParam();
    setBoard(c.before);
    currentShape = c.shape;
    GameState state = GameState::NeedPiece;

    spawnPiece(state, 7);

    EXPECT_EQ(state, GameState::GameOver);
    EXPECT_EQ(boardText(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockedSpawn,
                         ::testing::Values(BlockedCase{"capStopsAtItsSecondCell", 4,
                                                       "..........\n"
                                                       "....8.....\n"
                                                       "..........\n"
                                                       "..........\n",
                                                       ".....7....\n"
                                                       "....8.....\n"
                                                       "..........\n"
                                                       "..........\n"},
                                           BlockedCase{"skewStopsAtItsFirstCell", 0,
                                                       "....8.....\n"
                                                       "..........\n"
                                                       "..........\n"
                                                       "..........\n",
                                                       "....8.....\n"
                                                       "..........\n"
                                                       "..........\n"
                                                       "..........\n"},
                                           BlockedCase{"barStopsAtItsLastCell", 2,
                                                       "..........\n"
                                                       "..........\n"
                                                       "..........\n"
                                                       "...88888..\n",
                                                       ".....7....\n"
                                                       ".....7....\n"
                                                       ".....7....\n"
                                                       "...88888..\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

using SpawnTurnBias = PlayfieldTest;

TEST_F(SpawnTurnBias, IsSetForShapesFiveAndSixOnlyAlsoWhenTheSpawnFails) {
    const bool expectedBias[] = {false, false, false, false, false, true, true};
    for (int shape = 0; shape < 7; ++shape) {
        SCOPED_TRACE(shape);
        currentShape = shape;
        GameState state = GameState::NeedPiece;

        setEmptyBoard(4, 10);
        turnBias = !expectedBias[shape];
        spawnPiece(state, 1);
        EXPECT_EQ(state, GameState::Falling);
        EXPECT_EQ(turnBias, expectedBias[shape]);

        setBoard(
            "8888888888\n"
            "8888888888\n"
            "8888888888\n"
            "8888888888\n");
        turnBias = !expectedBias[shape];
        spawnPiece(state, 1);
        EXPECT_EQ(state, GameState::GameOver);
        EXPECT_EQ(turnBias, expectedBias[shape]);
    }
}

}  // namespace
