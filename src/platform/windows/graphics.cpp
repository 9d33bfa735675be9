// The backend's window on Windows: the window thread's, with the console handing over
// single key presses while it is open.

#include <windows.h>

#include "platform/backend.h"
#include "platform/windows/console.h"
#include "platform/windows/window.h"

namespace backend {

void openWindow(int width, int height) {
    window::open(width, height);
    console::enterGame();
}

void publish() {
    window::publish();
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

}  // namespace backend
