#include <gtest/gtest.h>

#include <string>

#include "board_text.h"
#include "playfield/playfield.h"

namespace {

constexpr std::int32_t moveFall = 0;
constexpr std::int32_t moveLeft = -1;
constexpr std::int32_t moveRight = 1;
constexpr std::int32_t moveTurn = 2;

// One call of movePiece on a drawn board; the moving piece is serial 1 unless told.
struct MoveCase {
    const char* name = "";
    std::int32_t move = moveFall;
    bool lockWhenBlocked = false;
    bool dropStep = false;
    bool dropToBottom = false;
    bool turnBias = false;
    std::int32_t serial = 1;
    const char* before = "";
    const char* after = "";
    GameState stateBefore = GameState::Falling;
    GameState stateAfter = GameState::Falling;
    std::int32_t scoreAdded = 0;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

std::string caseName(const ::testing::TestParamInfo<MoveCase>& info) {
    return info.param.name;
}

class MovePiece : public PlayfieldTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovePiece, LeavesTheBoardStateAndScoreAsDrawn) {
    const MoveCase& c = GetParam();
    setBoard(c.before);
    turnBias = c.turnBias;
    GameState state = c.stateBefore;
    std::int32_t score = 1000;

    movePiece(c.move, &state, c.serial, &score, c.lockWhenBlocked, c.dropStep, c.dropToBottom);

