#include "display/frame.h"

#include <cstdlib>
#include <string>

#include "display/graphics.h"
#include "playfield/board.h"

namespace {

constexpr Color gridColor = 0x555555;
constexpr Color outlineColor = 0xFFFFFF;
constexpr int previewCell = 25;

// Digits only ever come out of std::to_string, so a byte-wise widening is exact.
std::u16string decimal(std::int32_t value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

Color colorOfSerial(std::int32_t serial) {
    return colorTable[static_cast<std::size_t>((serial - 1) % 6)];
}

// The border takes whatever line colour the previous frame left behind.
void drawPreview(int panelLeft, std::int32_t serial, bool spawnedNow) {
    setFillColor(colorOfSerial(spawnedNow ? serial : serial + 1));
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

// A side is white wherever the neighbour belongs to another piece or lies off the board.
void drawOutline(int i, int j, std::int32_t value) {
    int left = j * cellSize;
    int top = i * cellSize;
    int right = left + cellSize;
    int bottom = top + cellSize;
    setLineAndTextColor(outlineColor);
    if (i == boardRows - 1 || board[i + 1][j] != value) {
        drawLine(left, bottom, right, bottom);
    }
    if (i == 0 || board[i - 1][j] != value) {
        drawLine(left, top, right, top);
    }
    if (j == 0 || board[i][j - 1] != value) {
        drawLine(left, bottom, left, top);
    }
    if (j == boardCols - 1 || board[i][j + 1] != value) {
        drawLine(right, bottom, right, top);
    }
}

// The cell's ring covers the grid lines around it, so no grid shows inside a piece.
void drawCell(int i, int j, std::int32_t value) {
    Color color = colorOfSerial(value);
    setFillColor(color);
    setLineAndTextColor(color);
    drawRectangle(j * cellSize, i * cellSize, (j + 1) * cellSize, (i + 1) * cellSize);
    drawOutline(i, j, value);
}

void drawCells() {
    for (int i = 0; i < boardRows; ++i) {
        for (int j = 0; j < boardCols; ++j) {
            std::int32_t value = board[i][j];
            if (value > 0) {
                drawCell(i, j, value);
            }
        }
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
