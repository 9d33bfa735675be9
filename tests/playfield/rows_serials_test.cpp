// clearFullRows finds the serials of the full rows without searching its list; what it
// settles must not depend on how far apart the serials' values lie.

#include <gtest/gtest.h>

#include <cstdint>

#include "playfield/playfield.h"
#include "playfield_fixture.h"

namespace {

// Serials far enough apart that no table of one mark per value is made for them.
constexpr std::int32_t spread = 200'000'000;

Board spreadApart(Board spreadBoard) {
    for (auto& row : spreadBoard) {
        for (std::int32_t& cell : row) {
            cell *= spread;
        }
    }
    return spreadBoard;
}

class ClearFullRowsSerials : public PlayfieldTest {};

TEST_F(ClearFullRowsSerials, SettleTheSameFragmentsHoweverFarApartTheyLie) {
    setBoard(
        "..........\n"
        "77...99...\n"
        "7733339955\n"
        "..........\n"
        "1122334455\n");
    const Board start = board;
    std::int32_t lines = 0;
    std::int32_t score = 0;
    clearFullRows(lines, score);
    const Board settledClose = board;

    board = spreadApart(start);
    std::int32_t spreadLines = 0;
    std::int32_t spreadScore = 0;
    clearFullRows(spreadLines, spreadScore);

    EXPECT_EQ(board, spreadApart(settledClose));
    EXPECT_EQ(spreadLines, lines);
    EXPECT_EQ(spreadScore, score);
    // The fragment of 7 settles one row; 9, met last, stays where the collapse put it.
    EXPECT_EQ(lines, 2);
    board = settledClose;
    EXPECT_EQ(boardText(),
              "..........\n"
              "..........\n"
              "..........\n"
              ".....99...\n"
              "77........\n");
}

}  // namespace
