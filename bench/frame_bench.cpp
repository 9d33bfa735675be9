// The worst frame: a full 300 x 300 board in 3-pixel cells (the 1100 x 900 picture of a
// 1920 x 1080 screen), drawn by drawFrame and by SDL2's own software renderer running the
// same operations, on three boards that each make a frame costly in their own way; the
// memset of the same picture (floor.cpp) is the floor. Targets, on the worst of them:
// drawFrame within 1/30 of SDL's time and within 10 times the memset. drawFrame draws
// through the Linux platform's drawing calls, as in the game. Beside them, the frame a
// key asks for on a small board half full, with its copy to a window, which costs what
// the key changed.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdint>
#include <vector>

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

// An empty board of the size given.
void startBoard(std::int32_t rows, std::int32_t cols, std::int32_t cell) {
    boardRows = rows;
    boardCols = cols;
    cellSize = cell;
    board.clear();
    sizeBoard();
}

// Returns the newest serial.
std::int32_t fillWorstBoard(WorstBoard kind) {
    startBoard(boardSide, boardSide, worstCellSize);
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

// A key's frame as the game draws it on a 20 x 10 board in 30-pixel cells, its lower half
// locked: a square piece shifts one column and back, and the frame goes to a window's copy
// of the picture. All but the piece's rows are drawn as the frame before drew them.
constexpr int playedRows = 20;
constexpr int playedCols = 10;
constexpr int playedCell = 30;

void fillPlayedBoard() {
    startBoard(playedRows, playedCols, playedCell);
    std::int32_t serial = 0;
    for (std::int32_t i = playedRows / 2; i < playedRows; ++i) {
        // Bars of four with one cell left open, so that no row is full.
        for (std::int32_t j = 0; j + 1 < playedCols; ++j) {
            board[i][(i + j) % playedCols] = serial + j / 4 + 1;
        }
        serial += 3;
    }
    currentShape = 2;
}

void placeSquare(std::int32_t left, std::int32_t value) {
    for (std::int32_t i = 3; i < 5; ++i) {
        for (std::int32_t j = left; j < left + 2; ++j) {
            board[i][j] = value;
        }
    }
}

void keyFrameOnAPlayedBoard(benchmark::State& state) {
    fillPlayedBoard();
    const std::int32_t serial = 1000;
    const int width = playedCols * playedCell + 200;
    const int height = playedRows * playedCell;
    picture::open(width, height);
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height);
    picture::copyChangesTo(shown.data(), width, picture::ShownHolds::anything);
    std::int32_t left = 3;
    for (auto _ : state) {
        placeSquare(left, 0);
        left = left == 3 ? 4 : 3;
        placeSquare(left, serial);
        drawFrame(serial, score, level, false);
        benchmark::DoNotOptimize(
            picture::copyChangesTo(shown.data(), width, picture::ShownHolds::lastCopy));
    }
}

BENCHMARK(keyFrameOnAPlayedBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawFrameOnTheWorstBoard, horizontalBars, WorstBoard::horizontalBars)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawFrameOnTheWorstBoard, uprightBars, WorstBoard::uprightBars)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawFrameOnTheWorstBoard, fragments, WorstBoard::fragments)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlSoftwareRendererOnTheWorstBoard, horizontalBars, WorstBoard::horizontalBars)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlSoftwareRendererOnTheWorstBoard, uprightBars, WorstBoard::uprightBars)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlSoftwareRendererOnTheWorstBoard, fragments, WorstBoard::fragments)
    ->Unit(benchmark::kMillisecond);

}  // namespace
