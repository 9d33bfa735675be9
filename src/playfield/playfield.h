#pragma once
// The rules that bring pieces in, move them and clear full rows.

#include <cstdint>

#include "playfield/board.h"

// Places piece `serial` of shape currentShape at the top centre. state becomes Falling,
// or GameOver at the first taken cell (the cells written before it stay).
void spawnPiece(GameState& state, std::int32_t serial);

// The moves of movePiece. A shift is a signed column step, so the two shifts are -1 and 1.
namespace pieceMove {
inline constexpr std::int32_t fall = 0;
inline constexpr std::int32_t shiftLeft = -1;
inline constexpr std::int32_t shiftRight = 1;
// A quarter turn, clockwise on the screen.
inline constexpr std::int32_t turn = 2;
}  // namespace pieceMove

// move: one of pieceMove; any other value does nothing.
// state and score may be null only for a fall without lockWhenBlocked; neither is then
// touched.
void movePiece(std::int32_t move, GameState* state, std::int32_t serial, std::int32_t* score,
               bool lockWhenBlocked, bool dropStep, bool dropToBottom);

// Removes the full rows, counts them into lines and scores them.
void clearFullRows(std::int32_t& lines, std::int32_t& score);
