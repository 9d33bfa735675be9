#pragma once
// The process-wide playfield state that every room reads and writes directly.

#include <cstdint>
#include <vector>

#include "seam/graphics.h"

// Row 0 at the top, column 0 at the left; 0 is empty, any other value is the serial
// of the piece that owns the cell. Rows are separate arrays so that whole rows can be
// removed and inserted.
using Board = std::vector<std::vector<std::int32_t>>;
// A shape is a list of rows of cells, top row first; every shape has four set cells.
using Shape = std::vector<std::vector<bool>>;
using ShapeTable = std::vector<Shape>;
using ColorTable = std::vector<Color>;

enum class GameState : std::int32_t { GameOver = -1, Falling = 0, NeedPiece = 1 };

extern Board board;
extern const ShapeTable shapeTable;
extern const ColorTable colorTable;

extern std::int32_t boardRows;
extern std::int32_t boardCols;
extern std::int32_t cellSize;
extern std::int32_t currentShape;
extern std::int32_t nextShape;
extern bool turnBias;

// Makes the board exactly boardRows rows of boardCols cells, new cells 0.
void sizeBoard();

// Whether a cell of the row passes the test. Every cell is tested, with no early exit and
// the answers collected into an int, so that the compiler tests many at once: the rows the
// frame and the row rules scan mostly hold no such cell, and are passed over fast.
template <typename Test>
bool anyCellOf(const std::vector<std::int32_t>& row, Test test) {
    std::int32_t found = 0;
#pragma GCC unroll 4
    for (std::int32_t value : row) {
        found |= static_cast<std::int32_t>(test(value));
    }
    return found != 0;
}
