#pragma once
// How a desktop window shows what the game publishes: complete pictures, only their
// changed areas, and between presents the system's events, never so many in a row that
// presenting waits for them. A picture a key asked for is shown at once; the others at
// most one every 17 ms.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace windowPacing {

// Most areas a present hands to the system one by one; more are shown as the one that
// holds them (areas::copyChanges's `most`).
constexpr std::size_t areasPerPresent = 32;
// However fast events come, the window gets back to presenting after this many.
constexpr int eventsPerRound = 256;

// The window's own; its times are monotonicClockNanoseconds() readings.
class Presents {
  public:
    static constexpr std::int64_t intervalNanoseconds = 17'000'000;
    static constexpr int forever = -1;
    // Presents of keys' pictures in a row that go at once however close they come: more
    // than any player's keys, and a flood of keys is still held to the interval.
    static constexpr std::size_t keyBurst = 4;

    // A picture no key asked for.
    bool due(std::int64_t now) const { return now - last() >= intervalNanoseconds; }
    // A picture a key asked for: at once, unless presents come faster than keyBurst in
    // keyBurst intervals.
    bool dueForKey(std::int64_t now) const {
        return now - recent_[next_] >= static_cast<std::int64_t>(keyBurst) * intervalNanoseconds;
    }
    // How long the event wait may last: until the next present is due, rounded up to
    // whole milliseconds, or forever when there is nothing new to show.
    int waitLimitMilliseconds(bool somethingToShow, std::int64_t now) const;
    void presented(std::int64_t now);

  private:
    std::int64_t last() const { return recent_[(next_ + keyBurst - 1) % keyBurst]; }

    // The last keyBurst presents, the oldest at next_; long enough ago at first that
    // every present is due at once.
    std::array<std::int64_t, keyBurst> recent_ = longAgo();
    std::size_t next_ = 0;

    static constexpr std::array<std::int64_t, keyBurst> longAgo() {
        std::array<std::int64_t, keyBurst> times{};
        times.fill(std::numeric_limits<std::int64_t>::min() / 2);
        return times;
    }
};

}  // namespace windowPacing
