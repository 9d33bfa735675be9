/*
 * Plays runGame on a scripted clock and keyboard and compares the board and the times of the
 * frames with tables worked out by hand. A run types the board size, scripts its keys and then a
 * lone prefix code, whose reading throws and so freezes the board at the top of an iteration. The
 * playfield and the platform are global, so a test that plays several games starts a fresh process
 * before each one and sets up seed, size and keys again.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace gameTest {
namespace {

using Loop = GameTest;

constexpr std::int64_t ms = millisecond;

struct Keys {
    std::int64_t at;
    std::vector<int> codes;
};

void scriptAll(const std::vector<Keys>& keys) {
    for (const Keys& k : keys) {
        testPlatform::scriptKeys(k.at, k.codes);
    }
}

// Piece 1 (shape 0) after n ticks of free fall from its spawn, on the 10 x 10 board.
std::string firstPieceFallen(int rows) {
    std::string text;
    for (int row = 0; row < 10; ++row) {
        // The piece is two rows high, so rows runs from 0 to 8, where its lower half lies on the
        // last row.
        text += row == rows ? "....11....\n" : row == rows + 1 ? ".....11...\n" : "..........\n";
    }
    return text;
}

// frameAt is both the time at which the key is scripted and the time expected for the frame,
// because the arriving key ends the wait before it. Without a key, frameAt is the moment the tick
// runs out.
struct Iteration {
    std::vector<int> key;  // empty: no key is waiting
    std::int64_t frameAt;
    std::string boardAfter;
};

// Keys arrive between 0.1 s and 0.3 s after the frame where fastFall should be clear,
// and within 0.1 s where it should be set, so a wrong fastFall shows up as a frame at
// another time.
const std::vector<Iteration> eightIterations = {
    {{}, 0, firstPieceFallen(0)},
    {{extendedPrefix, left},
     200 * ms,
     "..........\n"
     "..........\n"
     "...11.....\n"
     "....11....\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"},
    {{extendedPrefix, left},
     400 * ms,
     "..........\n"
     "..........\n"
     "..........\n"
     "...11.....\n"
     "....11....\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"},
    {{},
     700 * ms + 1,
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "...11.....\n"
     "....11....\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"},
    {{extendedPrefix, down},
     900 * ms,
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "...11.....\n"
     "....11....\n"
     "..........\n"
     "..........\n"
     "..........\n"},
    {{drop},
     950 * ms,
     ".....2....\n"
     "....222...\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "...11.....\n"
     "....11....\n"},
    {{},
     1050 * ms + 1,
     "..........\n"
     ".....2....\n"
     "....222...\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "...11.....\n"
     "....11....\n"},
    {{extendedPrefix, up},
     1250 * ms,
     "..........\n"
     "..........\n"
     ".....2....\n"
     ".....22...\n"
     ".....2....\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "...11.....\n"
     "....11....\n"},
};
// The eighth iteration starts at 1250 ms, and the seventh read no key, so the long tick of 300 ms
// and one nanosecond applies again.
constexpr std::int64_t afterTheEighthWait = 1550 * ms + 1;

TEST_F(Loop, EightIterationsActAsTheKeysAndTheirPredecessorsSay) {
    const std::int64_t seed = seedGivingSecondShape(4);
    // The board is read only once a run has stopped, so each round replays the game from the start
    // and stops one iteration later than the round before.
    for (std::size_t done = 1; done <= eightIterations.size(); ++done) {
        SCOPED_TRACE(done);
        startFreshProcess();
        testPlatform::setCalendarSeconds(seed);
        typeBoardSize(10, 10);
        // The frame drawn before the loop; the first iteration adds a second 0.
        std::vector<std::int64_t> expectedFrames = {0};
        for (std::size_t i = 0; i < done; ++i) {
            const Iteration& it = eightIterations[i];
            if (!it.key.empty()) {
                testPlatform::scriptKeys(it.frameAt, it.key);
            }
            expectedFrames.push_back(it.frameAt);
        }
        // The stop arrives just when the next iteration is due, which reads it before drawing.
        // With done = 2 the game stops at 400 ms, and the frames are 0, 0 and 200 ms.
        const std::int64_t stop =
            done < eightIterations.size() ? eightIterations[done].frameAt : afterTheEighthWait;
        stopAt(stop);
        playUntilStopped();
        EXPECT_EQ(boardText(), eightIterations[done - 1].boardAfter);
        EXPECT_EQ(frameTimes(), expectedFrames);
        EXPECT_EQ(testPlatform::now(), stop);
    }
}

struct WaitCase {
    const char* what;
    std::vector<Keys> keys;
    // Lies after the last expected frame but before the next tick runs out. In the first case 1 s
    // falls between 900 ms + 3 and 1200 ms + 4; a later stop would let in another frame.
    std::int64_t stop;
    std::vector<std::int64_t> frames;
};

TEST_F(Loop, WaitEndsAtAWaitingKeyOrJustAfterTheTick) {
    // A wait runs out only when more than its length has passed, so the extra nanoseconds add up
    // from frame to frame, while a key ends the wait at its own time. In the fourth case the
    // iteration at 150 ms reads x and still waits 0.1 s; the one at 250 ms + 1 reads nothing and
    // waits 0.3 s again.
    const WaitCase cases[] = {
        {"0.3 s pass, and one nanosecond more",
         {},
         1 * second,
         {0, 0, 300 * ms + 1, 600 * ms + 2, 900 * ms + 3}},
        {"a key at exactly 0.3 s",
         {{300 * ms, {letterX}}},
         1 * second,
         {0, 0, 300 * ms, 600 * ms + 1, 900 * ms + 2}},
        {"after the down arrow 0.1 s, and one nanosecond more",
         {{50 * ms, {extendedPrefix, down}}},
         500 * ms,
         {0, 0, 50 * ms, 150 * ms + 1, 450 * ms + 2}},
        {"a key at exactly 0.1 s keeps the short tick",
         {{50 * ms, {extendedPrefix, down}}, {150 * ms, {letterX}}},
         600 * ms,
         {0, 0, 50 * ms, 150 * ms, 250 * ms + 1, 550 * ms + 2}},
        {"a key already waiting ends the wait at once",
         {{200 * ms, {letterX, letterX}}},
         600 * ms,
         {0, 0, 200 * ms, 200 * ms, 500 * ms + 1}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.what);
        startFreshProcess();
        typeBoardSize(20, 10);
        scriptAll(c.keys);
        stopAt(c.stop);
        playUntilStopped();
        EXPECT_EQ(frameTimes(), c.frames);
    }
}

// Without keys, iteration n + 1 starts at n * tick, counting the first iteration as 1.
constexpr std::int64_t tick = 300 * ms + 1;

struct NextPieceCase {
    const char* what;
    std::vector<Keys> keys;
    std::int64_t stop;
    std::string board;
};

TEST_F(Loop, NextPieceComesInTheTickThatFindsThePieceLocked) {
    // Without keys, iteration 1 spawns the piece, iterations 2 to 9 take it down to row 8,
    // iteration 10 finds the floor and iteration 11 spawns piece 2. A stop at 10 * tick therefore
    // shows the board after ten iterations, and one at 11 * tick the board after eleven.
    const NextPieceCase cases[] = {
        {"a drop with s spawns in its own iteration",
         {{100 * ms, {drop}}},
         200 * ms,
         ".....2....\n"
         "....222...\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "....11....\n"
         ".....11...\n"},
        {"the tick that finds the floor only locks", {}, 10 * tick, firstPieceFallen(8)},
        {"the next tick spawns",
         {},
         11 * tick,
         ".....2....\n"
         "....222...\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "....11....\n"
         ".....11...\n"},
    };
    const std::int64_t seed = seedGivingSecondShape(4);
    for (const NextPieceCase& c : cases) {
        SCOPED_TRACE(c.what);
        startFreshProcess();
        testPlatform::setCalendarSeconds(seed);
        typeBoardSize(10, 10);
        scriptAll(c.keys);
        stopAt(c.stop);
        playUntilStopped();
        EXPECT_EQ(boardText(), c.board);
    }
}

struct LockedMoveCase {
    int arrow;
    std::string board;
};

// The tenth tick finds piece 1 on the floor; the arrow read in the eleventh iteration
// still moves it before that iteration's tick spawns piece 2.
TEST_F(Loop, ArrowStillMovesAPieceTheTickHasLocked) {
    const LockedMoveCase cases[] = {
        {right,
         ".....2....\n"
         "....222...\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         ".....11...\n"
         "......11..\n"},
        {left,
         ".....2....\n"
         "....222...\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "...11.....\n"
         "....11....\n"},
        {up,
         ".....2....\n"
         "....222...\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         ".....1....\n"
         "....11....\n"
         "....1.....\n"},
    };
    const std::int64_t seed = seedGivingSecondShape(4);
    for (const LockedMoveCase& c : cases) {
        SCOPED_TRACE(c.arrow);
        startFreshProcess();
        testPlatform::setCalendarSeconds(seed);
        typeBoardSize(10, 10);
        // Iteration 10 starts at 9 * tick; the arrow cuts its wait short after 100 ms and so
        // begins iteration 11. The stop 100 ms later comes before another tick can move piece 2.
        testPlatform::scriptKeys(9 * tick + 100 * ms, {extendedPrefix, c.arrow});
        stopAt(9 * tick + 200 * ms);
        playUntilStopped();
        EXPECT_EQ(boardText(), c.board);
    }
}

// The frames are compared along with the board because the down arrow shows in the timing: after a
// key at 400 ms the next frame comes at 500 ms + 1 instead of 700 ms + 1.
struct Outcome {
    std::string board;
    std::vector<std::int64_t> frames;
    bool operator==(const Outcome&) const = default;
};

// The key reaches the third iteration, when piece 1 lies low enough to turn.
Outcome playWithKey(const std::vector<int>& codes) {
    startFreshProcess();
    typeBoardSize(10, 10);
    testPlatform::scriptKeys(400 * ms, codes);
    stopAt(1 * second);
    playUntilStopped();
    return {boardText(), frameTimes()};
}

TEST_F(Loop, CapitalHKMPActLikeTheArrows) {
    const Outcome unlistedKey = playWithKey({letterX});
    for (int arrow : {up, left, right, down}) {
        SCOPED_TRACE(arrow);
        const Outcome letter = playWithKey({arrow});
        EXPECT_EQ(letter, playWithKey({extendedPrefix, arrow}));
        EXPECT_EQ(letter, playWithKey({0, arrow}));
        // Without this, three runs in which the key did nothing at all would also agree.
        EXPECT_NE(letter, unlistedKey);
    }
}

// Esc, other letters, capital S and an extended key whose own code is that of s: none
// moves the piece, each only cuts the wait short.
TEST_F(Loop, OtherKeysOnlyEndTheWait) {
    const std::vector<std::vector<int>> keys = {
        {esc},
        {letterX},
        {83},
        {extendedPrefix, drop},
        {functionPrefix, drop},
        {extendedPrefix, 71},
    };
    for (const auto& codes : keys) {
        SCOPED_TRACE(codes.back());
        startFreshProcess();
        typeBoardSize(10, 10);
        testPlatform::scriptKeys(100 * ms, codes);
        stopAt(1 * second);
        playUntilStopped();
        // Four iterations, at the last four times below, make three rows of fall. Both codes of a
        // pair must be read in one iteration: a code left over would end the next wait at once and
        // add a second frame at 100 ms.
        EXPECT_EQ(boardText(), firstPieceFallen(3));
        EXPECT_EQ(frameTimes(),
                  (std::vector<std::int64_t>{0, 0, 100 * ms, 400 * ms + 1, 700 * ms + 2}));
        EXPECT_TRUE(testPlatform::callsNamed("writeText").empty()) << "the game is still on";
    }
}

// secondFrame belongs to the second iteration, so it is frames[2], behind the frame drawn before
// the loop and that of the first iteration.
struct EarlyKeyCase {
    std::vector<int> codes;
    std::int64_t secondFrame;
};

// Typed after the width: read before piece 1 exists, so movePiece gets serial 0 and
// the empty board, which it leaves alone. Only the down arrow leaves a trace: a short
// first wait.
TEST_F(Loop, KeyWaitingBeforeTheFirstSpawnChangesNothingOnTheBoard) {
    const EarlyKeyCase cases[] = {
        {{extendedPrefix, left}, tick},         {{extendedPrefix, right}, tick},
        {{extendedPrefix, up}, tick},           {{drop}, tick},
        {{extendedPrefix, down}, 100 * ms + 1},
    };
    for (const EarlyKeyCase& c : cases) {
        SCOPED_TRACE(c.codes.back());
        startFreshProcess();
        typeBoardSize(10, 10);
        testPlatform::scriptKeys(0, c.codes);
        stopAt(1 * second);
        playUntilStopped();
        // This holds for the down arrow too: its iterations start at 0, 100 ms + 1, 400 ms + 2 and
        // 700 ms + 3, again four before the stop at 1 s.
        EXPECT_EQ(boardText(), firstPieceFallen(3));
        const auto frames = frameTimes();
        ASSERT_GE(frames.size(), 3u);
        EXPECT_EQ(frames[1], 0);
        EXPECT_EQ(frames[2], c.secondFrame);
        EXPECT_EQ(testPlatform::keysLeft(), 0u);
    }
}

// The window shows a frame when the game enters its wait; a stream of keys, each one
// already waiting when the wait begins, must not keep the frames from the screen.
TEST_F(Loop, EveryFrameIsFollowedByAWaitEvenWithAKeyWaiting) {
    typeBoardSize(10, 10);
    for (int key = 0; key < 20; ++key) {
        testPlatform::scriptKeys(0, {letterX});
    }
    // Scripted last, so that it is read behind the twenty keys due at the same time; the
    // twenty-first iteration reads it and stops before drawing or waiting.
    stopAt(0);
    int waits = 0;
    testPlatform::setWaitHook([&waits] { ++waits; });
    playUntilStopped();
    // The frame before the loop has no wait of its own; each of the 20 iterations has one.
    EXPECT_EQ(frameTimes().size(), 21U);
    EXPECT_EQ(waits, 20);
}

}  // namespace
}  // namespace gameTest
