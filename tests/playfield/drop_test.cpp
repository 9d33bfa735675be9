// A drop to the bottom moves the piece once, by as many rows as the fall repeated a row at
// a time would take it: both must end alike, on boards no table of cases could list.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "playfield/playfield.h"
#include "playfield_fixture.h"

namespace {

constexpr std::int32_t piece = 1;

// The board as drawn by boardText, which every value here (1 to 9) has a symbol in.
struct Outcome {
    std::string board;
    GameState state;
    std::int32_t score;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << "state ";
    PrintTo(outcome.state, out);
    *out << ", score " << outcome.score << ", board:\n" << outcome.board;
}

// The fall repeated with the same flags until it changes nothing: blocked, or no cells.
Outcome fallRowByRow(bool lockWhenBlocked) {
    GameState state = GameState::Falling;
    std::int32_t score = 0;
    for (;;) {
        const Board before = board;
        movePiece(pieceMove::fall, &state, piece, &score, lockWhenBlocked, /*dropStep=*/true,
                  /*dropToBottom=*/false);
        if (board == before) {
            return {boardText(), state, score};
        }
    }
}

Outcome dropToTheBottom(bool lockWhenBlocked) {
    GameState state = GameState::Falling;
    std::int32_t score = 0;
    movePiece(pieceMove::fall, &state, piece, &score, lockWhenBlocked, /*dropStep=*/true,
              /*dropToBottom=*/true);
    return {boardText(), state, score};
}

// Other pieces scattered at random, and the piece: one to four cells anywhere in a box of
// four by four, as whole pieces and the fragments row clearing leaves are.
void scatterBoard(std::mt19937& random) {
    setEmptyBoard(std::uniform_int_distribution(4, 24)(random),
                  std::uniform_int_distribution(4, 16)(random));
    std::bernoulli_distribution taken(std::uniform_real_distribution(0.0, 0.4)(random));
    std::uniform_int_distribution<std::int32_t> otherSerial(2, 9);
    for (auto& row : board) {
        for (std::int32_t& cell : row) {
            cell = taken(random) ? otherSerial(random) : 0;
        }
    }
    const int top = std::uniform_int_distribution(0, boardRows - 4)(random);
    const int left = std::uniform_int_distribution(0, boardCols - 4)(random);
    const int cells = std::uniform_int_distribution(1, 4)(random);
    std::uniform_int_distribution offset(0, 3);
    for (int placed = 0; placed < cells; ++placed) {
        board[top + offset(random)][left + offset(random)] = piece;
    }
}

class DropToTheBottom : public PlayfieldTest {};

TEST_F(DropToTheBottom, EndsAsTheFallRepeatedARowAtATime) {
    std::mt19937 random(14);
    for (int trial = 0; trial < 2000; ++trial) {
        scatterBoard(random);
        const bool lockWhenBlocked = trial % 2 == 0;
        const Board start = board;
        const Outcome expected = fallRowByRow(lockWhenBlocked);
        board = start;
        const Outcome dropped = dropToTheBottom(lockWhenBlocked);
        board = start;
        ASSERT_EQ(dropped, expected) << "trial " << trial << ", board before:\n" << boardText();
    }
}

}  // namespace
