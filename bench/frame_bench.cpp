// The worst frame: a full 300 x 300 board in 3-pixel cells (the 1100 x 900 picture of a
// 1920 x 1080 screen), drawn by drawFrame and by SDL2's own software renderer running the
// same operations, on three boards that each make a frame costly in their own way; the
// memset of the same picture (floor.cpp) is the floor. Targets, on the worst of them:
// drawFrame within 1/30 of SDL's time and within 10 times the memset. drawFrame draws
// through the Linux platform's drawing calls, as in the game.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdint>

#include "display/frame.h"
#include "picture/picture.h"
#include "playfield/board.h"
#include "seam/graphics.h"

namespace {

constexpr int boardSide = 300;
constexpr int worstCellSize = 3;
constexpr int pictureWidth = boardSide * worstCellSize + 200;
constexpr int pictureHeight = boardSide * worstCellSize;
constexpr std::int32_t score = 123456;
constexpr std::int32_t level = 789;

// Which piece each cell of a full board belongs to.
enum class WorstBoard {
    // Bars of four lying in the rows: ten outline sides a piece, the most any four-cell
    // piece has.
    horizontalBars,
    // Bars of four standing in the columns: as many sides, of short columns.
    uprightBars,
    // Every cell a piece of its own, as row clearing leaves them: four sides a cell.
    fragments,
};

std::int32_t serialOfCell(WorstBoard kind, std::int32_t row, std::int32_t col) {
    switch (kind) {
        case WorstBoard::horizontalBars:
            return row * (boardSide / 4) + col / 4 + 1;
        case WorstBoard::uprightBars:
            return (row / 4) * boardSide + col + 1;
        case WorstBoard::fragments:
            break;
    }
    return row * boardSide + col + 1;
}

// Returns the newest serial.
std::int32_t fillWorstBoard(WorstBoard kind) {
    boardRows = boardSide;
    boardCols = boardSide;
    cellSize = worstCellSize;
    board.clear();
    sizeBoard();
    std::int32_t serial = 0;
    for (std::int32_t i = 0; i < boardSide; ++i) {
        for (std::int32_t j = 0; j < boardSide; ++j) {
            board[i][j] = serialOfCell(kind, i, j);
            serial = std::max(serial, board[i][j]);
        }
    }
    currentShape = 2;
    return serial;
}

void drawFrameOnTheWorstBoard(benchmark::State& state, WorstBoard kind) {
    std::int32_t serial = fillWorstBoard(kind);
    // The picture alone, without its window; the drawing calls, from this first clear on,
    // are the real platform's.
    picture::open(pictureWidth, pictureHeight);
    clearWindow();
    for (auto _ : state) {
        drawFrame(serial, score, level, false);
        benchmark::DoNotOptimize(picture::pixels());
    }
}

// The same drawing state and operations on SDL's software renderer, which has a single
// draw colour: a rectangle is its inside in the fill colour, then its ring in the line
// colour. Texts are left out.
struct SdlCanvas {
    SDL_Renderer* renderer;
    Color fill = 0xFFFFFF;
    Color line = 0xFFFFFF;

    void use(Color color) {
        SDL_SetRenderDrawColor(renderer, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF,
                               SDL_ALPHA_OPAQUE);
    }
    void clear() {
        use(0x000000);
        SDL_RenderClear(renderer);
    }
    void rectangle(int left, int top, int right, int bottom) {
        SDL_Rect inside{left + 1, top + 1, right - left - 1, bottom - top - 1};
        SDL_Rect ring{left, top, right - left + 1, bottom - top + 1};
        use(fill);
        SDL_RenderFillRect(renderer, &inside);
        use(line);
        SDL_RenderDrawRect(renderer, &ring);
    }
    void drawLine(int x1, int y1, int x2, int y2) {
        use(line);
        SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
    }
};

void drawSdlCell(SdlCanvas& canvas, int i, int j) {
    std::int32_t value = board[i][j];
    int cs = cellSize;
    canvas.fill = canvas.line = colorTable[static_cast<std::size_t>((value - 1) % 6)];
    canvas.rectangle(j * cs, i * cs, (j + 1) * cs, (i + 1) * cs);
    canvas.line = 0xFFFFFF;
    if (i == boardRows - 1 || board[i + 1][j] != value) {
        canvas.drawLine(j * cs, (i + 1) * cs, (j + 1) * cs, (i + 1) * cs);
    }
    if (i == 0 || board[i - 1][j] != value) {
        canvas.drawLine(j * cs, i * cs, (j + 1) * cs, i * cs);
    }
    if (j == 0 || board[i][j - 1] != value) {
        canvas.drawLine(j * cs, (i + 1) * cs, j * cs, i * cs);
    }
    if (j == boardCols - 1 || board[i][j + 1] != value) {
        canvas.drawLine((j + 1) * cs, (i + 1) * cs, (j + 1) * cs, i * cs);
    }
}

void drawSdlFrame(SdlCanvas& canvas, std::int32_t serial) {
    int cs = cellSize;
    int panelLeft = boardCols * cs;
    canvas.clear();
    canvas.fill = colorTable[static_cast<std::size_t>(serial % 6)];
    const Shape& mask = shapeTable[static_cast<std::size_t>(currentShape)];
    for (std::size_t m = 0; m < mask.size(); ++m) {
        for (std::size_t n = 0; n < mask[m].size(); ++n) {
            if (mask[m][n]) {
                int left = panelLeft + 25 + 25 * static_cast<int>(n);
                int top = 25 + 25 * static_cast<int>(m);
                canvas.rectangle(left, top, left + 25, top + 25);
            }
        }
    }
    canvas.line = 0x555555;
    for (int i = 0; i <= boardRows; ++i) {
        canvas.drawLine(0, i * cs, panelLeft, i * cs);
    }
    for (int j = 0; j <= boardCols; ++j) {
        canvas.drawLine(j * cs, boardRows * cs, j * cs, 0);
    }
    for (int i = 0; i < boardRows; ++i) {
        for (int j = 0; j < boardCols; ++j) {
            if (board[i][j] > 0) {
                drawSdlCell(canvas, i, j);
            }
        }
    }
    SDL_RenderFlush(canvas.renderer);
}

void sdlSoftwareRendererOnTheWorstBoard(benchmark::State& state, WorstBoard kind) {
    std::int32_t serial = fillWorstBoard(kind);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pictureWidth, pictureHeight, 32,
                                                          SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError(SDL_GetError());
        SDL_FreeSurface(surface);
        return;
    }
    SdlCanvas canvas{renderer};
    for (auto _ : state) {
        drawSdlFrame(canvas, serial);
        benchmark::DoNotOptimize(surface->pixels);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

BENCHMARK_CAPTURE(drawFrameOnTheWorstBoard, horizontalBars, WorstBoard::horizontalBars)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawFrameOnTheWorstBoard, uprightBars, WorstBoard::uprightBars)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawFrameOnTheWorstBoard, fragments, WorstBoard::fragments)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlSoftwareRendererOnTheWorstBoard, horizontalBars, WorstBoard::horizontalBars)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlSoftwareRendererOnTheWorstBoard, uprightBars, WorstBoard::uprightBars)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlSoftwareRendererOnTheWorstBoard, fragments, WorstBoard::fragments)->Unit(benchmark::kMillisecond);

}  // namespace
