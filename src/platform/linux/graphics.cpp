// The backend's window on Linux: the window thread's, with the terminal read while it is
// open.

#include "platform/backend.h"
#include "platform/linux/console.h"
#include "platform/linux/terminal.h"
#include "platform/linux/window.h"

namespace backend {

void openWindow(int width, int height) {
    window::open(width, height);
    terminal::startReading(consoleKeys());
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
