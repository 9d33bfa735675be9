#pragma once
// The rules that bring pieces in, move them and clear full rows.

#include <cstdint>

#include "playfield/board.h"

// Places piece `serial` of shape currentShape at the top centre. state becomes Falling,
// or GameOver at the first taken cell (the cells written before it stay).
void spawnPiece(GameState& state, std::int32_t serial);

// move: 0 fall one row, -1 shift left, 1 shift right, 2 quarter turn clockwise.
// state and score may be null only for a fall without lockWhenBlocked; neither is then
// touched.
void movePiece(std::int32_t move, GameState* state, std::int32_t serial, std::int32_t* score,
               bool lockWhenBlocked, bool dropStep, bool dropToBottom);

// Removes the full rows, counts them into lines and scores them.
void clearFullRows(std::int32_t& lines, std::int32_t& score);
