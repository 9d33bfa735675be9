#include <vector>

#include "playfield/playfield.h"

namespace {

struct Cell {
    std::int32_t row;
    std::int32_t col;
};
using Cells = std::vector<Cell>;

std::int32_t& cellAt(std::int32_t row, std::int32_t col) {
    return board[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

bool isTaken(std::int32_t value, std::int32_t serial) {
    return value != 0 && value != serial;
}

// Every fall scans the whole board and a drop repeats the fall once per row, so each
// row is first tested as a whole, and only rows that hold the piece are then walked
// cell by cell in scan order. The test has no early exit, collects into an int rather
// than a bool and is unrolled, which lets the compiler compare many cells at once.
bool rowHolds(const std::vector<std::int32_t>& row, std::int32_t serial) {
    std::int32_t matches = 0;
#pragma GCC unroll 4
    for (std::int32_t value : row) {
        matches |= static_cast<std::int32_t>(value == serial);
    }
    return matches != 0;
}

void clearCells(const Cells& cells) {
    for (const Cell& cell : cells) {
        cellAt(cell.row, cell.col) = 0;
    }
}

void fillCells(const Cells& cells, std::int32_t serial) {
    for (const Cell& cell : cells) {
        cellAt(cell.row, cell.col) = serial;
    }
}

// All clears come before all writes, so cells of the piece that overlap their own
// targets end up right.
void moveCells(const Cells& cells, std::int32_t rowStep, std::int32_t colStep,
               std::int32_t serial) {
    clearCells(cells);
    for (const Cell& cell : cells) {
        cellAt(cell.row + rowStep, cell.col + colStep) = serial;
    }
}

enum class FallResult { Blocked, Moved, NoCells };

Cells cellsOf(std::int32_t serial) {
    Cells found;
    for (std::int32_t r = 0; r < boardRows; ++r) {
        const auto& row = board[static_cast<std::size_t>(r)];
        if (!rowHolds(row, serial)) {
            continue;
        }
        for (std::int32_t c = 0; c < boardCols; ++c) {
            if (row[static_cast<std::size_t>(c)] == serial) {
                found.push_back({r, c});
            }
        }
    }
    return found;
}

FallResult fallOneRow(std::int32_t serial) {
    const Cells cells = cellsOf(serial);
    if (cells.empty()) {
        return FallResult::NoCells;
    }
    for (const Cell& cell : cells) {
        if (cell.row == boardRows - 1 || isTaken(cellAt(cell.row + 1, cell.col), serial)) {
            return FallResult::Blocked;
        }
    }
    moveCells(cells, 1, 0, serial);
    return FallResult::Moved;
}

// How many rows the cells can fall together: while they fall nothing else on the board
// moves, and a cell the piece itself left or holds never blocks, so each cell's column
// below it decides alone.
std::int32_t rowsFree(const Cells& cells, std::int32_t serial) {
    std::int32_t rows = boardRows;
    for (const Cell& cell : cells) {
        std::int32_t below = 0;
        while (below < rows && cell.row + below + 1 < boardRows &&
               !isTaken(cellAt(cell.row + below + 1, cell.col), serial)) {
            ++below;
        }
        rows = below;
    }
    return rows;
}

// A drop to the bottom ends the same way as falls repeated a row at a time, each of
// which rescans the board: the cells are found once and moved once, by the rows the
// repeated falls would have taken, each scoring its 5 points.
void dropToTheBottom(GameState* state, std::int32_t serial, std::int32_t* score,
                     bool lockWhenBlocked) {
    const Cells cells = cellsOf(serial);
    // A serial without cells (what a failed spawn can leave) is never blocked: it ends
    // at once instead of dropping for ever.
    if (cells.empty()) {
        return;
    }
    const std::int32_t rows = rowsFree(cells, serial);
    if (rows > 0) {
        moveCells(cells, rows, 0, serial);
    }
    if (lockWhenBlocked) {
        *score += 5 * rows;
        *state = GameState::NeedPiece;
    }
}

void fall(GameState* state, std::int32_t serial, std::int32_t* score, bool lockWhenBlocked,
          bool dropStep, bool dropToBottom) {
    if (dropStep && dropToBottom) {
        dropToTheBottom(state, serial, score, lockWhenBlocked);
        return;
    }
    const FallResult result = fallOneRow(serial);
    if (result == FallResult::Blocked) {
        if (lockWhenBlocked) {
            *state = GameState::NeedPiece;
        }
        return;
    }
    if (result == FallResult::Moved && dropStep && lockWhenBlocked) {
        *score += 5;
    }
}

void fallAfterMove(GameState* state, std::int32_t serial, std::int32_t* score) {
    fall(state, serial, score, /*lockWhenBlocked=*/true, /*dropStep=*/false,
         /*dropToBottom=*/false);
}

std::vector<std::int32_t> rowsHolding(std::int32_t serial) {
    std::vector<std::int32_t> rows;
    for (std::int32_t r = 0; r < boardRows; ++r) {
        if (rowHolds(board[static_cast<std::size_t>(r)], serial)) {
            rows.push_back(r);
        }
    }
    return rows;
}

enum class ShiftResult { AtWall, Blocked, Free };

// Column by column: the first failing test decides, so a right shift that meets a
// neighbour in an earlier column is blocked (and falls) even when the piece also
// touches the right wall.
ShiftResult scanShift(std::int32_t move, std::int32_t serial, Cells& found) {
    const std::int32_t wallCol = move < 0 ? 0 : boardCols - 1;
    const std::vector<std::int32_t> rows = rowsHolding(serial);
    for (std::int32_t c = 0; c < boardCols; ++c) {
        for (std::int32_t r : rows) {
            if (cellAt(r, c) != serial) {
                continue;
            }
            if (c == wallCol) {
                return ShiftResult::AtWall;
            }
            if (isTaken(cellAt(r, c + move), serial)) {
                return ShiftResult::Blocked;
            }
            found.push_back({r, c});
        }
    }
    return ShiftResult::Free;
}

void shift(std::int32_t move, GameState* state, std::int32_t serial, std::int32_t* score) {
    Cells found;
    const ShiftResult result = scanShift(move, serial, found);
    if (result == ShiftResult::AtWall) {
        return;
    }
    if (result == ShiftResult::Free) {
        moveCells(found, 0, move, serial);
    }
    fallAfterMove(state, serial, score);
}

Cells firstFourCells(std::int32_t serial) {
    Cells found;
    for (std::int32_t r = 0; r < boardRows && found.size() < 4; ++r) {
        const auto& row = board[static_cast<std::size_t>(r)];
        if (!rowHolds(row, serial)) {
            continue;
        }
        for (std::int32_t c = 0; c < boardCols && found.size() < 4; ++c) {
            if (row[static_cast<std::size_t>(c)] == serial) {
                found.push_back({r, c});
            }
        }
    }
    return found;
}

// A quarter turn clockwise about the centre of the four cells. The bias keeps four
// turns in free space from walking the piece to the left.
Cells rotationTargets(const Cells& cells) {
    std::int32_t rowSum = 0;
    std::int32_t colSum = 0;
    for (const Cell& cell : cells) {
        rowSum += cell.row;
        colSum += cell.col;
    }
    const std::int32_t centreRow = rowSum / 4;
    const std::int32_t centreCol = colSum / 4;
    const std::int32_t bias = turnBias ? 1 : (cells[3].col - cells[0].col) & 1;
    Cells targets;
    for (const Cell& cell : cells) {
        targets.push_back(
            {centreRow + (cell.col - centreCol), centreCol + (centreRow - cell.row) + bias});
    }
    return targets;
}

bool insideBoard(const Cell& cell) {
    return cell.col >= 0 && cell.col < boardCols && cell.row >= 0 && cell.row < boardRows;
}

void rotate(GameState* state, std::int32_t serial, std::int32_t* score) {
    const Cells cells = firstFourCells(serial);
    // A partial piece left by a failed spawn has no centre to turn about.
    if (cells.size() < 4) {
        return;
    }
    const Cells targets = rotationTargets(cells);
    for (const Cell& target : targets) {
        if (!insideBoard(target)) {
            return;
        }
        // Locks the piece where it is, even when it could still fall.
        if (isTaken(cellAt(target.row, target.col), serial)) {
            *state = GameState::NeedPiece;
            return;
        }
    }
    clearCells(cells);
    fillCells(targets, serial);
    fallAfterMove(state, serial, score);
}

}  // namespace

void movePiece(std::int32_t move, GameState* state, std::int32_t serial, std::int32_t* score,
               bool lockWhenBlocked, bool dropStep, bool dropToBottom) {
    switch (move) {
        case pieceMove::fall:
            fall(state, serial, score, lockWhenBlocked, dropStep, dropToBottom);
            break;
        case pieceMove::shiftLeft:
        case pieceMove::shiftRight:
            shift(move, state, serial, score);
            break;
        case pieceMove::turn:
            rotate(state, serial, score);
            break;
        default:
            break;
    }
}
