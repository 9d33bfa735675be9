// The calendar of seam/system.h, the C library's on every backend.

#include <ctime>

#include "seam/system.h"

std::int64_t calendarSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}
