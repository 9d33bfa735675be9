/*
 * Checks movePiece against drawn boards: a table of cases for each kind of move, run through a
 * shared parameterised test that sets the board, makes one call and compares board, state and
 * score. A second, smaller test covers the call with null state and score that row clearing uses.
 * The last test plays longer sequences for the seven shapes and compares turning with plain
 * falling. The board, turnBias and currentShape are globals, so they must be set before the call
 * that reads them.
 */
#include <gtest/gtest.h>

#include <string>

#include "playfield/playfield.h"
#include "playfield_fixture.h"

namespace {

using namedCases::PrintTo;

// One call of movePiece on a drawn board, before and after side by side; the moving
// piece is serial 1 unless told.
struct MoveCase {
    const char* name = "";
    std::int32_t move = pieceMove::fall;
    // Asks a blocked fall to lock the piece, which shows as NeedPiece. The shift and turn cases
    // leave it false and can still end locked, because those moves bring a locking fall of their
    // own.
    bool lockWhenBlocked = false;
    // Set without dropToBottom, the fall still takes one row at most; with both, the piece goes
    // all the way down in one call.
    bool dropStep = false;
    bool dropToBottom = false;
    // Copied into the global of the same name before the call, since movePiece has no parameter
    // for it.
    bool turnBias = false;
    std::int32_t serial = 1;
    const char* boards = "";
    GameState stateBefore = GameState::Falling;
    // The default stands for a piece still in play, so a case names a state only where the move
    // locks the piece or the game is already over.
    GameState stateAfter = GameState::Falling;
    std::int32_t scoreAdded = 0;
};

class MovePiece : public PlayfieldTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovePiece, LeavesTheBoardStateAndScoreAsDrawn) {
    const MoveCase& c = GetParam();
    const auto [before, after] = beforeAndAfter(c.boards);
    setBoard(before);
    turnBias = c.turnBias;
    GameState state = c.stateBefore;
    // Starts away from zero, so a move that overwrote the score instead of adding to it would be
    // noticed.
    std::int32_t score = 1000;

    movePiece(c.move, &state, c.serial, &score, c.lockWhenBlocked, c.dropStep, c.dropToBottom);

    EXPECT_EQ(boardText(), after);
    EXPECT_EQ(state, c.stateAfter);
    EXPECT_EQ(score, 1000 + c.scoreAdded);
}

// The tick's fall: lockWhenBlocked set, never scored.
const MoveCase fallCases[] = {
    {.name = "lastRowBlocksAndLocks",
     .lockWhenBlocked = true,
     .boards = "......   ......\n"
               "......   ......\n"
               "......   ......\n"
               "..1...   ..1...\n"
               ".111..   .111..\n",
     .stateAfter = GameState::NeedPiece},
    {.name = "lastRowBlocksWithoutLocking",
     .boards = "......   ......\n"
               "......   ......\n"
               "......   ......\n"
               "..1...   ..1...\n"
               ".111..   .111..\n"},
    {.name = "otherPieceUnderTheLeftEnd",
     .lockWhenBlocked = true,
     .boards = "......   ......\n"
               "..1...   ..1...\n"
               ".111..   .111..\n"
               ".2....   .2....\n"
               "......   ......\n",
     .stateAfter = GameState::NeedPiece},
    {.name = "otherPieceUnderTheRightEnd",
     .lockWhenBlocked = true,
     .boards = "......   ......\n"
               "..1...   ..1...\n"
               ".111..   .111..\n"
               "...2..   ...2..\n"
               "......   ......\n",
     .stateAfter = GameState::NeedPiece},
    {.name = "otherPieceUnderAnOverhangingCell",
     .lockWhenBlocked = true,
     .boards = "......   ......\n"
               ".11...   .11...\n"
               ".211..   .211..\n"
               "......   ......\n"
               "......   ......\n",
     .stateAfter = GameState::NeedPiece},
    {.name = "otherPieceBesideDoesNotBlock",
     .lockWhenBlocked = true,
     .boards = "......   ......\n"
               "..1...   ......\n"
               ".111..   ..1...\n"
               "2...2.   21112.\n"
               "......   ......\n"},
    {.name = "uprightBarFallsThroughItsOwnCells",
     .lockWhenBlocked = true,
     .boards = "..1...   ......\n"
               "..1...   ..1...\n"
               "..1...   ..1...\n"
               "..1...   ..1...\n"
               "......   ..1...\n"},
};

