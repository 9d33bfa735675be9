#include "display/frame.h"

#include <cstdlib>
#include <string>

#include "display/decimal.h"
#include "playfield/board.h"
#include "seam/graphics.h"
#include "seam/panel_labels.h"

namespace {

constexpr Color gridColor = 0x555555;
constexpr Color outlineColor = 0xFFFFFF;
constexpr int previewCell = 25;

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
    drawText(panelLeft + 25, 125, panelLabel::score);
    drawText(panelLeft + 85, 125, decimal(score));
    drawText(panelLeft + 25, 150, panelLabel::level);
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

// One board row's cells with its neighbour rows (null beyond the board's edge), and
// where its cells lie on the picture. Passed by value, so that the compiler keeps it in
// locals: any drawing call might, for all it knows, change what a reference points to.
struct RowOfCells {
    const std::int32_t* above;
    const std::int32_t* cells;
    const std::int32_t* below;
    int columns;
    int top;
    int size;
};

// A side is white wherever the neighbour belongs to another piece or lies off the board.
void drawOutline(RowOfCells row, int j, std::int32_t value, int left) {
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
    if (j + 1 == row.columns || row.cells[j + 1] != value) {
        drawLine(right, bottom, right, top);
    }
}

// The cell's ring covers the grid lines around it, so no grid shows inside a piece.
void drawCellsOf(RowOfCells row) {
    // A piece's cells mostly sit side by side: the colour is worked out once for each run.
    std::int32_t colored = 0;
    Color color = 0;
    for (int j = 0; j < row.columns; ++j) {
        std::int32_t value = row.cells[j];
        if (value <= 0) {
            continue;
        }
        if (value != colored) {
            colored = value;
            color = colorOfSerial(value);
        }
        int left = j * row.size;
        setFillColor(color);
        setLineAndTextColor(color);
        drawRectangle(left, row.top, left + row.size, row.top + row.size);
        drawOutline(row, j, value, left);
    }
}

// Flattened: the drawing calls of a whole row are inlined here (across the link-time seam
// in release builds), where the sizes and the colours stay in registers. The same loop
// twice: for the rows inside the board with a positive size, as all but two are in the
// game, the compiler knows that both neighbour rows are there and that each cell's
// corners come in order and lie right of and below the picture's origin, and leaves the
// tests for the other cases out of the loop and its drawing calls.
[[gnu::flatten]] void drawRowOfCells(RowOfCells row) {
    if (row.above != nullptr && row.below != nullptr && row.size > 0 && row.top >= 0) {
        drawCellsOf(row);
    } else {
        drawCellsOf(row);
    }
}

void drawCells() {
    int rows = boardRows;
    for (int i = 0; i < rows; ++i) {
        // Most rows of a large board in play hold no piece.
        if (!anyCellOf(board[i], [](std::int32_t value) { return value > 0; })) {
            continue;
        }
        drawRowOfCells({i > 0 ? board[i - 1].data() : nullptr, board[i].data(),
                        i < rows - 1 ? board[i + 1].data() : nullptr, boardCols, i * cellSize,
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
