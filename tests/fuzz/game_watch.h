#pragma once
// What must hold between any two iterations of runGame, whatever the player types,
// and the bookkeeping that lets a scripted player end every game it starts. Shared
// by the game fuzz target and the soak program.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace gameWatch {

// Checks the board and the drawn counters after every iteration; aborts with a
// message on the first broken invariant, so that the fuzzer records the input.
struct Watch {
    std::int64_t iterations = 0;
    std::int64_t checks = 0;
    std::int32_t highestSerial = 0;
    std::int64_t score = 0;
    std::int64_t level = 0;
    std::size_t consoleSeen = 0;
    std::vector<std::int32_t> cellsOfSerial;  // scratch, indexed by serial
    std::vector<std::int32_t> serialsSeen;    // scratch

    // Call from the wait hook: the frame of this iteration is in the draw log, which
    // this clears.
    void checkIteration();
    // Call after runGame has returned: checks the summary line it wrote and returns
    // the number of rows it reports as cleared.
    std::int64_t checkSummary();

  private:
    void checkFrames();
    void checkSerials();
    void checkDrawnCounters();
};

// The key codes scripted on the test platform and not yet read, in the platform's
// order. The platform reads from the front, so whatever lies beyond keysLeft() has
// been read.
//
// A backstop is an Esc scripted behind every key of the player, so that the wait for
// Esc after the summary line ends whenever the game does; during play it is just a
// key that ends a wait early.
struct KeyPlan {
    struct Code {
        std::int64_t at;
        int code;
        bool backstop;
    };
    std::deque<Code> pending;

    void script(std::int64_t at, const std::vector<int>& codes);
    void scriptBackstop(std::int64_t at);
    void forgetRead();
    bool playerKeyPending() const;
};

// The drops after the player stops end a game of rows x cols cells within this many
// iterations: each one locks a piece in the spawn columns, which fill up.
std::int64_t dropIterationLimit(std::int32_t rows, std::int32_t cols);

[[noreturn]] void fail(const char* what);
inline void require(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

}  // namespace gameWatch
