#include "picture/slanted_line.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace picture {
namespace {

// Products of two coordinate differences need 66 bits.
__extension__ typedef __int128 Wide;

// The minor coordinate of a slanted line at one step of its major axis: the exact line
// rounded half up, kept as quotient and remainder over 2 * run so that a step adds
// instead of dividing. Rounding half up is the same from either end, so a line and its
// reverse paint the same pixels.
struct MinorCoordinate {
    long long quotient;
    long long remainder;  // 0 <= remainder < denominator
    long long denominator;
    long long stepNumerator;

    void step() {
        remainder += stepNumerator;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++quotient;
        } else if (remainder < 0) {
            remainder += denominator;
            --quotient;
        }
    }
};

// minor(major) = minor1 + floor(((major - major1) * rise + run / 2) / run), with run > 0.
MinorCoordinate minorAt(long long major, long long major1, long long minor1, long long run,
                        long long rise) {
    Wide numerator = Wide(2) * (major - major1) * rise + run;
    Wide denominator = Wide(2) * run;
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    return {minor1 + static_cast<long long>(quotient), static_cast<long long>(remainder),
            static_cast<long long>(denominator), 2 * rise};
}

}  // namespace

void paintSlantedLine(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t height,
                      long long x1, long long y1, long long x2, long long y2, std::uint32_t pixel) {
    bool alongX = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    long long major1 = alongX ? x1 : y1;
    long long minor1 = alongX ? y1 : x1;
    long long major2 = alongX ? x2 : y2;
    long long minor2 = alongX ? y2 : x2;
    if (major1 > major2) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
    }
    const long long firstStep = std::max(major1, 0LL);
    const long long lastStep = std::min<long long>(major2, (alongX ? width : height) - 1);
    if (firstStep > lastStep) {
        return;
    }
    const std::ptrdiff_t minorSize = alongX ? height : width;
    MinorCoordinate minor = minorAt(firstStep, major1, minor1, major2 - major1, minor2 - minor1);
    for (long long major = firstStep; major <= lastStep; ++major, minor.step()) {
        long long at = minor.quotient;
        if (at >= 0 && at < minorSize) {
            long long x = alongX ? major : at;
            long long y = alongX ? at : major;
            pixels[y * width + x] = pixel;
        }
    }
}

}  // namespace picture
