// The end of a game with any count of pieces and rows. This program links the fake
// rules below in place of the real spawn, move and row rules (the archive's members are
// then never pulled in), so a game can be made to end after exactly as many pieces and
// rows as a case asks; the frames are still drawn by the real drawFrame.

#include <algorithm>
#include <cstdint>
#include <string>

#include "game_fixture.h"
#include "picture/picture.h"
#include "playfield/playfield.h"

namespace {

struct FakeRules {
    std::int32_t piecesThatFit = 0;
    std::int32_t rowsToClear = 0;
    bool piecesLeaveCells = true;
};

FakeRules rules;

}  // namespace

void spawnPiece(GameState& state, std::int32_t serial) {
    if (serial > rules.piecesThatFit) {
        state = GameState::GameOver;
        return;
    }
    if (rules.piecesLeaveCells) {
        board[0][0] = serial;
    }
    state = GameState::Falling;
}

// Every piece locks at its first tick.
void movePiece(std::int32_t move, GameState* state, std::int32_t, std::int32_t*,
               bool lockWhenBlocked, bool, bool) {
    if (move == 0 && lockWhenBlocked) {
        *state = GameState::NeedPiece;
    }
}

// One row for each of the first pieces, until the case's count is reached.
void clearFullRows(std::int32_t& lines, std::int32_t&) {
    if (lines < rules.rowsToClear) {
        ++lines;
    }
}

namespace gameTest {
namespace {

using Summary = GameTest;

struct SummaryCase {
    const char* what;
    FakeRules rules;
    std::u16string line;
    Color textColor;
};

TEST_F(Summary, LineIsWrittenAtTheTopLeftInTheLastFramesTextColour) {
    const SummaryCase cases[] = {
        {"57 pieces and 12 rows, the last frame drew cells",
         {57, 12, true},
         gameText::summaryLine(57, 12),
         0xFFFFFF},
        {"57 pieces and 12 rows on an empty board",
         {57, 12, false},
         gameText::summaryLine(57, 12),
         0x555555},
        {"not even the first piece fits", {0, 0, true}, gameText::summaryLine(0, 0), 0x555555},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        startFreshProcess();
        rules = c.rules;
        typeBoardSize(10, 10);
        testPlatform::scriptKeys(1000 * second, {esc});
        EXPECT_EQ(runGame(), 0);

        const auto& log = testPlatform::drawLog();
        ASSERT_EQ(testPlatform::callsNamed("writeText").size(), 1u);
        EXPECT_EQ(log.back().operation, "writeText") << "nothing is drawn after it";
        EXPECT_EQ(log.back().text, c.line);

        const picture::DrawingState& state = picture::drawingState();
        EXPECT_EQ(state.textColor, c.textColor);
        EXPECT_EQ(state.textY, 0);
        ASSERT_GT(state.textX, 0);
        bool glyphInTextColor = false;
        for (int y = 0; y < state.textStyle.height; ++y) {
            for (int x = 0; x < std::min(state.textX, picture::width()); ++x) {
                glyphInTextColor |= picture::pixelAt(x, y) == c.textColor;
            }
        }
        EXPECT_TRUE(glyphInTextColor);
    }
}

}  // namespace
}  // namespace gameTest
