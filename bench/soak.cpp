// A random player for a million iterations of runGame on a 10 x 10 and a 300 x 300
// board, with the game's invariants checked between every two iterations. Not a test:
// run it by hand after a change to the rules and read what it prints.
//
//   soak [iterations on 10 x 10 [iterations on 300 x 300]]

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "fresh_process.h"
#include "game/game.h"
#include "game_watch.h"
#include "playfield/board.h"
#include "seam/key_codes.h"
#include "test_platform.h"

namespace {

using testPlatform::millisecond;
using testPlatform::second;

constexpr std::int64_t defaultIterations = 1'000'000;
constexpr unsigned playerSeed = 20240607;
// Renewed whenever fewer than half of it is left; no iteration takes that long.
constexpr std::int64_t backstopLead = 10 * second;
constexpr std::int64_t longestPause = 100 * millisecond;

struct Totals {
    std::int64_t iterations = 0;
    std::int64_t games = 0;
    std::int64_t rowsCleared = 0;
    std::int64_t checks = 0;
};

// Any key at all, the ones the game ignores included.
std::vector<int> noiseKey(std::mt19937& random) {
    constexpr int keys[][2] = {{224, 72}, {224, 75}, {224, 77}, {224, 80}, {0, 75},
                               {72, 0},   {75, 0},   {80, 0},   {27, 0},   {83, 0}};
    const auto& key = keys[std::uniform_int_distribution<std::size_t>(0, 9)(random)];
    if (key[1] == 0) {
        return {key[0]};
    }
    return {key[0], key[1]};
}

// Steers each new piece to a column and a turn of its own choosing and drops it there,
// with a noise key now and then. Every other iteration reads no key, since an arrow
// acts only after an iteration that read none.
struct Player {
    std::mt19937 random{playerSeed};
    std::int32_t piece = 0;
    int turnsLeft = 0;
    std::int32_t targetColumn = 0;
    bool pressedLastTime = false;

    void start() {
        piece = 0;
        pressedLastTime = false;
    }

    std::vector<int> nextKey(std::int32_t newestSerial) {
        pressedLastTime = !pressedLastTime;
        if (!pressedLastTime) {
            return {};
        }
        if (newestSerial != piece) {
            piece = newestSerial;
            turnsLeft = std::uniform_int_distribution<int>(0, 3)(random);
            targetColumn = std::uniform_int_distribution<std::int32_t>(0, boardCols - 1)(random);
        }
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
            return noiseKey(random);
        }
        // Every key costs the piece rows, so the far columns come first.
        const std::int32_t column = leftmostColumnOf(piece);
        if (column < targetColumn && column < boardCols) {
            return {224, 77};
        }
        if (column > targetColumn && column < boardCols) {
            return {224, 75};
        }
        if (turnsLeft > 0) {
            --turnsLeft;
            return {224, 72};
        }
        return {keyCode::drop};
    }

    // boardCols when the piece has no cell left.
    static std::int32_t leftmostColumnOf(std::int32_t serial) {
        std::int32_t leftmost = boardCols;
        for (const auto& row : board) {
            for (std::int32_t column = 0; column < leftmost; ++column) {
                if (row[static_cast<std::size_t>(column)] == serial) {
                    leftmost = column;
                }
            }
        }
        return leftmost;
    }
};

// Plays one game, ending it with drops once iterationsLeft have run.
void playGame(int rows, int cols, std::int64_t iterationsLeft, Player& player, Totals& totals) {
    startFreshProcess();
    player.start();
    testPlatform::setCalendarSeconds(player.random());
    testPlatform::setConsoleInput(std::to_string(rows) + "\n" + std::to_string(cols) + "\n");

    gameWatch::KeyPlan plan;
    gameWatch::Watch watch;
    std::int64_t backstopAt = 0;
    const std::int64_t dropLimit = gameWatch::dropIterationLimit(rows, cols);
    std::int64_t drops = 0;
    auto renewBackstop = [&] {
        if (backstopAt < testPlatform::now() + backstopLead / 2) {
            backstopAt = testPlatform::now() + backstopLead;
            plan.scriptBackstop(backstopAt);
        }
    };
    renewBackstop();
    testPlatform::setWaitHook([&] {
        watch.checkIteration();
        plan.forgetRead();
        renewBackstop();
        if (plan.playerKeyPending()) {
            return;
        }
        if (watch.iterations >= iterationsLeft) {
            gameWatch::require(++drops <= dropLimit, "dropping pieces did not end the game");
            plan.script(testPlatform::now(), {keyCode::drop});
            return;
        }
        std::vector<int> codes = player.nextKey(watch.highestSerial);
        if (!codes.empty()) {
            const std::int64_t pause =
                std::uniform_int_distribution<std::int64_t>(0, longestPause)(player.random);
            plan.script(testPlatform::now() + pause, codes);
        }
    });
    gameWatch::require(runGame() == 0, "runGame did not return 0 after Esc");
    totals.rowsCleared += watch.checkSummary();
    testPlatform::setWaitHook(nullptr);
    totals.iterations += watch.iterations;
    totals.checks += watch.checks;
    ++totals.games;
}

void soak(int rows, int cols, std::int64_t iterations, Player& player) {
    const auto start = std::chrono::steady_clock::now();
    Totals totals;
    while (totals.iterations < iterations) {
        playGame(rows, cols, iterations - totals.iterations, player, totals);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf(
        "board %d x %d: iterations %lld, games %lld, rows cleared %lld, invariant checks %lld "
        "(%.0f s)\n",
        rows, cols, static_cast<long long>(totals.iterations), static_cast<long long>(totals.games),
        static_cast<long long>(totals.rowsCleared), static_cast<long long>(totals.checks),
        took.count());
    std::fflush(stdout);
}

std::int64_t iterationsArgument(int argc, char** argv, int index) {
    return argc > index ? std::atoll(argv[index]) : defaultIterations;
}

}  // namespace

int main(int argc, char** argv) {
    Player player;
    soak(10, 10, iterationsArgument(argc, argv, 1), player);
    soak(300, 300, iterationsArgument(argc, argv, 2), player);
    return 0;
}