// The first two cases differ only in lockWhenBlocked: the board is the same, and only the state
// tells them apart. In otherPieceUnderAnOverhangingCell the piece's lowest cells, in columns 2 and
// 3, have free cells below, but its upper cell in column 1 rests on the 2. A check of the lowest
// row alone would let it fall. The upright bar shows the opposite risk: a cell of the same serial
// underneath must not count as an obstacle.
INSTANTIATE_TEST_SUITE_P(Fall, MovePiece, testing::ValuesIn(fallCases), namedCases::byName);

// The "s" drop: 5 points for every row fallen, locked in the same call.
const MoveCase dropCases[] = {
    {.name = "capFromTheTopOfTenRows",
     .lockWhenBlocked = true,
     .dropStep = true,
     .dropToBottom = true,
     .boards = ".....1....   ..........\n"
               "....111...   ..........\n"
               "..........   ..........\n"
               "..........   ..........\n"
               "..........   ..........\n"
               "..........   ..........\n"
               "..........   ..........\n"
               "..........   ..........\n"
               "..........   .....1....\n"
               "..........   ....111...\n",
     .stateAfter = GameState::NeedPiece,
     .scoreAdded = 40},
    {.name = "ontoAnotherPiece",
     .lockWhenBlocked = true,
     .dropStep = true,
     .dropToBottom = true,
     .boards = ".11...   ......\n"
               ".11...   ......\n"
               "......   .11...\n"
               "......   .11...\n"
               "..2...   ..2...\n"
               "2222..   2222..\n",
     .stateAfter = GameState::NeedPiece,
     .scoreAdded = 10},
    {.name = "alreadyResting",
     .lockWhenBlocked = true,
     .dropStep = true,
     .dropToBottom = true,
     .boards = "......   ......\n"
               "......   ......\n"
               ".11...   .11...\n"
               ".11...   .11...\n",
     .stateAfter = GameState::NeedPiece},
};

// The cap goes from rows 0 and 1 to rows 8 and 9, eight rows at 5 points, hence 40; the square
// falls two rows for 10. A piece already resting falls no row, so it adds nothing but is still
// locked.
INSTANTIATE_TEST_SUITE_P(Drop, MovePiece, testing::ValuesIn(dropCases), namedCases::byName);

// Each shift is followed by a locking fall unless a wall stopped it.
const MoveCase shiftCases[] = {
    {.name = "leftWallNeitherMovesNorFalls",
     .move = pieceMove::shiftLeft,
     .boards = "......   ......\n"
               "1.....   1.....\n"
               "11....   11....\n"
               "1.....   1.....\n"
               "......   ......\n"},
    {.name = "rightWallNeitherMovesNorFalls",
     .move = pieceMove::shiftRight,
     .boards = "......   ......\n"
               ".....1   .....1\n"
               "....11   ....11\n"
               ".....1   .....1\n"
               "......   ......\n"},
    {.name = "rightNeighbourInAnEarlierColumnBeatsTheWall",
     .move = pieceMove::shiftRight,
     .boards = "......   ......\n"
               "....12   .....2\n"
               "....11   ....1.\n"
               "....1.   ....11\n"
               "......   ....1.\n"
               "......   ......\n"},
    {.name = "blockedByAPieceStillFalls",
     .move = pieceMove::shiftLeft,
     .boards = "......   ......\n"
               ".211..   .2....\n"
               "..11..   ..11..\n"
               "......   ..11..\n"
               "......   ......\n"},
    {.name = "blockedByAPieceOnTheFloorLocks",
     .move = pieceMove::shiftRight,
     .boards = "......   ......\n"
               "......   ......\n"
               "..112.   ..112.\n"
               "..11..   ..11..\n",
     .stateAfter = GameState::NeedPiece},
    {.name = "freeShiftThenFall",
     .move = pieceMove::shiftLeft,
     .boards = "......   ......\n"
               "..11..   ......\n"
               "..11..   .11...\n"
               "......   .11...\n"
               "......   ......\n"},
    {.name = "freeShiftOnTheFloorLocks",
     .move = pieceMove::shiftRight,
     .boards = "......   ......\n"
               "......   ......\n"
               "..11..   ...11.\n"
               "..11..   ...11.\n",
     .stateAfter = GameState::NeedPiece},
};

