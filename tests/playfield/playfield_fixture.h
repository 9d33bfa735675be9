#pragma once
// Every playfield test starts from a fresh process: empty board, zero globals, a reset
// test platform.

#include <gtest/gtest.h>

#include <ostream>

#include "board_text.h"
#include "fresh_process.h"
#include "named_cases.h"
#include "playfield/board.h"

// Failure messages name the state instead of showing its bytes.
inline void PrintTo(GameState state, std::ostream* out) {
    switch (state) {
        case GameState::GameOver:
            *out << "GameOver";
            break;
        case GameState::Falling:
            *out << "Falling";
            break;
        case GameState::NeedPiece:
            *out << "NeedPiece";
            break;
    }
}

class PlayfieldTest : public ::testing::Test {
  protected:
    void SetUp() override { startFreshProcess(); }
};
