#pragma once
// The console key queue: codes pushed by the window and terminal threads, taken by
// the game thread. Bounded, so a flood of keys cannot grow memory.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>

// The steady clock in nanoseconds: the clock of the queue's deadlines.
std::int64_t monotonicClockNanoseconds();

class KeyQueue {
  public:
    static constexpr std::size_t capacity = 1024;

    // The codes of one key go in together, or, when they do not all fit, not at all,
    // so a prefix never arrives without its code.
    void push(std::span<const int> codes);
    bool keyWaiting() const;
    // Takes the next code, waiting for one if none is there.
    int read();
    // Returns once a key is waiting, or once the monotonic clock reads later than the
    // deadline; a reading equal to it does not end the wait.
    void waitUntil(std::int64_t deadlineNanoseconds);

  private:
    mutable std::mutex mutex_;
    std::condition_variable keyArrived_;
    std::array<int, capacity> codes_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};