// A wall ends the call without a fall, while a neighbouring piece only cancels the sideways step.
// rightNeighbourInAnEarlierColumnBeatsTheWall meets both: the cell in column 4 has the 2 on its
// right, and the cell in column 5 stands at the wall. The expected board has the piece one row
// lower, so the neighbour in the earlier column must be the one that decides. Changing the order
// in which cells are checked would change this result. A free shift moves the piece sideways and
// down in the same call: the square goes from rows 1 and 2 to rows 2 and 3.
INSTANTIATE_TEST_SUITE_P(Shift, MovePiece, testing::ValuesIn(shiftCases), namedCases::byName);

// A completed turn is followed by a locking fall; the pictures include that fall.
const MoveCase rotationCases[] = {
    {.name = "capOneRowBelowItsSpawn",
     .move = pieceMove::turn,
     .boards = "..........   ..........\n"
               ".....1....   .....1....\n"
               "....111...   .....11...\n"
               "..........   .....1....\n"
               "..........   ..........\n"},
    {.name = "capSecondTurn",
     .move = pieceMove::turn,
     .boards = ".....1....   ..........\n"
               ".....11...   ..........\n"
               ".....1....   ....111...\n"
               "..........   .....1....\n"
               "..........   ..........\n"},
    {.name = "barLiesDownInRowOne",
     .move = pieceMove::turn,
     .boards = ".....1....   ..........\n"
               ".....1....   ..........\n"
               ".....1....   ...1111...\n"
               ".....1....   ..........\n"
               "..........   ..........\n"},
    {.name = "barStandsInColumnFive",
     .move = pieceMove::turn,
     .boards = "..........   ..........\n"
               "...1111...   .....1....\n"
               "..........   .....1....\n"
               "..........   .....1....\n"
               "..........   .....1....\n"},
    {.name = "squareOntoItself",
     .move = pieceMove::turn,
     .boards = "..........   ..........\n"
               "....11....   ..........\n"
               "....11....   ....11....\n"
               "..........   ....11....\n"},
    {.name = "skewRefusedAtTheTop",
     .move = pieceMove::turn,
     .boards = "....11....   ....11....\n"
               ".....11...   .....11...\n"
               "..........   ..........\n"
               "..........   ..........\n"},
    {.name = "leftCapTurnsAtTheTop",
     .move = pieceMove::turn,
     .turnBias = true,
     .boards = "....1.....   ..........\n"
               "....111...   ....11....\n"
               "..........   ....1.....\n"
               "..........   ....1.....\n"
               "..........   ..........\n"},
    {.name = "outOfRangeBeforeTakenDoesNothing",
     .move = pieceMove::turn,
     .boards = ".........1   .........1\n"
               "........21   ........21\n"
               ".........1   .........1\n"
               ".........1   .........1\n"
               "..........   ..........\n"},
    {.name = "takenBeforeOutOfRangeLocksInPlace",
     .move = pieceMove::turn,
     .boards = "1.........   1.........\n"
               "12........   12........\n"
               "1.........   1.........\n"
               "1.........   1.........\n"
               "..........   ..........\n",
     .stateAfter = GameState::NeedPiece},
};

// To read a picture, take the fall away: the bar standing in column 5, rows 0 to 3, turns into
// columns 3 to 6 of row 1 and is drawn in row 2. By the same turn a bar in column 9 would cover
// columns 7 to 10, both off the board and on the 2 in column 8; leaving the board is met first, so
// nothing happens. A bar in column 0 would cover columns -2 to 1 and meets the 2 in column 1
// first, so it locks where it is, although the row below is free. The order of these checks is
// part of the expected behaviour.
INSTANTIATE_TEST_SUITE_P(Rotation, MovePiece, testing::ValuesIn(rotationCases), namedCases::byName);

