#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <ostream>
#include <string>

#include "display/frame.h"
#include "game/game.h"
#include "game/texts.h"
#include "playfield/board.h"
#include "playfield/playfield.h"
#include "seam/graphics.h"
#include "seam/key_codes.h"
#include "seam/program_name.h"
#include "seam/system.h"

namespace {

constexpr std::int32_t largestCell = 30;
constexpr int screenMargin = 100;
constexpr int sidePanelWidth = 200;
constexpr int panelHeight = 200;
constexpr std::int64_t normalTick = 300'000'000;
constexpr std::int64_t fastTick = 100'000'000;
constexpr int endPollMilliseconds = 50;

struct Game {
    GameState state = GameState::NeedPiece;
    std::int32_t serial = 0;
    std::int32_t score = 0;
    std::int32_t lines = 0;
    bool keyReadBefore = false;
    bool fastFall = false;
};

struct KeyPress {
    bool read = false;
    int key = 0;
};

bool askBoardSize() {
    try {
        if (promptDimension(boardRows, 1) && promptDimension(boardCols, 0)) {
            return true;
        }
        consoleErrors() << gameText::inputEnded << std::flush;
    } catch (const std::exception& failure) {
        consoleErrors() << "\n" BLOCKFALL_PROGRAM_NAME ": the console input could not be read: "
                        << failure.what() << "\n"
                        << std::flush;
    }
    return false;
}

std::int32_t cellSizeForBoard() {
    const int roomWide = screenWidth() - screenMargin;
    const int roomHigh = screenHeight() - screenMargin;
    if (boardRows * largestCell < roomHigh && boardCols * largestCell < roomWide) {
        return largestCell;
    }
    // A screen too small for the board still gets a board of one-pixel cells.
    return std::max(1, std::min(roomWide / boardCols, roomHigh / boardRows));
}

// The board's room leaves out the side panel, so a window that would be wider than the
// screen gets smaller cells, with the margin kept beside the panel. Windows that fit
// keep their cells.
std::int32_t cellSizeForScreen() {
    const std::int32_t cell = cellSizeForBoard();
    if (boardCols * cell + sidePanelWidth <= screenWidth()) {
        return cell;
    }
    const int roomWide = screenWidth() - screenMargin - sidePanelWidth;
    return std::max(1, std::min(cell, roomWide / boardCols));
}

void startGame() {
    cellSize = cellSizeForScreen();
    // Never lower than the side panel, so that its preview and texts always show; below
    // a short board the window stays black.
    openWindow(cellSize * boardCols + sidePanelWidth, std::max(cellSize * boardRows, panelHeight),
               0);
    sizeBoard();
    std::srand(static_cast<unsigned>(calendarSeconds()));
    nextShape = std::rand() % 7;
    // Serial 0: no preview and no advance, so the first piece keeps shape 0.
    drawFrame(0, 0, 0, true);
    setTextStyle(20, 10, u"黑体");
}

// Straight down to where the piece lands, 5 points a row.
void drop(Game& game) {
    movePiece(pieceMove::fall, &game.state, game.serial, &game.score, /*lockWhenBlocked=*/true,
              /*dropStep=*/true, /*dropToBottom=*/true);
}

// One row down; a piece that cannot fall locks, and the next tick brings a new one.
void fallOneRow(Game& game) {
    movePiece(pieceMove::fall, &game.state, game.serial, &game.score, /*lockWhenBlocked=*/true,
              /*dropStep=*/false, /*dropToBottom=*/false);
}

// A shift or a turn, all or nothing, then the fall that movePiece lets follow it.
void shiftOrTurn(Game& game, std::int32_t move) {
    movePiece(move, &game.state, game.serial, &game.score, /*lockWhenBlocked=*/false,
              /*dropStep=*/false, /*dropToBottom=*/false);
    game.fastFall = false;
}

// The s test looks at the first code only, so an extended key never drops.
KeyPress readPlayerKey(Game& game) {
    if (!keyWaiting()) {
        return {};
    }
    int key = readKey();
    if (key == keyCode::drop) {
        drop(game);
    } else if (keyCode::isPrefix(key)) {
        key = readKey();
    }
    return {true, key};
}

// Arrows act only after an iteration that read no key: a held arrow moves the piece
// once, while each of its repeats still hurries the fall.
void actOnArrow(Game& game, KeyPress press) {
    if (game.keyReadBefore) {
        if (!press.read) {
            game.fastFall = false;
        }
        return;
    }
    if (!press.read) {
        return;
    }
    switch (press.key) {
        case keyCode::up:
            shiftOrTurn(game, pieceMove::turn);
            break;
        case keyCode::left:
            shiftOrTurn(game, pieceMove::shiftLeft);
            break;
        case keyCode::right:
            shiftOrTurn(game, pieceMove::shiftRight);
            break;
        default:
            game.fastFall = press.key == keyCode::down;
    }
}

// False when the game is over; spawnedNow tells the frame whether a piece came in.
bool tick(Game& game, bool& spawnedNow) {
    switch (game.state) {
        case GameState::NeedPiece:
            clearFullRows(game.lines, game.score);
            ++game.serial;
            spawnPiece(game.state, game.serial);
            spawnedNow = true;
            return true;
        case GameState::Falling:
            fallOneRow(game);
            spawnedNow = false;
            return true;
        default:
            return false;
    }
}

// Blocks instead of polling, with the same outcome: a waiting key ends the wait at
// once, otherwise it lasts until strictly more than the tick has passed since the frame.
// The platform shows the new frame when the wait is entered, so it is entered even with
// a key already waiting: under a stream of keys the window still follows the game.
void waitForTick(bool fastFall) {
    const std::int64_t limit = fastFall ? fastTick : normalTick;
    waitForKeyOrDeadline(monotonicNanoseconds() + limit);
}

void play(Game& game) {
    for (;;) {
        const KeyPress press = readPlayerKey(game);
        actOnArrow(game, press);
        bool spawnedNow = false;
        if (!tick(game, spawnedNow)) {
            return;
        }
        drawFrame(game.serial, game.score, game.lines / 10, spawnedNow);
        game.keyReadBefore = press.read;
        waitForTick(game.fastFall);
    }
}

// Keys held as the game ended have queued up codes: all waiting codes are read in one
// pass, so the Esc behind them is found at once.
void waitForEsc() {
    for (;;) {
        while (keyWaiting()) {
            if (readKey() == keyCode::esc) {
                return;
            }
        }
        sleepMilliseconds(endPollMilliseconds);
    }
}

}  // namespace

int runGame() {
    consoleOutput() << gameText::helpText << std::flush;
    if (!askBoardSize()) {
        return 1;
    }
    startGame();
    Game game;
    play(game);
    // serial also counted the piece that did not fit.
    writeText(gameText::summaryLine(game.serial - 1, game.lines));
    waitForEsc();
    return 0;
}
