// The seam as every backend has it (platform/shared/seam.cpp), on the test platform's
// backend: the screen gets the picture whenever the game blocks, and only then, and a new
// window shows the picture at its own size.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "named_cases.h"
#include "seam/graphics.h"
#include "seam/system.h"
#include "test_platform.h"

namespace {

using namedCases::PrintTo;

using testPlatform::millisecond;

struct BlockingCase {
    std::string name;
    // When a key comes, if one does.
    std::vector<std::int64_t> keysAt;
    std::function<void()> call;
    std::vector<std::string> expectedCalls;
};

class SeamTest : public testing::TestWithParam<BlockingCase> {
  protected:
    void SetUp() override { testPlatform::reset(); }
};

TEST_P(SeamTest, PublishesExactlyWhereTheGameBlocks) {
    for (std::int64_t at : GetParam().keysAt) {
        testPlatform::scriptKeys(at, {'a'});
    }
    GetParam().call();
    EXPECT_EQ(testPlatform::backendCalls(), GetParam().expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, SeamTest,
    testing::Values(BlockingCase{"ReadingWithNoKeyWaiting",
                                 {5 * millisecond},
                                 [] { readKey(); },
                                 {"publish", "readKey"}},
                    // The picture is not complete until the game has taken the keys that are there.
                    BlockingCase{"ReadingAWaitingKey", {0}, [] { readKey(); }, {"readKey"}},
                    BlockingCase{"WaitingWithNoKey",
                                 {},
                                 [] { waitForKeyOrDeadline(10 * millisecond); },
                                 {"publish", "waitForKey"}},
                    // Under a stream of keys every frame still reaches the screen.
                    BlockingCase{"WaitingWithAKeyWaiting",
                                 {0},
                                 [] { waitForKeyOrDeadline(10 * millisecond); },
                                 {"publish", "waitForKey"}},
                    BlockingCase{"Sleeping",
                                 {},
                                 [] { sleepMilliseconds(3); },
                                 {"publish", "sleepMilliseconds"}},
                    BlockingCase{"AskingWhetherAKeyWaits", {0}, [] { keyWaiting(); }, {}},
                    BlockingCase{"ReadingTheClock", {}, [] { monotonicNanoseconds(); }, {}}),
    namedCases::byName);

TEST(SeamWindowTest, OpensThePictureThenTheWindowAndShowsItAtOnce) {
    testPlatform::reset();
    openWindow(20, 10, 0);
    EXPECT_EQ(testPlatform::backendCalls(),
              (std::vector<std::string>{"openWindow 20x10 on a 20x10 picture", "publish"}));
}

}  // namespace
