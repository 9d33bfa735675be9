#pragma once
// A fresh process for every run of runGame: the test platform reset and the playfield
// globals back at their starting values, with helpers to steer and read a run.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "board_text.h"
#include "fresh_process.h"
#include "game/game.h"
#include "game/texts.h"
#include "playfield/board.h"
#include "seam/key_codes.h"
#include "test_platform.h"

namespace gameTest {

using testPlatform::millisecond;
using testPlatform::second;

using namespace keyCode;
// A key the game does not act on.
constexpr int letterX = 120;

using gameText::heightPrompt;
using gameText::helpText;
using gameText::widthPrompt;

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override { startFreshProcess(); }
};

inline void typeBoardSize(int rows, int cols) {
    testPlatform::setConsoleInput(std::to_string(rows) + "\n" + std::to_string(cols) + "\n");
}

// A lone prefix code at atNanoseconds: the iteration that reads it asks for the second
// code of a key that never comes, and the test platform throws, so the run stops right
// at the top of that iteration.
inline void stopAt(std::int64_t atNanoseconds) {
    testPlatform::scriptKeys(atNanoseconds, {extendedPrefix});
}

inline void playUntilStopped() {
    EXPECT_THROW(runGame(), testPlatform::KeysExhausted);
}

inline int cellsOf(std::int32_t serial) {
    int count = 0;
    for (const auto& row : board) {
        for (std::int32_t cell : row) {
            count += cell == serial;
        }
    }
    return count;
}

// Every frame starts with a clear, so these are the times of the frames, the one
// drawn before the loop first.
inline std::vector<std::int64_t> frameTimes() {
    std::vector<std::int64_t> times;
    for (const auto& call : testPlatform::callsNamed("clearWindow")) {
        times.push_back(call.atNanoseconds);
    }
    return times;
}

// The time of the last frame. A run that drew none (one that ended at the prompt) fails
// the test here, instead of reading past the end of the frames and ending the program.
inline void lastFrameTime(std::int64_t& time) {
    const std::vector<std::int64_t> times = frameTimes();
    ASSERT_FALSE(times.empty()) << "the run drew no frame";
    time = times.back();
}

// The first shape drawn after seeding is the shape of piece 2.
inline std::int64_t seedGivingSecondShape(int shape) {
    for (std::int64_t seed = 0;; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        if (std::rand() % 7 == shape) {
            return seed;
        }
    }
}

}  // namespace gameTest
