// The backend's window on the page: a canvas.

#include "platform/backend.h"
#include "platform/web/window.h"

namespace backend {

void openWindow(int width, int height) {
    window::open(width, height);
}

void publish() {
    window::publish();
}

int screenWidth() {
    return window::screenWidth();
}
int screenHeight() {
    return window::screenHeight();
}

}  // namespace backend
