#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

#include "display/frame.h"
#include "playfield/playfield.h"
#include "seam/system.h"

namespace {

bool rowIsFull(const std::vector<std::int32_t>& row) {
    return std::find(row.begin(), row.end(), 0) == row.end();
}

void addNewSerials(const std::vector<std::int32_t>& row, std::vector<std::int32_t>& serials) {
    for (std::int32_t value : row) {
        if (std::find(serials.begin(), serials.end(), value) == serials.end()) {
            serials.push_back(value);
        }
    }
}

std::int32_t rowBonus(std::size_t fullRowCount) {
    switch (fullRowCount) {
        case 1:
            return 100;
        case 2:
            return 200;
        case 3:
            return 400;
        default:
            return 800;
    }
}

void emptyInPlace(const std::vector<std::int32_t>& fullRows) {
    for (std::int32_t r : fullRows) {
        auto& row = board[static_cast<std::size_t>(r)];
        std::fill(row.begin(), row.end(), 0);
    }
}

// The rows are listed lowest first, so removing one leaves the indices of the rows
// still to be removed, which all lie above it, unchanged.
void collapse(const std::vector<std::int32_t>& fullRows) {
    for (std::int32_t r : fullRows) {
        board.erase(board.begin() + r);
    }
    for (std::size_t i = 0; i < fullRows.size(); ++i) {
        board.insert(board.begin(),
                     std::vector<std::int32_t>(static_cast<std::size_t>(boardCols), 0));
    }
}

// Whether any cell of the board still holds each serial from 1 to largest, found in one
// pass: a piece that lay wholly in the full rows has left nothing to settle.
std::vector<bool> serialsLeft(std::int32_t largest) {
    std::vector<bool> left(static_cast<std::size_t>(largest) + 1);
    for (const auto& row : board) {
        for (std::int32_t value : row) {
            if (value > 0 && value <= largest) {
                left[static_cast<std::size_t>(value)] = true;
            }
        }
    }
    return left;
}

// The piece met last in the full rows is left where the collapse put it.
void settleFragments(std::vector<std::int32_t> serials) {
    serials.pop_back();
    if (serials.empty()) {
        return;
    }
    const std::int32_t largest = *std::max_element(serials.begin(), serials.end());
    const std::vector<bool> left = serialsLeft(largest);
    for (std::int32_t serial : serials) {
        // A serial with no cell left would not move: its scan of the board is spared.
        if (left[static_cast<std::size_t>(serial)]) {
            movePiece(pieceMove::fall, nullptr, serial, nullptr, /*lockWhenBlocked=*/false,
                      /*dropStep=*/true, /*dropToBottom=*/false);
        }
    }
}

}  // namespace

void clearFullRows(std::int32_t& lines, std::int32_t& score) {
    std::vector<std::int32_t> fullRows;
    fullRows.reserve(4);
    std::vector<std::int32_t> serials;
    serials.reserve(static_cast<std::size_t>(boardCols));
    for (std::int32_t r = boardRows - 1; r >= 0; --r) {
        const auto& row = board[static_cast<std::size_t>(r)];
        if (rowIsFull(row)) {
            fullRows.push_back(r);
            addNewSerials(row, serials);
            ++lines;
        }
    }
    if (fullRows.empty()) {
        return;
    }
    score += rowBonus(fullRows.size());
    emptyInPlace(fullRows);
    consoleOutput() << 0 << std::flush;
    // The emptied rows stay on screen at their old places during the pause.
    drawFrame(0, score, lines / 10, false);
    collapse(fullRows);
    settleFragments(std::move(serials));
    sleepMilliseconds(300);
    drawFrame(0, score, lines / 10, false);
}
