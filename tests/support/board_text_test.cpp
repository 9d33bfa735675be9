// The board drawings every room's tests are written in.

#include "board_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fresh_process.h"
#include "playfield/board.h"

namespace {

// Tests that write the board share this fixture; the side-by-side tests below touch no globals and
// do without it.
class BoardText : public ::testing::Test {
  protected:
    void SetUp() override { startFreshProcess(); }
};

TEST_F(BoardText, GivesBackTheBoardAsDrawnWithEverySymbol) {
    // Uses both ends of each symbol range, '1' and '9', 'a' and 'z', where a slip by one in the
    // conversion would show.
    constexpr char drawing[] =
        ".1..9.\n"
        "a....z\n";
    setBoard(drawing);

    EXPECT_EQ(boardRows, 2);
    EXPECT_EQ(boardCols, 6);
    EXPECT_EQ(board[0][1], 1);
    EXPECT_EQ(board[0][4], 9);
    EXPECT_EQ(board[1][0], 10);
    EXPECT_EQ(board[1][5], 35);
    EXPECT_EQ(boardText(), drawing);
}

TEST_F(BoardText, ShowsAValueWithoutASymbolAsAQuestionMark) {
    setEmptyBoard(1, 3);
    // 36 is one past the serial of 'z', and -1 lies below the range; 0 still shows as an empty
    // cell.
    board[0] = {-1, 36, 0};
    EXPECT_EQ(boardText(), "??.\n");
}

TEST_F(BoardText, RefusesADrawingItCannotRead) {
    // First a symbol that stands for no value, then a second row one cell short.
    EXPECT_THROW(setBoard("..?.\n"), std::invalid_argument);
    EXPECT_THROW(setBoard("....\n...\n"), std::invalid_argument);
}

TEST(DrawingsSideBySide, GivesEachDrawingFromLeftToRight) {
    // Drawings of different widths and uneven gaps show that only the spaces separate them.
    const std::vector<std::string> drawings = drawingsSideBySide(
        "..1.   ....  #\n"
        ".111 ..1.    .\n");
    EXPECT_EQ(drawings, (std::vector<std::string>{"..1.\n.111\n", "....\n..1.\n", "#\n.\n"}));
}

TEST(DrawingsSideBySide, RefusesALineWithADrawingMissing) {
    EXPECT_THROW(drawingsSideBySide("..1.   ....\n.111\n"), std::invalid_argument);
    // Three drawings on a line are fine for drawingsSideBySide; it is beforeAndAfter that insists
    // on two.
    EXPECT_THROW(beforeAndAfter("..1.   ....   ....\n"), std::invalid_argument);
}

TEST(DrawingsSideBySide, SplitsBeforeFromAfter) {
    const auto [before, after] = beforeAndAfter(
        "..1.   ....\n"
        ".111   ..1.\n");
    EXPECT_EQ(before, "..1.\n.111\n");
    EXPECT_EQ(after, "....\n..1.\n");
}

}  // namespace
