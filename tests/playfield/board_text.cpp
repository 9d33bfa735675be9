/*
 * Turns a text picture into the global board and back, and resets the program before each
 * playfield test. Reading is strict and throws on an unknown symbol or on rows of unequal length,
 * so a mistyped picture stops the test, while writing shows '?' for a value without a digit.
 */
#include "board_text.h"

#include <stdexcept>

#include "fresh_process.h"

namespace {

std::int32_t cellValue(char symbol) {
    if (symbol == '.') {
        return 0;
    }
    if (symbol >= '1' && symbol <= '9') {
        return symbol - '0';
    }
    throw std::invalid_argument(std::string("board picture holds '") + symbol + "'");
}

char cellSymbol(std::int32_t value) {
    if (value == 0) {
        return '.';
    }
    return value >= 1 && value <= 9 ? static_cast<char>('0' + value) : '?';
}

}  // namespace

void setBoard(std::string_view picture) {
    board.clear();
    while (!picture.empty()) {
        const std::size_t end = picture.find('\n');
        const std::string_view line = picture.substr(0, end);
        auto& row = board.emplace_back();
        for (char symbol : line) {
            row.push_back(cellValue(symbol));
        }
        if (row.size() != board.front().size()) {
            throw std::invalid_argument("board picture rows differ in length");
        }
        // A last line without a line break has end at npos, so the rest is consumed whole;
        // otherwise end + 1 also skips the break. "1.\n.1" and "1.\n.1\n" therefore give the same
        // two rows.
        picture.remove_prefix(end == std::string_view::npos ? picture.size() : end + 1);
    }
    boardRows = static_cast<std::int32_t>(board.size());
    boardCols = board.empty() ? 0 : static_cast<std::int32_t>(board.front().size());
}

void setEmptyBoard(int rows, int cols) {
    boardRows = rows;
    boardCols = cols;
    // sizeBoard works from boardRows and boardCols, so both are set first, and clearing leaves it
    // no old cells to keep.
    board.clear();
    sizeBoard();
}

std::string boardText() {
    std::string text;
    for (const auto& row : board) {
        for (std::int32_t value : row) {
            text += cellSymbol(value);
        }
        text += '\n';
    }
    return text;
}

void PrintTo(GameState state, std::ostream* out) {
    switch (state) {
        case GameState::GameOver:
            *out << "GameOver";
            break;
        case GameState::Falling:
            *out << "Falling";
            break;
        case GameState::NeedPiece:
            *out << "NeedPiece";
            break;
    }
}

void PlayfieldTest::SetUp() {
    startFreshProcess();
}
