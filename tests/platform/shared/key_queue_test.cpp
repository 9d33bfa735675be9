/*
 * Checks KeyQueue from one thread and from two: codes come out in the order pushed, a push that
 * does not fit is dropped, and a blocked read or waitUntil wakes when another thread pushes. Each
 * test builds its own queue, so no code carries over between them. Deadlines are absolute
 * nanosecond values on the clock that monotonicClockNanoseconds reads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/shared/key_queue.h"
#include "seam/key_codes.h"

namespace {

constexpr std::int64_t millisecond = 1'000'000;
constexpr std::int64_t second = 1'000'000'000;

void pushOne(KeyQueue& queue, int code) {
    const int codes[] = {code};
    queue.push(codes);
}

std::vector<int> drain(KeyQueue& queue) {
    std::vector<int> codes;
    // keyWaiting is asked before each read because read blocks on an empty queue; without the
    // check the last turn of the loop would hang.
    while (queue.keyWaiting()) {
        codes.push_back(queue.read());
    }
    return codes;
}

// Pushes from another thread once the test thread is (most likely) blocked.
std::jthread pushLater(KeyQueue& queue, int code) {
    return std::jthread([&queue, code] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pushOne(queue, code);
    });
}

TEST(KeyQueue, HandsOutCodesInOrder) {
    KeyQueue queue;
    const int arrow[] = {keyCode::extendedPrefix, keyCode::up};
    queue.push(arrow);
    pushOne(queue, keyCode::drop);
    EXPECT_EQ(drain(queue),
              (std::vector<int>{keyCode::extendedPrefix, keyCode::up, keyCode::drop}));
    EXPECT_FALSE(queue.keyWaiting());
}

TEST(KeyQueue, DropsCodesBeyondItsCapacity) {
    KeyQueue queue;
    for (int code = 0; code < static_cast<int>(KeyQueue::capacity) + 10; ++code) {
        pushOne(queue, code % 256);
    }
    std::vector<int> codes = drain(queue);
    ASSERT_EQ(codes.size(), KeyQueue::capacity);
    // The last code kept is the one pushed at index capacity - 1, so an overflow discards the ten
    // newcomers and leaves what was already queued.
    EXPECT_EQ(codes.back(), (static_cast<int>(KeyQueue::capacity) - 1) % 256);
}

TEST(KeyQueue, DropsAPrefixedKeyWholeWhenOnlyItsPrefixWouldFit) {
    KeyQueue queue;
    // Runs capacity - 1 times, which leaves room for exactly one more code: enough for the prefix,
    // not for the pair.
    for (std::size_t count = 0; count + 1 < KeyQueue::capacity; ++count) {
        pushOne(queue, 1);
    }
    const int arrow[] = {keyCode::extendedPrefix, keyCode::down};
    queue.push(arrow);
    std::vector<int> codes = drain(queue);
    EXPECT_EQ(codes.size(), KeyQueue::capacity - 1);
    EXPECT_EQ(codes.back(), 1);
}

TEST(KeyQueue, ReadBlocksUntilAnotherThreadPushes) {
    KeyQueue queue;
    // Declared after the queue, so the thread is joined before the queue it refers to is
    // destroyed.
    auto pusher = pushLater(queue, keyCode::esc);
    EXPECT_EQ(queue.read(), keyCode::esc);
}

TEST(KeyQueue, WaitEndsWhenAnotherThreadPushes) {
    KeyQueue queue;
    // Ten seconds against a push after about 20 ms: a wait that misses the push still ends, and
    // then fails the deadline check.
    std::int64_t deadline = monotonicClockNanoseconds() + 10 * second;
    auto pusher = pushLater(queue, keyCode::drop);
    queue.waitUntil(deadline);
    EXPECT_TRUE(queue.keyWaiting());
    EXPECT_LT(monotonicClockNanoseconds(), deadline);
}

TEST(KeyQueue, WaitEndsOnlyOnceTheClockIsPastTheDeadline) {
    KeyQueue queue;
    std::int64_t deadline = monotonicClockNanoseconds() + 30 * millisecond;
    queue.waitUntil(deadline);
    EXPECT_GT(monotonicClockNanoseconds(), deadline);
    EXPECT_FALSE(queue.keyWaiting());
}

// Both must return without waiting; were either to wait, it would wait for an hour.
TEST(KeyQueue, WaitReturnsAtOnceForAPastDeadlineOrAWaitingKey) {
    struct {
        const char* name;
        bool keyFirst;
        std::int64_t deadlineFromNow;
    } cases[] = {{"past deadline", false, -second}, {"key waiting", true, 3600 * second}};
    for (const auto& c : cases) {
        KeyQueue queue;
        if (c.keyFirst) {
            pushOne(queue, 13);
        }
        std::int64_t start = monotonicClockNanoseconds();
        queue.waitUntil(start + c.deadlineFromNow);
        EXPECT_LT(monotonicClockNanoseconds() - start, second) << c.name;
    }
}

}  // namespace
