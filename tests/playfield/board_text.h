#pragma once
// Boards drawn as text, one line per row from the top: '.' for an empty cell, a digit
// for the serial that owns the cell. A failing comparison then shows both pictures.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "playfield/board.h"

// Makes the board exactly the picture, and boardRows and boardCols its size.
void setBoard(std::string_view picture);
// An empty board of the given size.
void setEmptyBoard(int rows, int cols);
// The board drawn back in the same form, every row ended by a line break; a value that
// has no digit shows as '?'.
std::string boardText();

// Failure messages name the state instead of showing its bytes.
void PrintTo(GameState state, std::ostream* out);

// Every playfield test starts from a fresh process: empty board, zero globals, a reset
// test platform.
class PlayfieldTest : public ::testing::Test {
  protected:
    void SetUp() override;
};
