// The screen number a display name gives, as Xlib reads it: after the last colon, past
// a dot; a host's own dots do not count.

#include <gtest/gtest.h>

#include "named_cases.h"
#include "platform/linux/x11_screen.h"

namespace {

using namedCases::PrintTo;

struct NameCase {
    const char* name;
    const char* displayName;
    int screen;
};

const NameCase nameCases[] = {
    {"NoScreen", ":0", 0},
    {"FirstScreen", ":0.0", 0},
    {"SecondScreen", ":0.1", 1},
    {"OnAHost", "localhost:10.2", 2},
    {"DottedHostWithoutScreen", "host.example:0", 0},
    {"DottedHostWithScreen", "host.example:0.1", 1},
    {"SocketPath", "/private/tmp/com.apple.launchd.x/org.xquartz:0", 0},
    {"NotANumber", ":0.x", 0},
    {"Empty", "", 0},
};

class DisplayName : public testing::TestWithParam<NameCase> {};

TEST_P(DisplayName, GivesItsScreen) {
    EXPECT_EQ(x11_screen::screenOfDisplayName(GetParam().displayName), GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(Names, DisplayName, testing::ValuesIn(nameCases), namedCases::byName);

}  // namespace
