// The changed areas a backend hands to the screen: a few as they are, more as the one
// that holds them all.

#include "platform/shared/areas.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using picture::Area;

constexpr std::size_t most = 4;

TEST(AreasTest, AFewAreasStayAsTheyAre) {
    const std::vector<Area> areas = {{10, 4, 3, 1}, {11, 6, 3, 1}, {12, 8, 3, 1}, {2, 20, 5, 5}};
    EXPECT_EQ(areas::atMost(areas, most), areas);
    EXPECT_TRUE(areas::atMost({}, most).empty());
}

TEST(AreasTest, MoreBecomeTheOneHoldingThemAll) {
    // the widest and the lowest are not the last: every side comes from the one that reaches
    // furthest
    const std::vector<Area> areas = {
        {10, 4, 3, 1}, {1, 6, 3, 1}, {12, 8, 30, 1}, {2, 20, 5, 60}, {5, 21, 2, 2}};
    EXPECT_EQ(areas::atMost(areas, most), (std::vector<Area>{{1, 4, 41, 76}}));
}

}  // namespace
