// The game window as the system sees it, opened beside a console of the test's own.

#include "platform/windows/window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "picture/picture.h"

namespace {

constexpr wchar_t windowClassName[] = L"blockfall window";

// Its client area exactly the size asked, a fixed size with a close box and a minimise
// box, the program's name as its title, and its top-left corner at the console window's,
// a negative coordinate becoming 0.
TEST(WindowTest, ExactClientSizeFixedFrameTitleAndPlaceAtTheConsole) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << "under Wine a console of its own needs a display (DISPLAY)";
    HWND console = GetConsoleWindow();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(SetWindowPos(console, nullptr, -40, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    RECT consoleFrame{};
    ASSERT_TRUE(GetWindowRect(console, &consoleFrame));

    const int width = 890;
    const int height = 300;
    picture::open(width, height);
    window::open(width, height);
    HWND game = FindWindowW(windowClassName, nullptr);
    ASSERT_NE(game, nullptr);

    RECT client{};
    ASSERT_TRUE(GetClientRect(game, &client));
    EXPECT_EQ(client.right - client.left, width);
    EXPECT_EQ(client.bottom - client.top, height);

    const LONG style = GetWindowLongW(game, GWL_STYLE);
    EXPECT_EQ(style & WS_THICKFRAME, 0);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_NE(style & WS_SYSMENU, 0);

    wchar_t title[64] = {};
    GetWindowTextW(game, title, 64);
    EXPECT_STREQ(title, L"platform_windows_test");

    RECT frame{};
    ASSERT_TRUE(GetWindowRect(game, &frame));
    EXPECT_EQ(frame.left, consoleFrame.left < 0 ? 0 : consoleFrame.left);
    EXPECT_EQ(frame.top, consoleFrame.top < 0 ? 0 : consoleFrame.top);
    EXPECT_LT(consoleFrame.left, 0) << "the console window did not go where it was put";
}

}  // namespace