// Ten rows of ten empty cells, the same before and after: with serial 0 a move may change the
// state, but not the board.
constexpr const char* emptyBoards =
    "..........   ..........\n"
    "..........   ..........\n"
    "..........   ..........\n"
    "..........   ..........\n"
    "..........   ..........\n"
    "..........   ..........\n"
    "..........   ..........\n"
    "..........   ..........\n"
    "..........   ..........\n"
    "..........   ..........\n";

// Before the first spawn the loop may pass serial 0, which every empty cell matches.
const MoveCase serialZeroCases[] = {
    {.name = "tickFall",
     .lockWhenBlocked = true,
     .serial = 0,
     .boards = emptyBoards,
     .stateAfter = GameState::NeedPiece},
    {.name = "drop",
     .lockWhenBlocked = true,
     .dropStep = true,
     .dropToBottom = true,
     .serial = 0,
     .boards = emptyBoards,
     .stateAfter = GameState::NeedPiece},
    {.name = "left", .move = pieceMove::shiftLeft, .serial = 0, .boards = emptyBoards},
    {.name = "right", .move = pieceMove::shiftRight, .serial = 0, .boards = emptyBoards},
    {.name = "turn", .move = pieceMove::turn, .serial = 0, .boards = emptyBoards},
};

// The empty cells of the bottom row count as cells of the piece, so a fall is blocked at once and
// locks, and a drop scores nothing. The empty cells at the side walls stop a shift in the same
// way, before any fall, so the state stays Falling.
INSTANTIATE_TEST_SUITE_P(SerialZero, MovePiece, testing::ValuesIn(serialZeroCases),
                         namedCases::byName);

// After a failed spawn the newest serial owns fewer than four cells while the game is over.
const MoveCase partialPieceCases[] = {
    {.name = "shiftMovesExactlyTheCellsFound",
     .move = pieceMove::shiftLeft,
     .boards = "..1...   ......\n"
               "..1...   .1....\n"
               "..1...   .1....\n"
               "..2...   .12...\n"
               "......   ......\n",
     .stateBefore = GameState::GameOver,
     .stateAfter = GameState::GameOver},
    {.name = "shiftOfASingleCell",
     .move = pieceMove::shiftRight,
     .boards = "...1..   ......\n"
               "..2...   ..2.1.\n"
               "......   ......\n",
     .stateBefore = GameState::GameOver,
     .stateAfter = GameState::GameOver},
    {.name = "turnOfThreeCellsDoesNothing",
     .move = pieceMove::turn,
     .boards = "..1...   ..1...\n"
               "..1...   ..1...\n"
               "..1...   ..1...\n"
               "......   ......\n"
               "......   ......\n",
     .stateBefore = GameState::GameOver,
     .stateAfter = GameState::GameOver},
    {.name = "dropOfThreeCellsLandsAndScores",
     .lockWhenBlocked = true,
     .dropStep = true,
     .dropToBottom = true,
     .boards = "...1..   ......\n"
               "..11..   ......\n"
               "......   ...1..\n"
               "......   ..11..\n",
     .stateBefore = GameState::GameOver,
     .stateAfter = GameState::NeedPiece,
     .scoreAdded = 10},
    {.name = "dropWithoutCellsEndsAtOnce",
     .lockWhenBlocked = true,
     .dropStep = true,
     .dropToBottom = true,
     .boards = "......   ......\n"
               "..2...   ..2...\n"
               "......   ......\n"
               "......   ......\n",
     .stateBefore = GameState::GameOver,
     .stateAfter = GameState::GameOver},
    {.name = "shiftWithoutCellsChangesNothing",
     .move = pieceMove::shiftRight,
     .boards = "......   ......\n"
               "..2...   ..2...\n"
               "......   ......\n",
     .stateBefore = GameState::GameOver,
     .stateAfter = GameState::GameOver},
    {.name = "turnWithoutCellsChangesNothing",
     .move = pieceMove::turn,
     .boards = "......   ......\n"
               "..2...   ..2...\n"
               "......   ......\n",
     .stateBefore = GameState::GameOver,
     .stateAfter = GameState::GameOver},
};