    EXPECT_EQ(boardText(), c.after);
    EXPECT_EQ(state, c.stateAfter);
    EXPECT_EQ(score, 1000 + c.scoreAdded);
}

// The tick's fall: lockWhenBlocked set, never scored.
INSTANTIATE_TEST_SUITE_P(Fall, MovePiece,
                         ::testing::Values(MoveCase{.name = "lastRowBlocksAndLocks",
                                                    .lockWhenBlocked = true,
                                                    .before = "......\n"
                                                              "......\n"
                                                              "......\n"
                                                              "..1...\n"
                                                              ".111..\n",
                                                    .after = "......\n"
                                                             "......\n"
                                                             "......\n"
                                                             "..1...\n"
                                                             ".111..\n",
                                                    .stateAfter = GameState::NeedPiece},
                                           MoveCase{.name = "lastRowBlocksWithoutLocking",
                                                    .before = "......\n"
                                                              "......\n"
                                                              "......\n"
                                                              "..1...\n"
                                                              ".111..\n",
                                                    .after = "......\n"
                                                             "......\n"
                                                             "......\n"
                                                             "..1...\n"
                                                             ".111..\n"},
                                           MoveCase{.name = "otherPieceUnderTheLeftEnd",
                                                    .lockWhenBlocked = true,
                                                    .before = "......\n"
                                                              "..1...\n"
                                                              ".111..\n"
                                                              ".2....\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             "..1...\n"
                                                             ".111..\n"
                                                             ".2....\n"
                                                             "......\n",
                                                    .stateAfter = GameState::NeedPiece},
                                           MoveCase{.name = "otherPieceUnderTheRightEnd",
                                                    .lockWhenBlocked = true,
                                                    .before = "......\n"
                                                              "..1...\n"
                                                              ".111..\n"
                                                              "...2..\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             "..1...\n"
                                                             ".111..\n"
                                                             "...2..\n"
                                                             "......\n",
                                                    .stateAfter = GameState::NeedPiece},
                                           MoveCase{.name = "otherPieceUnderAnOverhangingCell",
                                                    .lockWhenBlocked = true,
                                                    .before = "......\n"
                                                              ".11...\n"
                                                              ".211..\n"
                                                              "......\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             ".11...\n"
                                                             ".211..\n"
                                                             "......\n"
                                                             "......\n",
                                                    .stateAfter = GameState::NeedPiece},
                                           MoveCase{.name = "otherPieceBesideDoesNotBlock",
                                                    .lockWhenBlocked = true,
                                                    .before = "......\n"
                                                              "..1...\n"
                                                              ".111..\n"
                                                              "2...2.\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             "......\n"
                                                             "..1...\n"
                                                             "21112.\n"
                                                             "......\n"},
                                           MoveCase{.name = "uprightBarFallsThroughItsOwnCells",
                                                    .lockWhenBlocked = true,
                                                    .before = "..1...\n"
                                                              "..1...\n"
                                                              "..1...\n"
                                                              "..1...\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             "..1...\n"
                                                             "..1...\n"
                                                             "..1...\n"
                                                             "..1...\n"}),
                         caseName);

// The "s" drop: 5 points for every row fallen, locked in the same call.
INSTANTIATE_TEST_SUITE_P(Drop, MovePiece,
                         ::testing::Values(MoveCase{.name = "capFromTheTopOfTenRows",
                                                    .lockWhenBlocked = true,
                                                    .dropStep = true,
                                                    .dropToBottom = true,
                                                    .before = ".....1....\n"
                                                              "....111...\n"
                                                              "..........\n"
                                                              "..........\n"
                                                              "..........\n"
                                                              "..........\n"
                                                              "..........\n"
                                                              "..........\n"
                                                              "..........\n"
                                                              "..........\n",
                                                    .after = "..........\n"
                                                             "..........\n"
                                                             "..........\n"
                                                             "..........\n"
                                                             "..........\n"
                                                             "..........\n"
                                                             "..........\n"
                                                             "..........\n"
                                                             ".....1....\n"
                                                             "....111...\n",
                                                    .stateAfter = GameState::NeedPiece,
                                                    .scoreAdded = 40},
                                           MoveCase{.name = "ontoAnotherPiece",
                                                    .lockWhenBlocked = true,
                                                    .dropStep = true,
                                                    .dropToBottom = true,
                                                    .before = ".11...\n"
                                                              ".11...\n"
                                                              "......\n"
                                                              "......\n"
                                                              "..2...\n"
                                                              "2222..\n",
                                                    .after = "......\n"
                                                             "......\n"
                                                             ".11...\n"
                                                             ".11...\n"
                                                             "..2...\n"
                                                             "2222..\n",
                                                    .stateAfter = GameState::NeedPiece,
                                                    .scoreAdded = 10},
                                           MoveCase{.name = "alreadyResting",
                                                    .lockWhenBlocked = true,
                                                    .dropStep = true,
                                                    .dropToBottom = true,
                                                    .before = "......\n"
                                                              "......\n"
                                                              ".11...\n"
                                                              ".11...\n",
                                                    .after = "......\n"
                                                             "......\n"
                                                             ".11...\n"
                                                             ".11...\n",
                                                    .stateAfter = GameState::NeedPiece}),
                         caseName);

// Each shift is followed by a locking fall unless a wall stopped it.
INSTANTIATE_TEST_SUITE_P(
    Shift, MovePiece,
    ::testing::Values(MoveCase{.name = "leftWallNeitherMovesNorFalls",
                               .move = moveLeft,
                               .before = "......\n"
                                         "1.....\n"
                                         "11....\n"
                                         "1.....\n"
                                         "......\n",
                               .after = "......\n"
                                        "1.....\n"
                                        "11....\n"
                                        "1.....\n"
                                        "......\n"},
                      MoveCase{.name = "rightWallNeitherMovesNorFalls",
                               .move = moveRight,
                               .before = "......\n"
                                         ".....1\n"
                                         "....11\n"
                                         ".....1\n"
                                         "......\n",
                               .after = "......\n"
                                        ".....1\n"
                                        "....11\n"
                                        ".....1\n"
                                        "......\n"},
                      MoveCase{.name = "rightNeighbourInAnEarlierColumnBeatsTheWall",
                               .move = moveRight,
                               .before = "......\n"
                                         "....12\n"
                                         "....11\n"
                                         "....1.\n"
                                         "......\n"
                                         "......\n",
                               .after = "......\n"
                                        ".....2\n"
                                        "....1.\n"
                                        "....11\n"
                                        "....1.\n"
                                        "......\n"},
                      MoveCase{.name = "blockedByAPieceStillFalls",
                               .move = moveLeft,
                               .before = "......\n"
                                         ".211..\n"
                                         "..11..\n"
                                         "......\n"
                                         "......\n",
                               .after = "......\n"
                                        ".2....\n"
                                        "..11..\n"
                                        "..11..\n"
                                        "......\n"},
                      MoveCase{.name = "blockedByAPieceOnTheFloorLocks",
                               .move = moveRight,
                               .before = "......\n"
                                         "......\n"
                                         "..112.\n"
                                         "..11..\n",
                               .after = "......\n"
                                        "......\n"
                                        "..112.\n"
                                        "..11..\n",
                               .stateAfter = GameState::NeedPiece},
                      MoveCase{.name = "freeShiftThenFall",
                               .move = moveLeft,
                               .before = "......\n"
                                         "..11..\n"
                                         "..11..\n"
                                         "......\n"
                                         "......\n",
                               .after = "......\n"
                                        "......\n"
                                        ".11...\n"
                                        ".11...\n"
                                        "......\n"},
                      MoveCase{.name = "freeShiftOnTheFloorLocks",
                               .move = moveRight,
                               .before = "......\n"
                                         "......\n"
                                         "..11..\n"
                                         "..11..\n",
                               .after = "......\n"
                                        "......\n"
                                        "...11.\n"
                                        "...11.\n",
                               .stateAfter = GameState::NeedPiece}),
    caseName);

// A completed turn is followed by a locking fall; the pictures include that fall.
INSTANTIATE_TEST_SUITE_P(Rotation, MovePiece,
                         ::testing::Values(MoveCase{.name = "capOneRowBelowItsSpawn",
                                                    .move = moveTurn,
                                                    .before = "..........\n"
                                                              ".....1....\n"
                                                              "....111...\n"
                                                              "..........\n"
                                                              "..........\n",
                                                    .after = "..........\n"
                                                             ".....1....\n"
                                                             ".....11...\n"
                                                             ".....1....\n"
                                                             "..........\n"},
                                           MoveCase{.name = "capSecondTurn",
                                                    .move = moveTurn,
                                                    .before = ".....1....\n"
                                                              ".....11...\n"
                                                              ".....1....\n"
                                                              "..........\n"
                                                              "..........\n",
                                                    .after = "..........\n"
                                                             "..........\n"
                                                             "....111...\n"
                                                             ".....1....\n"
                                                             "..........\n"},
                                           MoveCase{.name = "barLiesDownInRowOne",
                                                    .move = moveTurn,
                                                    .before = ".....1....\n"
                                                              ".....1....\n"
                                                              ".....1....\n"
                                                              ".....1....\n"
                                                              "..........\n",
                                                    .after = "..........\n"
                                                             "..........\n"
                                                             "...1111...\n"
                                                             "..........\n"
                                                             "..........\n"},
                                           MoveCase{.name = "barStandsInColumnFive",
                                                    .move = moveTurn,
                                                    .before = "..........\n"
                                                              "...1111...\n"
                                                              "..........\n"
                                                              "..........\n"
                                                              "..........\n",
                                                    .after = "..........\n"
                                                             ".....1....\n"
                                                             ".....1....\n"
                                                             ".....1....\n"
                                                             ".....1....\n"},
                                           MoveCase{.name = "squareOntoItself",
                                                    .move = moveTurn,
                                                    .before = "..........\n"
                                                              "....11....\n"
                                                              "....11....\n"
                                                              "..........\n",
                                                    .after = "..........\n"
                                                             "..........\n"
                                                             "....11....\n"
                                                             "....11....\n"},
                                           MoveCase{.name = "skewRefusedAtTheTop",
                                                    .move = moveTurn,
                                                    .before = "....11....\n"
                                                              ".....11...\n"
                                                              "..........\n"
                                                              "..........\n",
                                                    .after = "....11....\n"
                                                             ".....11...\n"
                                                             "..........\n"
                                                             "..........\n"},
                                           MoveCase{.name = "leftCapTurnsAtTheTop",
                                                    .move = moveTurn,
                                                    .turnBias = true,
                                                    .before = "....1.....\n"
                                                              "....111...\n"
                                                              "..........\n"
                                                              "..........\n"
                                                              "..........\n",
                                                    .after = "..........\n"
                                                             "....11....\n"
                                                             "....1.....\n"
                                                             "....1.....\n"
                                                             "..........\n"},
                                           MoveCase{.name = "outOfRangeBeforeTakenDoesNothing",
                                                    .move = moveTurn,
                                                    .before = ".........1\n"
                                                              "........21\n"
                                                              ".........1\n"
                                                              ".........1\n"
                                                              "..........\n",
                                                    .after = ".........1\n"
                                                             "........21\n"
                                                             ".........1\n"
                                                             ".........1\n"
                                                             "..........\n"},
                                           MoveCase{.name = "takenBeforeOutOfRangeLocksInPlace",
                                                    .move = moveTurn,
                                                    .before = "1.........\n"
                                                              "12........\n"
                                                              "1.........\n"
                                                              "1.........\n"
                                                              "..........\n",
                                                    .after = "1.........\n"
                                                             "12........\n"
                                                             "1.........\n"
                                                             "1.........\n"
                                                             "..........\n",
                                                    .stateAfter = GameState::NeedPiece}),
                         caseName);

constexpr const char* emptyBoard =
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n";

// Before the first spawn the loop may pass serial 0, which every empty cell matches.
INSTANTIATE_TEST_SUITE_P(SerialZero, MovePiece,
                         ::testing::Values(MoveCase{.name = "tickFall",
                                                    .lockWhenBlocked = true,
                                                    .serial = 0,
                                                    .before = emptyBoard,
                                                    .after = emptyBoard,
                                                    .stateAfter = GameState::NeedPiece},
                                           MoveCase{.name = "drop",
                                                    .lockWhenBlocked = true,
                                                    .dropStep = true,
                                                    .dropToBottom = true,
                                                    .serial = 0,
                                                    .before = emptyBoard,
                                                    .after = emptyBoard,
                                                    .stateAfter = GameState::NeedPiece},
                                           MoveCase{.name = "left",
                                                    .move = moveLeft,
                                                    .serial = 0,
                                                    .before = emptyBoard,
                                                    .after = emptyBoard},
                                           MoveCase{.name = "right",
                                                    .move = moveRight,
                                                    .serial = 0,
                                                    .before = emptyBoard,
                                                    .after = emptyBoard},
                                           MoveCase{.name = "turn",
                                                    .move = moveTurn,
                                                    .serial = 0,
                                                    .before = emptyBoard,
                                                    .after = emptyBoard}),
                         caseName);

// After a failed spawn the newest serial owns fewer than four cells while the game is over.
INSTANTIATE_TEST_SUITE_P(PartialPiece, MovePiece,
                         ::testing::Values(MoveCase{.name = "shiftMovesExactlyTheCellsFound",
                                                    .move = moveLeft,
                                                    .before = "..1...\n"
                                                              "..1...\n"
                                                              "..1...\n"
                                                              "..2...\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             ".1....\n"
                                                             ".1....\n"
                                                             ".12...\n"
                                                             "......\n",
                                                    .stateBefore = GameState::GameOver,
                                                    .stateAfter = GameState::GameOver},
                                           MoveCase{.name = "shiftOfASingleCell",
                                                    .move = moveRight,
                                                    .before = "...1..\n"
                                                              "..2...\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             "..2.1.\n"
                                                             "......\n",
                                                    .stateBefore = GameState::GameOver,
                                                    .stateAfter = GameState::GameOver},
                                           MoveCase{.name = "turnOfThreeCellsDoesNothing",
                                                    .move = moveTurn,
                                                    .before = "..1...\n"
                                                              "..1...\n"
                                                              "..1...\n"
                                                              "......\n"
                                                              "......\n",
                                                    .after = "..1...\n"
                                                             "..1...\n"
                                                             "..1...\n"
                                                             "......\n"
                                                             "......\n",
                                                    .stateBefore = GameState::GameOver,
                                                    .stateAfter = GameState::GameOver},
                                           MoveCase{.name = "dropOfThreeCellsLandsAndScores",
                                                    .lockWhenBlocked = true,
                                                    .dropStep = true,
                                                    .dropToBottom = true,
                                                    .before = "...1..\n"
                                                              "..11..\n"
                                                              "......\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             "......\n"
                                                             "...1..\n"
                                                             "..11..\n",
                                                    .stateBefore = GameState::GameOver,
                                                    .stateAfter = GameState::NeedPiece,
                                                    .scoreAdded = 10},
                                           MoveCase{.name = "dropWithoutCellsEndsAtOnce",
                                                    .lockWhenBlocked = true,
                                                    .dropStep = true,
                                                    .dropToBottom = true,
                                                    .before = "......\n"
                                                              "..2...\n"
                                                              "......\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             "..2...\n"
                                                             "......\n"
                                                             "......\n",
                                                    .stateBefore = GameState::GameOver,
                                                    .stateAfter = GameState::GameOver},
                                           MoveCase{.name = "shiftWithoutCellsChangesNothing",
                                                    .move = moveRight,
                                                    .before = "......\n"
                                                              "..2...\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             "..2...\n"
                                                             "......\n",
                                                    .stateBefore = GameState::GameOver,
                                                    .stateAfter = GameState::GameOver},
                                           MoveCase{.name = "turnWithoutCellsChangesNothing",
                                                    .move = moveTurn,
                                                    .before = "......\n"
                                                              "..2...\n"
                                                              "......\n",
                                                    .after = "......\n"
                                                             "..2...\n"
                                                             "......\n",
                                                    .stateBefore = GameState::GameOver,
                                                    .stateAfter = GameState::GameOver}),
                         caseName);

// The fall step of row clearing: no state and no score to touch, one row at most.
struct SettleCase {
    const char* name;
    const char* before;
    const char* after;
};

void PrintTo(const SettleCase& c, std::ostream* out) {
    *out << c.name;
}

class SettlingFall : public PlayfieldTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SettlingFall, MovesTheFragmentOneRowAtMost) {
    const SettleCase& c = GetParam();
    setBoard(c.before);

