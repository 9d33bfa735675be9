// The game window as the system sees it, opened beside a console of the test's own.

#include "platform/windows/window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "picture/picture.h"
#include "platform/backend.h"
#include "platform/windows/console.h"
#include "platform/windows/key_records.h"
#include "seam/key_codes.h"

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

// What the window shows at its centre, read back from the window itself.
COLORREF shownAtCentre(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    const COLORREF shown = GetPixel(dc, client.right / 2, client.bottom / 2);
    ReleaseDC(window, dc);
    return shown;
}

void fillPicture(Color colour) {
    picture::setFillColor(colour);
    picture::setLineAndTextColor(colour);
    picture::rectangle(0, 0, picture::width() - 1, picture::height() - 1);
}

// The left arrow pressed in the window, as the game takes it: its two codes read.
void takeWindowKey(HWND window) {
    // WM_KEYDOWN's key data: repeat count 1, scan code 0x4B, bit 24 for an enhanced key.
    PostMessageW(window, WM_KEYDOWN, VK_LEFT, 1 | (0x4B << 16) | (1 << 24));
    ASSERT_EQ(backend::readKey(), keyCode::extendedPrefix);
    ASSERT_EQ(backend::readKey(), keyCode::left);
}

class ShownPictureTest : public testing::Test {
  protected:
    void SetUp() override {
        picture::open(width, height);
        backend::openWindow(width, height);
        window = FindWindowW(windowClassName, nullptr);
        ASSERT_NE(window, nullptr);
    }

    static constexpr int width = 200;
    static constexpr int height = 100;
    HWND window = nullptr;
};

// However soon after the picture before, a key's picture is on the window by the time
// the game has published it: the pacing never holds it back.
TEST_F(ShownPictureTest, AKeysPictureIsShownAtOnceAfterAnother) {
    for (Color colour : {0x0000FFu, 0x00FF00u, 0xFF0000u}) {
        takeWindowKey(window);
        fillPicture(colour);
        backend::publish();
        EXPECT_EQ(shownAtCentre(window), colour) << std::hex << colour;
    }
}

// A picture that no key asked for, published just after another, may wait for its
// present; the game's wait for its next tick shows it, without any key.
TEST_F(ShownPictureTest, APictureNoKeyAskedForIsShownDuringTheGamesWait) {
    fillPicture(0x0000FF);
    backend::publish();
    fillPicture(0x00FFFF);
    backend::publish();
    backend::waitForKey(backend::monotonicNanoseconds() + 100'000'000);
    EXPECT_FALSE(backend::keyWaiting());
    EXPECT_EQ(shownAtCentre(window), 0x00FFFFu);
}

}  // namespace