// Moves must not rely on finding four cells. In the first case three cells leave column 2 for
// column 1 and then fall one row, since the 2 that was under them no longer is. A shift or a turn
// leaves GameOver alone here, but the drop of three cells lands two rows lower, adds 10 and sets
// NeedPiece even though the game was over. With no cells at all the drop has to stop by itself and
// leave the state as it was.
INSTANTIATE_TEST_SUITE_P(PartialPiece, MovePiece, testing::ValuesIn(partialPieceCases),
                         namedCases::byName);

// The fall step of row clearing: no state and no score to touch, one row at most.
struct SettleCase {
    const char* name;
    const char* boards;  // before and after, side by side
};

class SettlingFall : public PlayfieldTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SettlingFall, MovesTheFragmentOneRowAtMost) {
    const auto [before, after] = beforeAndAfter(GetParam().boards);
    setBoard(before);

    // Both pointers are null, so movePiece must not write through either, even with dropStep set.
    // dropToBottom stays false, which is what holds the fragment to a single row.
    movePiece(pieceMove::fall, nullptr, 1, nullptr, /*lockWhenBlocked=*/false, /*dropStep=*/true,
              /*dropToBottom=*/false);

    EXPECT_EQ(boardText(), after);
}

const SettleCase settleCases[] = {
    {"fragmentOverEmptyRows",
     ".11...   ......\n"
     "..1...   .11...\n"
     "......   ..1...\n"
     "......   ......\n"
     "......   ......\n"},
    {"singleCell",
     "......   ......\n"
     "...1..   ......\n"
     "......   ...1..\n"},
    {"onTheBottomRow",
     "......   ......\n"
     "......   ......\n"
     ".11...   .11...\n"},
    {"onAnotherPiece",
     "......   ......\n"
     ".11...   .11...\n"
     "..2...   ..2...\n"
     "......   ......\n"},
    {"noCellLeft",
     "......   ......\n"
     "..2...   ..2...\n"
     "......   ......\n"},
};

// fragmentOverEmptyRows goes from rows 0 and 1 to rows 1 and 2 and stops there with two free rows
// still below it. A serial with no cell left is accepted and changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, SettlingFall, testing::ValuesIn(settleCases), namedCases::byName);

using FourTurns = PlayfieldTest;

// Each turn's follow-up fall moves the piece one row, so four turns in free space must
// leave every shape where four plain falls would have taken it.
TEST_F(FourTurns, BringEveryShapeBackToItsCells) {
    for (int shape = 0; shape < 7; ++shape) {
        SCOPED_TRACE(shape);
        // spawnPiece takes no shape as an argument, so the global has to be set before both
        // spawns.
        currentShape = shape;
        GameState state = GameState::NeedPiece;
        std::int32_t score = 0;

        setEmptyBoard(16, 16);
        spawnPiece(state, 1);
        // Eight falls match the second run's four falls and the one fall that follows each of its
        // four turns. Sixteen rows leave room for them, so the floor does not interfere.
        for (int fall = 0; fall < 8; ++fall) {
            movePiece(pieceMove::fall, &state, 1, &score, /*lockWhenBlocked=*/true,
                      /*dropStep=*/false, /*dropToBottom=*/false);
        }
        const std::string afterEightFalls = boardText();

        setEmptyBoard(16, 16);
        spawnPiece(state, 1);
        // These falls come first to give the turns room above the piece; at the top a turn can be
        // refused, as skewRefusedAtTheTop shows, and then its fall would be missing too.
        for (int fall = 0; fall < 4; ++fall) {
            movePiece(pieceMove::fall, &state, 1, &score, /*lockWhenBlocked=*/true,
                      /*dropStep=*/false, /*dropToBottom=*/false);
        }
        for (int turn = 0; turn < 4; ++turn) {
            movePiece(pieceMove::turn, &state, 1, &score, /*lockWhenBlocked=*/false,
                      /*dropStep=*/false, /*dropToBottom=*/false);
        }

        EXPECT_EQ(boardText(), afterEightFalls);
        // A turn or fall that had been blocked and locked the piece would have left NeedPiece.
        EXPECT_EQ(state, GameState::Falling);
    }
}

}  // namespace
