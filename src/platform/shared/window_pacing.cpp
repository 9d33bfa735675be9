/*
 * Keeps the ring of recent present times and derives the event wait's limit from it.
 */
#include "platform/shared/window_pacing.h"

namespace windowPacing {

int Presents::waitLimitMilliseconds(bool somethingToShow, std::int64_t now) const {
    if (!somethingToShow) {
        return forever;
    }
    const std::int64_t untilDue = intervalNanoseconds - (now - last());
    if (untilDue <= 0) {
        return 0;
    }
    constexpr std::int64_t millisecond = 1'000'000;
    // Rounds up: 16.2 ms left gives 17, where 16 would end the wait before the present is due.
    return static_cast<int>((untilDue + millisecond - 1) / millisecond);
}

void Presents::presented(std::int64_t now) {
    recent_[next_] = now;
    next_ = (next_ + 1) % keyBurst;
}

}  // namespace windowPacing
