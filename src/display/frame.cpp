#include "display/frame.h"

#include <cstdlib>
#include <string>

#include "display/graphics.h"
#include "playfield/board.h"

namespace {

constexpr Color gridColor = 0x555555;
constexpr Color outlineColor = 0xFFFFFF;
constexpr int previewCell = 25;

// std::to_string yields only ASCII digits and '-', so widening byte by byte is exact.
std::u16string decimal(std::int32_t value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

Color colorOfSerial(std::int32_t serial) {
    return colorTable[static_cast<std::size_t>((serial - 1) % 6)];
}

// On a spawn frame the preview shows the new piece in its own colour, otherwise the
// colour the next piece will get. The border keeps the line colour the previous frame
// left behind.
void drawPreview(int panelLeft, std::int32_t serial, bool spawnedNow) {
    std::int32_t colorIndex = (serial - (spawnedNow ? 1 : 0)) % 6;
    setFillColor(colorTable[static_cast<std::size_t>(colorIndex)]);
    const Shape& mask = shapeTable[static_cast<std::size_t>(currentShape)];
    for (std::size_t m = 0; m < mask.size(); ++m) {
        for (std::size_t n = 0; n < mask[m].size(); ++n) {
            if (!mask[m][n]) {
                continue;
            }
            int left = panelLeft + previewCell + previewCell * static_cast<int>(n);
            int top = previewCell + previewCell * static_cast<int>(m);
            drawRectangle(left, top, left + previewCell, top + previewCell);
        }
    }
}

void advanceShapes() {
    currentShape = nextShape;
    nextShape = std::rand() % 7;
}

void drawTexts(int panelLeft, std::int32_t score, std::int32_t level) {
    drawText(panelLeft + 25, 125, u"分数：");
    drawText(panelLeft + 85, 125, decimal(score));
    drawText(panelLeft + 25, 150, u"等级：");
    drawText(panelLeft + 85, 150, decimal(level));
}

void drawGrid() {
    int right = boardCols * cellSize;
    int bottom = boardRows * cellSize;
    setLineAndTextColor(gridColor);
    for (int i = 0; i <= boardRows; ++i) {
        drawLine(0, i * cellSize, right, i * cellSize);
    }
    for (int j = 0; j <= boardCols; ++j) {
        drawLine(j * cellSize, bottom, j * cellSize, 0);
    }
}

// One board row's cells with its neighbour rows (null beyond the board's edge). The
// sizes and rows come in as locals: any drawing call might, for all the compiler knows,
// change a global, and reloading them for every cell would cost more than the cell.
struct RowOfCells {
    const std::int32_t* above;
    const std::int32_t* cells;
    const std::int32_t* below;
    int top;
    int columns;
    int size;
};

// A side is white wherever the neighbour belongs to another piece or lies off the board.
void drawOutline(const RowOfCells& row, int j, std::int32_t value) {
    int left = j * row.size;
    int right = left + row.size;
    int top = row.top;
    int bottom = top + row.size;
    setLineAndTextColor(outlineColor);
    if (row.below == nullptr || row.below[j] != value) {
        drawLine(left, bottom, right, bottom);
    }
    if (row.above == nullptr || row.above[j] != value) {
        drawLine(left, top, right, top);
    }
    if (j == 0 || row.cells[j - 1] != value) {
        drawLine(left, bottom, left, top);
    }
    if (j == row.columns - 1 || row.cells[j + 1] != value) {
        drawLine(right, bottom, right, top);
    }
}

// The cell's ring covers the grid lines around it, so no grid shows inside a piece.
void drawRowOfCells(const RowOfCells& row) {
    for (int j = 0; j < row.columns; ++j) {
        std::int32_t value = row.cells[j];
        if (value <= 0) {
            continue;
        }
        Color color = colorOfSerial(value);
        setFillColor(color);
        setLineAndTextColor(color);
        drawRectangle(j * row.size, row.top, (j + 1) * row.size, row.top + row.size);
        drawOutline(row, j, value);
    }
}

void drawCells() {
    int rows = boardRows;
    for (int i = 0; i < rows; ++i) {
        drawRowOfCells({i > 0 ? board[i - 1].data() : nullptr, board[i].data(),
                        i < rows - 1 ? board[i + 1].data() : nullptr, i * cellSize, boardCols,
                        cellSize});
    }
}

}  // namespace

void drawFrame(std::int32_t serial, std::int32_t score, std::int32_t level, bool spawnedNow) {
    int panelLeft = boardCols * cellSize;
    clearWindow();
    if (serial > 0) {
        drawPreview(panelLeft, serial, spawnedNow);
        if (spawnedNow) {
            advanceShapes();
        }
    }
    drawTexts(panelLeft, score, level);
    drawGrid();
    drawCells();
}
