#include "seam/graphics.h"

#include "picture/picture.h"
#include "platform/web/window.h"

// Flags other than 0 have no meaning here; the game passes 0.
void openWindow(int width, int height, int) {
    picture::open(width, height);
    window::open(width, height);
    window::publish();
}

int screenWidth() {
    return window::screenWidth();
}
int screenHeight() {
    return window::screenHeight();
}
