#include "seam/graphics.h"

#include "picture/picture.h"
#include "platform/linux/console.h"
#include "platform/linux/terminal.h"
#include "platform/linux/window.h"

// Flags other than 0 have no meaning here; the game passes 0.
void openWindow(int width, int height, int) {
    picture::open(width, height);
    window::open(width, height);
    terminal::startReading(consoleKeys());
    window::publish();
}

int screenWidth() {
    return window::screenWidth();
}
int screenHeight() {
    return window::screenHeight();
}
