/*
 * Collects where the picture changed into a caller's Pending, merging the areas into one bounding
 * box once they outnumber the caller's limit.
 */
#include "platform/shared/areas.h"

#include <algorithm>
#include <utility>

namespace areas {

std::vector<picture::Area> atMost(std::vector<picture::Area> areas, std::size_t most) {
    if (areas.size() <= most) {
        return areas;
    }
    // More than `most` areas means at least one, so front() exists. With `most` 1, {0, 0, 10, 10}
    // and {20, 5, 10, 10} become {0, 0, 30, 15}.
    int left = areas.front().left;
    int top = areas.front().top;
    int right = left + areas.front().width;
    int bottom = top + areas.front().height;
    for (const picture::Area& area : areas) {
        left = std::min(left, area.left);
        top = std::min(top, area.top);
        right = std::max(right, area.left + area.width);
        bottom = std::max(bottom, area.top + area.height);
    }
    return {{left, top, right - left, bottom - top}};
}

bool copyChanges(std::uint32_t* shown, std::ptrdiff_t rowPixels, Pending& pending,
                 std::size_t most) {
    if (picture::revision() == pending.revision && !pending.stale) {
        return false;
    }
    const picture::ShownHolds holds =
        pending.stale ? picture::ShownHolds::anything : picture::ShownHolds::lastCopy;
    const std::vector<picture::Area> areas = picture::copyChangesTo(shown, rowPixels, holds);
    pending.revision = picture::revision();
    pending.stale = false;
    // Appended, since areas from earlier copies may still await the screen.
    pending.changed.insert(pending.changed.end(), areas.begin(), areas.end());
    // However many pictures come between two presents, the list stays short.
    pending.changed = atMost(std::move(pending.changed), most);
    // Tells of this copy alone: pending.changed may hold earlier areas even when this is false.
    return !areas.empty();
}

}  // namespace areas
