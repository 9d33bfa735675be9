#include "seam/graphics.h"

#include <windows.h>

#include "picture/picture.h"
#include "platform/windows/console.h"
#include "platform/windows/window.h"

// Flags other than 0 have no meaning here; the game passes 0.
void openWindow(int width, int height, int) {
    picture::open(width, height);
    window::open(width, height);
    console::enterGame();
}

// The process asks for no awareness of display scaling, so on a scaled display these are
// the scaled screen's pixels, the window is sized in the same pixels, and the system
// enlarges the whole window: the board keeps its proportions to the screen.
int screenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}
int screenHeight() {
    return GetSystemMetrics(SM_CYSCREEN);
}
