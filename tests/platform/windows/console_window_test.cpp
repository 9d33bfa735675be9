// The console window while the game window is shown, on a console of the test's own.

#include "platform/windows/console.h"

#include <gtest/gtest.h>

namespace {

class ConsoleWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        FreeConsole();
        ASSERT_TRUE(AllocConsole()) << "under Wine a console of its own needs a display (DISPLAY)";
        window = GetConsoleWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(IsWindowVisible(window));
    }

    HWND window = nullptr;
};

// The console window may be the player's own command prompt: minimised while the game
// window is shown, it stays on the taskbar, and it comes back on the way out, however
// often that is asked for.
TEST_F(ConsoleWindowTest, MinimisedDuringTheGameAndRestoredOnTheWayOut) {
    console::enterGame();
    console::minimiseWindow();
    EXPECT_TRUE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));

    console::restore();
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));
    console::restore();
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));
}

// A console window already minimised when the game begins stays so at its end: the game
// puts back only what it changed.
TEST_F(ConsoleWindowTest, AConsoleMinimisedBeforeTheGameStaysMinimised) {
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(window));

    console::enterGame();
    console::minimiseWindow();
    console::restore();
    EXPECT_TRUE(IsIconic(window));
}

// One the player brought back during the game stays as the player left it, here
// maximised: restoring it would make it small again.
TEST_F(ConsoleWindowTest, AConsoleBroughtBackDuringTheGameStaysAsThePlayerLeftIt) {
    console::enterGame();
    console::minimiseWindow();
    ShowWindow(window, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(window));

    console::restore();
    EXPECT_TRUE(IsZoomed(window));
    ShowWindow(window, SW_RESTORE);
}

}  // namespace
