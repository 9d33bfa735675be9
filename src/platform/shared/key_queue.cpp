/*
 * A ring buffer of key codes under one mutex: push wakes the waiting threads, read removes the
 * oldest code, and waitUntil leaves it for a later read.
 */
#include "platform/shared/key_queue.h"

#include <chrono>

std::int64_t monotonicClockNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void KeyQueue::push(std::span<const int> codes) {
    {
        std::lock_guard lock(mutex_);
        if (codes.empty() || count_ + codes.size() > capacity) {
            return;
        }
        for (int code : codes) {
            // Wraps round the array: with first_ 1022 and count_ 3, the code goes to slot 1.
            codes_[(first_ + count_) % capacity] = code;
            ++count_;
        }
    }
    // Wakes all, as read and waitUntil share this condition variable.
    keyArrived_.notify_all();
}

bool KeyQueue::keyWaiting() const {
    std::lock_guard lock(mutex_);
    return count_ > 0;
}

int KeyQueue::read() {
    std::unique_lock lock(mutex_);
    keyArrived_.wait(lock, [this] { return count_ > 0; });
    int code = codes_[first_];
    first_ = (first_ + 1) % capacity;
    --count_;
    return code;
}

void KeyQueue::waitUntil(std::int64_t deadlineNanoseconds) {
    // The condition variable sleeps on the very clock the deadline is read from; the loop
    // still checks it again, since a wake-up may come early.
    using Clock = std::chrono::steady_clock;
    // For a deadline of 500 it sleeps until 501, since at 500 the loop condition still holds.
    const Clock::time_point justPastDeadline{std::chrono::nanoseconds(deadlineNanoseconds + 1)};
    std::unique_lock lock(mutex_);
    while (count_ == 0 && monotonicClockNanoseconds() <= deadlineNanoseconds) {
        keyArrived_.wait_until(lock, justPastDeadline);
    }
}
