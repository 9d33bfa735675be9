#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "display/frame.h"
#include "playfield/playfield.h"
#include "seam/system.h"

namespace {

bool rowIsFull(const std::vector<std::int32_t>& row) {
    return !anyCellOf(row, [](std::int32_t value) { return value == 0; });
}

// A byte for each value from the least to the greatest in the full rows, so that telling
// whether a serial was met takes one look instead of a search of the list. The serials
// count the pieces, so in a game the range is small; a wider one (only a board made up
// by hand can have it) gets no bytes, and the list is searched instead.
struct SerialMarks {
    std::uint32_t lowest = 0;
    std::uint32_t span = 0;
    std::vector<std::uint8_t> marks;

    bool inRange(std::int32_t value) const {
        return static_cast<std::uint32_t>(value) - lowest <= span;
    }
    bool marked(std::int32_t value) const {
        return marks[static_cast<std::uint32_t>(value) - lowest] != 0;
    }
    std::uint8_t& of(std::int32_t value) {
        return marks[static_cast<std::uint32_t>(value) - lowest];
    }
};

constexpr std::int64_t widestMarkedRange = 1 << 20;

SerialMarks marksForValuesIn(const std::vector<std::int32_t>& fullRows) {
    std::int32_t least = INT32_MAX;
    std::int32_t greatest = INT32_MIN;
    for (std::int32_t r : fullRows) {
        for (std::int32_t value : board[static_cast<std::size_t>(r)]) {
            least = std::min(least, value);
            greatest = std::max(greatest, value);
        }
    }
    SerialMarks marks;
    if (least <= greatest && static_cast<std::int64_t>(greatest) - least < widestMarkedRange) {
        marks.lowest = static_cast<std::uint32_t>(least);
        marks.span = static_cast<std::uint32_t>(greatest) - marks.lowest;
        marks.marks.assign(static_cast<std::size_t>(marks.span) + 1, 0);
    }
    return marks;
}

// In the order of first appearance, as a linear search of the list would keep them.
void addNewSerials(const std::vector<std::int32_t>& row, std::vector<std::int32_t>& serials,
                   SerialMarks& met) {
    for (std::int32_t value : row) {
        if (!met.marks.empty()) {
            std::uint8_t& mark = met.of(value);
            if (mark == 0) {
                mark = 1;
                serials.push_back(value);
            }
        } else if (std::find(serials.begin(), serials.end(), value) == serials.end()) {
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

// Marks each serial of the full rows that a cell of the board still holds, found in one
// pass: a piece that lay wholly in the full rows has left nothing to settle. Rows with no
// value in the range are passed over whole.
SerialMarks serialsLeft(const SerialMarks& met) {
    SerialMarks left = met;
    std::fill(left.marks.begin(), left.marks.end(), 0);
    for (const auto& row : board) {
        if (!anyCellOf(row, [&left](std::int32_t value) { return left.inRange(value); })) {
            continue;
        }
        for (std::int32_t value : row) {
            if (left.inRange(value)) {
                left.of(value) = 1;
            }
        }
    }
    return left;
}

// The piece met last in the full rows is left where the collapse put it.
void settleFragments(std::vector<std::int32_t> serials, const SerialMarks& met) {
    serials.pop_back();
    if (serials.empty()) {
        return;
    }
    // A serial with no cell left would not move: its scan of the board is spared. Without
    // marks every serial is settled.
    const SerialMarks left = met.marks.empty() ? met : serialsLeft(met);
    for (std::int32_t serial : serials) {
        if (left.marks.empty() || left.marked(serial)) {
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
        if (rowIsFull(board[static_cast<std::size_t>(r)])) {
            fullRows.push_back(r);
        }
    }
    if (fullRows.empty()) {
        return;
    }
    SerialMarks met = marksForValuesIn(fullRows);
    for (std::int32_t r : fullRows) {
        addNewSerials(board[static_cast<std::size_t>(r)], serials, met);
        ++lines;
    }
    score += rowBonus(fullRows.size());
    emptyInPlace(fullRows);
    consoleOutput() << 0 << std::flush;
    // The emptied rows stay on screen at their old places during the pause.
    drawFrame(0, score, lines / 10, false);
    collapse(fullRows);
    settleFragments(std::move(serials), met);
    sleepMilliseconds(300);
    drawFrame(0, score, lines / 10, false);
}
