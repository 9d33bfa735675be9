// The desktop windows' pacing: a picture no key asked for at most every 17 ms, a key's
// picture at once unless keys come as only a flood brings them, the event wait no longer
// than the next present allows, and none at all with nothing to show.

#include "platform/shared/window_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

struct KeyCase {
    std::string name;
    // Milliseconds after start of the presents before, and of the key's picture.
    std::vector<std::int64_t> presents;
    std::int64_t keyAt;
    bool shownAtOnce;
};

class KeyPictureTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyPictureTest, GoesAtOnceUnlessKeysFlood) {
    Presents presents;
    for (std::int64_t at : GetParam().presents) {
        presents.presented(start + at * millisecond);
    }
    EXPECT_EQ(presents.dueForKey(start + GetParam().keyAt * millisecond), GetParam().shownAtOnce);
}

// Four presents in a row go however close; a fifth waits until the fourth before it is
// four intervals old. Held keys repeat every 25 ms or more, which is never held.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPictureTest,
    testing::Values(KeyCase{"First", {}, 0, true}, KeyCase{"JustAfterATicksPresent", {0}, 1, true},
                    KeyCase{"FourthInABurst", {0, 1, 2}, 3, true},
                    KeyCase{"FifthInABurst", {0, 1, 2, 3}, 4, false},
                    KeyCase{"FifthJustBeforeFourIntervals", {0, 1, 2, 3}, 67, false},
                    KeyCase{"FifthAtFourIntervals", {0, 1, 2, 3}, 68, true},
                    KeyCase{"HeldKeyRepeatingEvery25Milliseconds", {0, 25, 50, 75}, 100, true},
                    KeyCase{"AfterAStreamOfTicks", {0, 300, 600, 900}, 901, true}),
    namedCases::byName);

TEST(WindowPacingTest, AKeysPictureIsNotHeldByTheTicksInterval) {
    Presents presents;
    presents.presented(start);
    EXPECT_FALSE(presents.due(start + millisecond));
    EXPECT_TRUE(presents.dueForKey(start + millisecond));
}

}  // namespace
