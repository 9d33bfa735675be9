#pragma once
// The slanted line, which the game never draws: its 128-bit arithmetic lives apart from
// the operations a frame makes by the hundred thousand.

#include <cstddef>
#include <cstdint>

namespace picture {

// One pixel per step along the major axis, each at the exact line rounded half up; only
// the steps that can land inside the width x height pixels are visited, so huge
// coordinates cost nothing extra. The line must not be horizontal or vertical.
void paintSlantedLine(std::uint32_t* pixels, std::ptrdiff_t width, std::ptrdiff_t height,
                      long long x1, long long y1, long long x2, long long y2, std::uint32_t pixel);

}  // namespace picture
