#pragma once
// How a desktop's window thread shows what the game thread publishes: complete pictures,
// at most one present every 17 ms, only their changed areas, and between presents the
// system's events, never so many in a row that presenting waits for them.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace windowPacing {

// Most areas a present hands to the system one by one; more are shown as the one that
// holds them (areas::copyChanges's `most`).
constexpr std::size_t areasPerPresent = 32;
// However fast events come, the window thread gets back to presenting after this many.
constexpr int eventsPerRound = 256;

// The window thread's own; its times are monotonicClockNanoseconds() readings.
class Presents {
  public:
    static constexpr std::int64_t intervalNanoseconds = 17'000'000;
    static constexpr int forever = -1;

    bool due(std::int64_t now) const { return now - lastPresent_ >= intervalNanoseconds; }
    // How long the thread's event wait may last: until the next present is due, rounded
    // up to whole milliseconds, or forever when there is nothing new to show.
    int waitLimitMilliseconds(bool somethingToShow, std::int64_t now) const;
    void presented(std::int64_t now) { lastPresent_ = now; }

  private:
    // Long enough ago that the first present is due at once.
    std::int64_t lastPresent_ = std::numeric_limits<std::int64_t>::min() / 2;
};

}  // namespace windowPacing
