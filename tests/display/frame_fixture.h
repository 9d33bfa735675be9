#pragma once
// Shared set-up for the frame tests: a board drawn as text (board_text.h), a window that
// fits it, and readers for what the picture and the draw log show.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board_text.h"
#include "display/frame.h"
#include "named_cases.h"
#include "picture/picture.h"
#include "playfield/board.h"
#include "seam/graphics.h"
#include "test_platform.h"

namespace frameTest {

constexpr Color black = 0x000000;
constexpr Color grey = 0x555555;
constexpr Color white = 0xFFFFFF;
constexpr int cs = 20;

constexpr char emptyBoard[] =
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n"
    "..........\n";

inline int panelLeft() {
    return boardCols * cellSize;
}

inline Color colorOf(std::int32_t serial) {
    return colorTable[static_cast<std::size_t>((serial - 1) % 6)];
}

// Makes the board the drawing and opens a window of the board plus the 200-pixel panel.
inline void openBoard(std::string_view drawing) {
    setBoard(drawing);
    cellSize = cs;
    openWindow(panelLeft() + 200, boardRows * cellSize, 0);
    testPlatform::clearDrawLog();
}

// The colours found on the pixels from (x0, y0) to (x1, y1), a row or a column.
inline std::set<Color> colorsAlong(int x0, int y0, int x1, int y1) {
    std::set<Color> colors;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            colors.insert(picture::pixelAt(x, y));
        }
    }
    return colors;
}

// The sides of cell (i, j) without their corner pixels, which the neighbouring sides
// share.
inline std::set<Color> topSide(int i, int j) {
    return colorsAlong(j * cs + 1, i * cs, (j + 1) * cs - 1, i * cs);
}
inline std::set<Color> leftSide(int i, int j) {
    return colorsAlong(j * cs, i * cs + 1, j * cs, (i + 1) * cs - 1);
}
inline std::set<Color> insideOf(int i, int j) {
    return colorsAlong(j * cs + 1, i * cs + 1, (j + 1) * cs - 1, (i + 1) * cs - 1);
}

inline bool sameCall(const testPlatform::DrawCall& a, const testPlatform::DrawCall& b) {
    return a.operation == b.operation && a.arguments == b.arguments && a.text == b.text;
}

// Replays the log's colour changes: the line and text colour in effect at each call of
// `operation` in the last frame. The window starts with white.
inline std::vector<Color> lineColorsAt(const std::string& operation) {
    Color current = white;
    std::vector<Color> colors;
    for (const auto& call : testPlatform::drawLog()) {
        if (call.operation == "clearWindow") {
            colors.clear();
        } else if (call.operation == "setLineAndTextColor") {
            current = static_cast<Color>(call.arguments[0]);
        } else if (call.operation == operation) {
            colors.push_back(current);
        }
    }
    return colors;
}

// The line colour in effect when the last frame drew exactly this line, if it did.
inline std::optional<Color> colorOfLine(const std::vector<int>& ends) {
    Color current = white;
    std::optional<Color> found;
    for (const auto& call : testPlatform::drawLog()) {
        if (call.operation == "clearWindow") {
            found.reset();
        } else if (call.operation == "setLineAndTextColor") {
            current = static_cast<Color>(call.arguments[0]);
        } else if (call.operation == "drawLine" && call.arguments == ends) {
            found = current;
        }
    }
    return found;
}

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testPlatform::reset();
        currentShape = 0;
        nextShape = 0;
    }
};

}  // namespace frameTest
