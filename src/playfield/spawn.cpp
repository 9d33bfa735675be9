#include "playfield/playfield.h"

void spawnPiece(GameState& state, std::int32_t serial) {
    const Shape& shape = shapeTable[static_cast<std::size_t>(currentShape)];
    const auto width = static_cast<std::int32_t>(shape.front().size());
    const std::int32_t startCol = boardCols / 2 - width / 2;
    // Set before the first cell is tried, so a spawn that fails still leaves the bias
    // of the shape it tried.
    turnBias = currentShape == 5 || currentShape == 6;
    for (std::size_t r = 0; r < shape.size(); ++r) {
        auto& boardRow = board[r];
        for (std::int32_t k = 0; k < width; ++k) {
            if (!shape[r][static_cast<std::size_t>(k)]) {
                continue;
            }
            std::int32_t& cell = boardRow[static_cast<std::size_t>(startCol + k)];
            // The cells already written stay: the game ends showing the partial piece.
            if (cell != 0) {
                state = GameState::GameOver;
                return;
            }
            cell = serial;
        }
    }
    state = GameState::Falling;
}
