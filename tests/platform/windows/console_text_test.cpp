// The console's texts on Windows: UTF-8 in the program, UTF-16 for a console.

#include "platform/windows/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Cut {
    std::string bytes;
    std::size_t complete;
};

TEST(ConsoleTextTest, HoldsBackOnlyACharacterCutAtTheEnd) {
    const std::string height = "高";  // three bytes: E9 AB 98
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::vector<Cut> cases = {
        {"", 0},
        {"20\n", 3},
        {height, 3},
        {"a" + height.substr(0, 1), 1},
        {"a" + height.substr(0, 2), 1},
        {smile.substr(0, 3), 0},
        {smile, 4},
        {"ab\x80", 3},  // a stray continuation byte is passed on, not held
        {"ab\xFF", 3},  // so is a byte that starts no sequence
    };
    for (const Cut& c : cases) {
        EXPECT_EQ(consoleText::completeLength(c.bytes), c.complete) << c.bytes;
    }
}

TEST(ConsoleTextTest, ThePromptsRoundTripThroughUtf16) {
    const std::string prompt = "\n请输入游戏高度（大于9）：";
    const std::wstring wide = consoleText::wideFromUtf8(prompt);
    EXPECT_EQ(wide, L"\n请输入游戏高度（大于9）：");
    EXPECT_EQ(consoleText::utf8FromWide(wide), prompt);
    EXPECT_EQ(consoleText::wideFromUtf8(""), L"");
}

}  // namespace
