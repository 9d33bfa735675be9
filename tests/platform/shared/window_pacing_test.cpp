// The desktop window threads' pacing: a present at most every 17 ms, the event wait no
// longer than the next present allows, and none at all with nothing to show.

#include "platform/shared/window_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "named_cases.h"

namespace {

using namedCases::PrintTo;
using windowPacing::Presents;

constexpr std::int64_t millisecond = 1'000'000;
constexpr std::int64_t start = 1'000 * millisecond;

TEST(WindowPacingTest, TheFirstPresentIsDueAtOnce) {
    const Presents presents;
    EXPECT_TRUE(presents.due(0));
    EXPECT_EQ(presents.waitLimitMilliseconds(true, 0), 0);
}

TEST(WindowPacingTest, TheNextPresentIsDue17MillisecondsAfterTheLast) {
    Presents presents;
    presents.presented(start);
    EXPECT_FALSE(presents.due(start));
    EXPECT_FALSE(presents.due(start + 17 * millisecond - 1));
    EXPECT_TRUE(presents.due(start + 17 * millisecond));
}

struct WaitCase {
    std::string name;
    bool somethingToShow;
    std::int64_t sinceLastPresent;
    int expectedMilliseconds;
};

class WaitLimitTest : public testing::TestWithParam<WaitCase> {};

TEST_P(WaitLimitTest, WaitsNoLongerThanTheNextPresentAllows) {
    Presents presents;
    presents.presented(start);
    EXPECT_EQ(presents.waitLimitMilliseconds(GetParam().somethingToShow,
                                             start + GetParam().sinceLastPresent),
              GetParam().expectedMilliseconds);
}

// Rounded up: a wait that ends before the present is due would only wait again.
INSTANTIATE_TEST_SUITE_P(
    Limits, WaitLimitTest,
    testing::Values(WaitCase{"NothingToShow", false, 0, Presents::forever},
                    WaitCase{"NothingToShowLongAfter", false, 100 * millisecond, Presents::forever},
                    WaitCase{"JustPresented", true, 0, 17},
                    WaitCase{"PartWay", true, 5 * millisecond, 12},
                    WaitCase{"PartOfAMillisecondLeft", true, 17 * millisecond - 1, 1},
                    WaitCase{"MillisecondAndABitLeft", true, 15 * millisecond + 1, 2},
                    WaitCase{"Due", true, 17 * millisecond, 0},
                    WaitCase{"Overdue", true, 40 * millisecond, 0}),
    namedCases::byName);

}  // namespace
