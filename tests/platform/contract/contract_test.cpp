// The rules of platform/backend.h, held on the backend this suite is linked with: every
// backend runs it (blockfall_contract_suite in cmake/suites.cmake), on the platform it
// was built for, through nothing but the interface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "contract_keys.h"
#include "named_cases.h"
#include "picture/picture.h"
#include "platform/backend.h"
#include "seam/key_codes.h"

namespace {

using namedCases::PrintTo;

constexpr std::int64_t millisecond = 1'000'000;
constexpr std::int64_t second = 1'000 * millisecond;
constexpr int windowWidth = 320;
constexpr int windowHeight = 200;

// As the seam starts a backend: once a process, and the window on a picture already open
// at its size.
class StartedBackend : public testing::Environment {
  public:
    void SetUp() override {
        backend::start();
        picture::open(windowWidth, windowHeight);
        backend::openWindow(windowWidth, windowHeight);
    }
};

const testing::Environment* const startedBackend =
    testing::AddGlobalTestEnvironment(new StartedBackend);

TEST(Starting, TheArgumentsAreThoseAfterTheProgramsName) {
    std::string name = "blockfall";
    std::string size = "--size";
    std::string rows = "10";
    char* argv[] = {name.data(), size.data(), rows.data()};
    EXPECT_EQ(backend::programArguments(3, argv), (std::vector<std::string>{"--size", "10"}));
}

TEST(Starting, TheHelpAnswersHelpAndSaysWhereToReadMore) {
    const std::vector<std::string> help = backend::helpArguments();
    EXPECT_NE(std::find(help.begin(), help.end(), "--help"), help.end());
    EXPECT_FALSE(backend::furtherReading().empty());
}

TEST(Window, TheScreenHasASize) {
    EXPECT_GT(backend::screenWidth(), 0);
    EXPECT_GT(backend::screenHeight(), 0);
}

// The screen takes the picture; the picture is the game's alone.
TEST(Window, PublishingLeavesThePictureAsItWas) {
    picture::setFillColor(0xFF0000);
    picture::rectangle(10, 10, 60, 40);
    const std::vector<std::uint32_t> drawn(
        picture::pixels(), picture::pixels() + std::size_t{windowWidth} * windowHeight);
    const std::uint64_t revision = picture::revision();
    backend::publish();
    backend::publish();
    EXPECT_EQ(picture::revision(), revision);
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), picture::pixels()));
}

TEST(Clock, NeverGoesBack) {
    std::int64_t last = backend::monotonicNanoseconds();
    for (int reading = 0; reading < 1000; ++reading) {
        const std::int64_t now = backend::monotonicNanoseconds();
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(Clock, ASleepLastsAtLeastItsLength) {
    const std::int64_t before = backend::monotonicNanoseconds();
    backend::sleepMilliseconds(3);
    EXPECT_GE(backend::monotonicNanoseconds() - before, 3 * millisecond);
}

struct DeadlineCase {
    std::string name;
    // The deadline after the clock's reading before the wait.
    std::int64_t after;
};

class Deadline : public testing::TestWithParam<DeadlineCase> {};

TEST_P(Deadline, AWaitWithNoKeyEndsOnlyOnceTheClockReadsPastIt) {
    ASSERT_FALSE(backend::keyWaiting());
    const std::int64_t deadline = backend::monotonicNanoseconds() + GetParam().after;
    backend::waitForKey(deadline);
    EXPECT_GT(backend::monotonicNanoseconds(), deadline);
}

INSTANTIATE_TEST_SUITE_P(Waits, Deadline,
                         testing::Values(DeadlineCase{"Passed", -second},
                                         // A reading equal to the deadline is not past it.
                                         DeadlineCase{"Now", 0},
                                         DeadlineCase{"Soon", 3 * millisecond}),
                         namedCases::byName);

struct KeyCase {
    std::string name;
    std::vector<int> codes;
};

class Keys : public testing::TestWithParam<KeyCase> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(backend::keyWaiting());
        if (!contractKeys::press(GetParam().codes)) {
            GTEST_SKIP() << "this backend gives the contract suite no way to press keys";
        }
    }
};

TEST_P(Keys, AKeysCodesComeWholeAndInOrder) {
    std::vector<int> read;
    for (std::size_t index = 0; index < GetParam().codes.size(); ++index) {
        ASSERT_TRUE(backend::keyWaiting()) << "after " << testing::PrintToString(read);
        read.push_back(backend::readKey());
    }
    EXPECT_EQ(read, GetParam().codes);
    EXPECT_FALSE(backend::keyWaiting());
}

TEST_P(Keys, AWaitingKeyEndsTheWaitAtOnce) {
    const std::int64_t deadline = backend::monotonicNanoseconds() + 10 * second;
    backend::waitForKey(deadline);
    EXPECT_LE(backend::monotonicNanoseconds(), deadline);
    for (int code : GetParam().codes) {
        ASSERT_TRUE(backend::keyWaiting());
        EXPECT_EQ(backend::readKey(), code);
    }
}

INSTANTIATE_TEST_SUITE_P(Pressed, Keys,
                         testing::Values(KeyCase{"Character", {'a'}},
                                         KeyCase{"Arrow", {keyCode::extendedPrefix, keyCode::left}},
                                         KeyCase{"FunctionKey", {keyCode::functionPrefix, 59}}),
                         namedCases::byName);

// The game writes each text whole and flushes it; a console in another character set
// takes it converted, and the stream stays usable.
TEST(Streams, TakeAWholeTextAndItsFlush) {
    for (std::ostream* stream : {&backend::consoleOutput(), &backend::consoleErrors()}) {
        *stream << "the contract suite wrote this line\n" << std::flush;
        EXPECT_TRUE(stream->good());
    }
}

TEST(Streams, AreTheSameStreamsAtEveryCall) {
    EXPECT_EQ(&backend::consoleInput(), &backend::consoleInput());
    EXPECT_EQ(&backend::consoleOutput(), &backend::consoleOutput());
    EXPECT_EQ(&backend::consoleErrors(), &backend::consoleErrors());
    EXPECT_NE(static_cast<std::ostream*>(&backend::consoleOutput()), &backend::consoleErrors());
}

}  // namespace
