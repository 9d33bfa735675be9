#include "playfield/board.h"

Board board;

// Built before colorTable: both are defined in this order in this one file.
const ShapeTable shapeTable = {
    {{true, true, false}, {false, true, true}},  // skew, stepping down to the right
    {{false, true, true}, {true, true, false}},  // its mirror image
    {{true}, {true}, {true}, {true}},            // straight, standing upright
    {{true, true}, {true, true}},                // square
    {{false, true, false}, {true, true, true}},  // one cell centred above three
    {{false, false, true}, {true, true, true}},  // one cell above the right end of three
    {{true, false, false}, {true, true, true}},  // one cell above the left end of three
};

const ColorTable colorTable = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF};

std::int32_t boardRows = 0;
std::int32_t boardCols = 0;
std::int32_t cellSize = 0;
std::int32_t currentShape = 0;
std::int32_t nextShape = 0;
bool turnBias = false;

void sizeBoard() {
    board.resize(static_cast<std::size_t>(boardRows));
    for (auto& row : board) {
        row.resize(static_cast<std::size_t>(boardCols), 0);
    }
}
