// The changed areas a backend hands to the screen: a few as they are, more as the one
// that holds them all; and a window's buffer brought up to date when the game publishes.

#include "platform/shared/areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

constexpr int width = 100;
constexpr int height = 90;

void drawSolid(int left, int top, int right, int bottom) {
    picture::setFillColor(0x00FF00);
    picture::setLineAndTextColor(0x00FF00);
    picture::rectangle(left, top, right, bottom);
}

bool showsThePicture(const std::vector<std::uint32_t>& shown) {
    return std::equal(shown.begin(), shown.end(), picture::pixels());
}

TEST(AreasTest, APublishComparesAStaleBufferWholeAndElseOnlyANewPicture) {
    picture::open(width, height);
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height, 0x123456);
    areas::Pending pending;
    EXPECT_TRUE(areas::copyChanges(shown.data(), width, pending, most));
    EXPECT_EQ(pending.changed, (std::vector<Area>{{0, 0, width, height}}));
    EXPECT_TRUE(showsThePicture(shown));

    pending.changed.clear();
    EXPECT_FALSE(areas::copyChanges(shown.data(), width, pending, most));
    EXPECT_TRUE(pending.changed.empty());

    drawSolid(5, 7, 9, 8);
    EXPECT_TRUE(areas::copyChanges(shown.data(), width, pending, most));
    EXPECT_EQ(pending.changed, (std::vector<Area>{{5, 7, 5, 2}}));
    EXPECT_TRUE(showsThePicture(shown));

    // a stale buffer that already shows the picture has nothing to add
    pending.changed.clear();
    pending.stale = true;
    EXPECT_FALSE(areas::copyChanges(shown.data(), width, pending, most));
    EXPECT_FALSE(pending.stale);
    EXPECT_TRUE(pending.changed.empty());
}

TEST(AreasTest, PublishesBetweenTwoPresentsKeepAtMostTheAreasGiven) {
    picture::open(width, height);
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height, 0);
    areas::Pending pending;
    EXPECT_FALSE(areas::copyChanges(shown.data(), width, pending, 1));

    drawSolid(2, 1, 3, 1);
    drawSolid(10, 50, 12, 52);
    EXPECT_TRUE(areas::copyChanges(shown.data(), width, pending, 1));
    EXPECT_EQ(pending.changed, (std::vector<Area>{{2, 1, 11, 52}}));

    drawSolid(80, 80, 80, 80);
    EXPECT_TRUE(areas::copyChanges(shown.data(), width, pending, 1));
    EXPECT_EQ(pending.changed, (std::vector<Area>{{2, 1, 79, 80}}));
    EXPECT_TRUE(showsThePicture(shown));
}

}  // namespace
