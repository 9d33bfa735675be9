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

// The program's manifest makes it aware of display scaling, so on a scaled display too
// these are the screen's own pixels, the same pixels as the window's client area: the
// board fits the screen by the cell size rule, and every pixel of the picture is one of
// the screen's, never stretched by the system.
int screenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}
int screenHeight() {
    return GetSystemMetrics(SM_CYSCREEN);
}