    movePiece(moveFall, nullptr, 1, nullptr, false, true, false);

    EXPECT_EQ(boardText(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettlingFall,
                         ::testing::Values(SettleCase{"fragmentOverEmptyRows",
                                                      ".11...\n"
                                                      "..1...\n"
                                                      "......\n"
                                                      "......\n"
                                                      "......\n",
                                                      "......\n"
                                                      ".11...\n"
                                                      "..1...\n"
                                                      "......\n"
                                                      "......\n"},
                                           SettleCase{"singleCell",
                                                      "......\n"
                                                      "...1..\n"
                                                      "......\n",
                                                      "......\n"
                                                      "......\n"
                                                      "...1..\n"},
                                           SettleCase{"onTheBottomRow",
                                                      "......\n"
                                                      "......\n"
                                                      ".11...\n",
                                                      "......\n"
                                                      "......\n"
                                                      ".11...\n"},
                                           SettleCase{"onAnotherPiece",
                                                      "......\n"
                                                      ".11...\n"
                                                      "..2...\n"
                                                      "......\n",
                                                      "......\n"
                                                      ".11...\n"
                                                      "..2...\n"
                                                      "......\n"},
                                           SettleCase{"noCellLeft",
                                                      "......\n"
                                                      "..2...\n"
                                                      "......\n",
                                                      "......\n"
                                                      "..2...\n"
                                                      "......\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

using FourTurns = PlayfieldTest;

// Each turn's follow-up fall moves the piece one row, so four turns in free space must
// leave every shape where four plain falls would have taken it.
TEST_F(FourTurns, BringEveryShapeBackToItsCells) {
    for (int shape = 0; shape < 7; ++shape) {
        SCOPED_TRACE(shape);
        currentShape = shape;
        GameState state = GameState::NeedPiece;
        std::int32_t score = 0;

        setEmptyBoard(16, 16);
        spawnPiece(state, 1);
        for (int fall = 0; fall < 8; ++fall) {
            movePiece(moveFall, &state, 1, &score, true, false, false);
        }
        const std::string afterEightFalls = boardText();

        setEmptyBoard(16, 16);
        spawnPiece(state, 1);
        for (int fall = 0; fall < 4; ++fall) {
            movePiece(moveFall, &state, 1, &score, true, false, false);
        }
        for (int turn = 0; turn < 4; ++turn) {
            movePiece(moveTurn, &state, 1, &score, false, false, false);
        }

        EXPECT_EQ(boardText(), afterEightFalls);
        EXPECT_EQ(state, GameState::Falling);
    }
}

}  // namespace
