#include "platform/shared/areas.h"

#include <algorithm>

namespace areas {

std::vector<picture::Area> atMost(std::vector<picture::Area> areas, std::size_t most) {
    if (areas.size() <= most) {
        return areas;
    }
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

}  // namespace areas
