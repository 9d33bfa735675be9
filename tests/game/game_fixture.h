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
#include "playfield/board.h"
#include "seam/key_codes.h"
#include "test_platform.h"

namespace gameTest {

using testPlatform::millisecond;
using testPlatform::second;

using namespace keyCode;
// A key the game does not act on.
constexpr int letterX = 120;

constexpr char helpText[] =
    "(游戏结束后按esc退出)\n"
    "上键：逆时针旋转方块\n"
    "下键：加速游戏\n"
    "\n"
    "左键：方块左移\n"
    "右键：方块右移\n"
    "s：方块直接下落\t(英文输入法！！！)\n";
constexpr char heightPrompt[] = "\n请输入游戏高度（大于9）：";
constexpr char widthPrompt[] = "\n请输入游戏宽度（大于9）：";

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
