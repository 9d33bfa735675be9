// A piece falling on the largest board (300 x 300 in 3-pixel cells, the 1100 x 900
// picture), drawn by drawFrame and shown by the real platform the way the game shows it:
// one fall, one frame and one wait per picture. bench/measure_game.py counts what this
// process and the X server spend on processor time per picture shown.
//
// Usage: falling_probe empty|full
//   empty: the piece falls on an otherwise empty board;
//   full:  every other cell is a piece of its own (the worst frame), but for a well
//          in the middle of the board, down which the piece falls.
// Standard output, times from the monotonic clock in nanoseconds:
//   open               the window shows the first picture; a line on standard input starts
//   start <ns>         the pictures follow from here
//   end <ns> <count>   count pictures were published since start

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "display/frame.h"
#include "playfield/playfield.h"
#include "seam/graphics.h"
#include "seam/system.h"

namespace {

constexpr std::int32_t boardSide = 300;
constexpr std::int32_t cell = 3;
constexpr std::int32_t wellLeft = 146;
constexpr std::int32_t wellRight = 153;
constexpr int pictureCount = 120;
constexpr std::int64_t spacing = 50'000'000;
constexpr std::int64_t settle = 100'000'000;
constexpr std::int32_t score = 123456;

bool inWell(std::int32_t col) {
    return col >= wellLeft && col <= wellRight;
}

// Returns the serial for the falling piece, one above every other.
std::int32_t fillBoard(bool full) {
    std::int32_t serial = 0;
    for (std::int32_t row = 0; row < boardSide; ++row) {
        for (std::int32_t col = 0; col < boardSide; ++col) {
            if (full && !inWell(col)) {
                board[row][col] = ++serial;
            }
        }
    }
    return serial + 1;
}

// An upright bar at the top of the well.
void placePiece(std::int32_t serial) {
    for (auto& row : board) {
        for (std::int32_t& value : row) {
            if (value == serial) {
                value = 0;
            }
        }
    }
    for (std::int32_t row = 0; row < 4; ++row) {
        board[row][wellLeft + 3] = serial;
    }
}

void waitUntil(std::int64_t deadline) {
    while (monotonicNanoseconds() < deadline) {
        waitForKeyOrDeadline(deadline);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool full = argc > 1 && std::strcmp(argv[1], "full") == 0;
    startPlatform();
    boardRows = boardSide;
    boardCols = boardSide;
    cellSize = cell;
    openWindow(boardSide * cell + 200, boardSide * cell, 0);
    sizeBoard();
    const std::int32_t serial = fillBoard(full);
    placePiece(serial);
    currentShape = 2;
    drawFrame(serial, score, 0, false);
    waitForKeyOrDeadline(monotonicNanoseconds() - 1);
    std::cout << "open" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    const std::int64_t start = monotonicNanoseconds();
    std::cout << "start " << start << std::endl;
    waitUntil(start + settle);
    for (int picture = 0; picture < pictureCount; ++picture) {
        const std::int64_t drawn = monotonicNanoseconds();
        GameState state = GameState::Falling;
        movePiece(pieceMove::fall, &state, serial, nullptr, false, false, false);
        if (state == GameState::NeedPiece || board[boardSide - 1][wellLeft + 3] == serial) {
            placePiece(serial);
        }
        drawFrame(serial, score, 0, false);
        waitUntil(drawn + spacing);
    }
    waitUntil(monotonicNanoseconds() + settle);
    std::cout << "end " << monotonicNanoseconds() << ' ' << pictureCount << std::endl;
    return 0;
}
