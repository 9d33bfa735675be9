#pragma once
// Back to the state of a process that has just started: the test platform reset and
// the playfield's globals at their starting values. Every run of the game in a test
// starts here, as every run of the real game starts with a new process.

#include "playfield/board.h"
#include "test_platform.h"

inline void startFreshProcess() {
    testPlatform::reset();
    board.clear();
    boardRows = 0;
    boardCols = 0;
    cellSize = 0;
    currentShape = 0;
    nextShape = 0;
    turnBias = false;
}
