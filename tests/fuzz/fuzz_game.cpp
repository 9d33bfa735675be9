// Plays runGame with keys and waits decoded from arbitrary bytes on small boards,
// checks the board and the drawn counters between every two iterations, and, once
// the bytes are used up, drops pieces with s until the game must be over.
//
// The bytes: the rows, the columns, the calendar second that seeds the shapes, the
// screen size, then one event per byte (see keyOfEvent), some with a byte or two of
// their own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fresh_process.h"
#include "game/game.h"
#include "game_watch.h"
#include "seam/key_codes.h"
#include "test_platform.h"

namespace {

using testPlatform::millisecond;
using testPlatform::second;

constexpr std::int64_t gapUnit = 20 * millisecond;
constexpr int smallestSide = 10;
constexpr int sideChoices = 5;  // 10 to 14 rows and columns
constexpr int smallestScreen = 250;
constexpr int screenStep = 100;

// The fuzzer's bytes, read front to back; zeros once they run out.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t next = 0;

    bool usedUp() const { return next >= size; }
    int take() { return usedUp() ? 0 : data[next++]; }
};

// The low three bits of an event byte choose the key, the other five the wait before
// it. A raw code of 0 or 224 is a prefix and takes the next byte as its own code.
std::vector<int> keyOfEvent(int event, Bytes& bytes) {
    switch (event & 7) {
        case 0:
            return {keyCode::extendedPrefix, keyCode::up};
        case 1:
            return {keyCode::extendedPrefix, keyCode::left};
        case 2:
            return {keyCode::extendedPrefix, keyCode::right};
        case 3:
            return {keyCode::extendedPrefix, keyCode::down};
        case 4:
            return {keyCode::drop};
        case 5:
            return {keyCode::esc};
        case 6:
            return {};
        default: {
            int code = bytes.take();
            if (keyCode::isPrefix(code)) {
                return {code, bytes.take()};
            }
            return {code};
        }
    }
}

// Returns the time of the last event.
std::int64_t scriptEvents(Bytes& bytes, gameWatch::KeyPlan& plan) {
    std::int64_t at = 0;
    while (!bytes.usedUp()) {
        int event = bytes.take();
        at += (event >> 3) * gapUnit;
        std::vector<int> codes = keyOfEvent(event, bytes);
        if (!codes.empty()) {
            plan.script(at, codes);
        }
    }
    return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes{data, size};
    startFreshProcess();
    const int rows = smallestSide + bytes.take() % sideChoices;
    const int cols = smallestSide + bytes.take() % sideChoices;
    testPlatform::setCalendarSeconds(bytes.take());
    // Small screens too, which shrink the cells; a smaller window also draws faster.
    const int screen = bytes.take();
    testPlatform::setScreenSize(smallestScreen + screenStep * (screen & 7),
                                smallestScreen + screenStep * ((screen >> 3) & 7));
    testPlatform::setConsoleInput(std::to_string(rows) + "\n" + std::to_string(cols) + "\n");

    gameWatch::KeyPlan plan;
    const std::int64_t lastEvent = scriptEvents(bytes, plan);
    const std::int64_t dropLimit = gameWatch::dropIterationLimit(rows, cols);
    // The drops read their keys at once and only a row clear's 300 ms pause moves the
    // clock, so they cannot reach this Esc, which ends the wait after the summary line.
    plan.scriptBackstop(lastEvent + (dropLimit + 1) * second);

    gameWatch::Watch watch;
    std::int64_t drops = 0;
    testPlatform::setWaitHook([&] {
        watch.checkIteration();
        plan.forgetRead();
        if (plan.playerKeyPending()) {
            return;
        }
        gameWatch::require(++drops <= dropLimit, "dropping pieces did not end the game");
        plan.script(testPlatform::now(), {keyCode::drop});
    });
    gameWatch::require(runGame() == 0, "runGame did not return 0 after Esc");
    watch.checkSummary();
    testPlatform::setWaitHook(nullptr);
    return 0;
}
