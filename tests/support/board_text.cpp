/*
 * Translates between drawings in text and the playfield globals board, boardRows and boardCols.
 * setBoard splits a drawing into lines and turns each symbol into a serial, and boardText goes the
 * other way; both rest on the same symbol string. The side-by-side functions only split and
 * regroup text and leave the globals alone. The splitting helpers return views into the caller's
 * text, which must outlive them, while the finished drawings are strings of their own.
 */
#include "board_text.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "playfield/board.h"

namespace {

// A symbol's place plus one is its serial: '1' at place 0 is 1, 'a' at place 9 is 10, 'z' at place
// 34 is 35.
constexpr std::string_view serialSymbols = "123456789abcdefghijklmnopqrstuvwxyz";

std::int32_t cellValue(char symbol) {
    if (symbol == '.') {
        return 0;
    }
    const std::size_t index = serialSymbols.find(symbol);
    if (index == std::string_view::npos) {
        throw std::invalid_argument(std::string("board drawing holds '") + symbol + "'");
    }
    return static_cast<std::int32_t>(index) + 1;
}

char cellSymbol(std::int32_t value) {
    if (value == 0) {
        return '.';
    }
    // The range is checked before the value is used as an index; 0 has been handled above.
    const bool hasSymbol = value >= 1 && value <= static_cast<std::int32_t>(serialSymbols.size());
    return hasSymbol ? serialSymbols[static_cast<std::size_t>(value - 1)] : '?';
}

// The lines of a drawing, without their line breaks.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        // Without a final line break end is npos, and npos + 1 wraps to 0, which would remove
        // nothing and loop for ever. After a final break the text is empty, so no extra blank line
        // is added.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    while (true) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            return words;
        }
        line.remove_prefix(start);
        const std::size_t end = line.find(' ');
        words.push_back(line.substr(0, end));
        // The space itself stays and is skipped on the next turn, so gaps of any length separate
        // words.
        line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    }
}

}  // namespace

void setBoard(std::string_view drawing) {
    board.clear();
    for (std::string_view line : linesOf(drawing)) {
        auto& row = board.emplace_back();
        for (char symbol : line) {
            row.push_back(cellValue(symbol));
        }
        // The first row is compared with itself and passes; each later one must match its length.
        if (row.size() != board.front().size()) {
            throw std::invalid_argument("board drawing rows differ in length");
        }
    }
    boardRows = static_cast<std::int32_t>(board.size());
    // front() may not be called on an empty board, so an empty drawing gives zero columns.
    boardCols = board.empty() ? 0 : static_cast<std::int32_t>(board.front().size());
}

// The sizes are set before sizeBoard, which is handed none as arguments.
void setEmptyBoard(int rows, int cols) {
    boardRows = rows;
    boardCols = cols;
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

std::vector<std::string> drawingsSideBySide(std::string_view lines) {
    std::vector<std::string> drawings;
    for (std::string_view line : linesOf(lines)) {
        const std::vector<std::string_view> rows = wordsOf(line);
        // The first line that holds a word fixes the number of drawings; from then on a blank or
        // shorter line is refused.
        if (drawings.empty()) {
            drawings.resize(rows.size());
        }
        if (rows.size() != drawings.size()) {
            throw std::invalid_argument("side-by-side line \"" + std::string(line) + "\" holds " +
                                        std::to_string(rows.size()) + " drawings, not " +
                                        std::to_string(drawings.size()));
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            drawings[i] += rows[i];
            drawings[i] += '\n';
        }
    }
    return drawings;
}

BeforeAndAfter beforeAndAfter(std::string_view lines) {
    std::vector<std::string> drawings = drawingsSideBySide(lines);
    // An empty text gives no drawings and is refused here too.
    if (drawings.size() != 2) {
        throw std::invalid_argument("expected a board before and after, side by side");
    }
    return {std::move(drawings[0]), std::move(drawings[1])};
}
