// The rules on the largest board, each against the memset of the largest picture measured
// in the same run (floor.cpp): the drop from row 0 to the floor, and clearFullRows of four
// rows under a full board. Targets: each within half that memset.

#include <benchmark/benchmark.h>

#include "display/frame.h"
#include "playfield/playfield.h"
#include "test_platform.h"

// clearFullRows draws two frames, which frame_bench measures on the worst boards; here the
// rules are measured alone. This stand-in takes the place of the display's drawFrame, which
// the linker then leaves out of this program.
namespace {
int framesDrawn = 0;
}  // namespace

void drawFrame(std::int32_t, std::int32_t, std::int32_t, bool) {
    ++framesDrawn;
}

namespace {

constexpr std::int32_t boardSide = 300;
constexpr std::int32_t fullRowCount = 4;

void sizeLargestBoard() {
    boardRows = boardSide;
    boardCols = boardSide;
    board.clear();
    sizeBoard();
}

// The cap spawned in row 0 of an empty board, dropped to the floor.
void BM_DropFromTopToFloor(benchmark::State& run) {
    testPlatform::reset();
    sizeLargestBoard();
    currentShape = 4;
    const std::int32_t expectedScore = 5 * (boardSide - 2);
    for (auto _ : run) {
        run.PauseTiming();
        sizeLargestBoard();
        GameState state = GameState::NeedPiece;
        spawnPiece(state, 1);
        std::int32_t score = 0;
        run.ResumeTiming();

        movePiece(0, &state, 1, &score, true, true, true);

        if (score != expectedScore || state != GameState::NeedPiece) {
            run.SkipWithError("the drop did not reach the floor");
            break;
        }
    }
}
BENCHMARK(BM_DropFromTopToFloor)->Unit(benchmark::kMillisecond);

// Upright bars of four cells, each its own piece, in every column; the last column stays
// empty above the bottom rows, so only those are full.
Board boardFullOfPieces() {
    sizeLargestBoard();
    std::int32_t serial = 0;
    for (std::int32_t top = 0; top < boardSide; top += 4) {
        const bool fullRows = top >= boardSide - fullRowCount;
        const std::int32_t cols = fullRows ? boardSide : boardSide - 1;
        for (std::int32_t col = 0; col < cols; ++col) {
            ++serial;
            for (std::int32_t row = top; row < top + 4; ++row) {
                board[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = serial;
            }
        }
    }
    return board;
}

// The rules alone: the frames are the stand-in's, and the test platform's 300 ms pause
// is virtual.
void BM_ClearFourRowsUnderAFullBoard(benchmark::State& run) {
    testPlatform::reset();
    const Board fullBoard = boardFullOfPieces();
    for (auto _ : run) {
        run.PauseTiming();
        board = fullBoard;
        std::int32_t lines = 0;
        std::int32_t score = 0;
        framesDrawn = 0;
        run.ResumeTiming();

        clearFullRows(lines, score);

        if (lines != fullRowCount || score != 800 || framesDrawn != 2) {
            run.SkipWithError("the four bottom rows were not cleared");
            break;
        }
    }
}
BENCHMARK(BM_ClearFourRowsUnderAFullBoard)->Unit(benchmark::kMillisecond);

}  // namespace
