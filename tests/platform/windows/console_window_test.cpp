// The console window while the game window is shown, on a console of the test's own.

#include "platform/windows/console.h"

#include <gtest/gtest.h>

namespace {

// The console window may be the player's own command prompt: hidden while the game
// window is shown, it must come back on the way out, however often that is asked for.
TEST(ConsoleWindowTest, HiddenDuringTheGameAndShownAgainOnTheWayOut) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << "under Wine a console of its own needs a display (DISPLAY)";
    HWND window = GetConsoleWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(IsWindowVisible(window));

    console::enterGame();
    EXPECT_FALSE(IsWindowVisible(window));

    console::restore();
    EXPECT_TRUE(IsWindowVisible(window));
    console::restore();
    EXPECT_TRUE(IsWindowVisible(window));
}

}  // namespace
