// The floor of key to screen: a plain Xlib window that, at each key press, fills the
// rectangle where the game shows its score in a new colour. No toolkit, no pixels sent:
// the least a program can do to show a key. bench/measure_game.py times it beside the
// game and key_probe.
// Usage: xlib_key_probe WIDTH HEIGHT

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const unsigned width = std::stoul(argv[1]);
    const unsigned height = std::stoul(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height,
                                        0, 0, BlackPixel(display, screen));
    XStoreName(display, window, "xlib_key_probe");
    // How the measuring script finds the window, as it finds the SDL programs'.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSelectInput(display, window, KeyPressMask | ExposureMask);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    unsigned long colour = 0x203040;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            colour ^= 0x5F7F3F;
            XSetForeground(display, gc, colour);
            XFillRectangle(display, window, gc, static_cast<int>(width) - 115, 125, 100, 22);
            XFlush(display);
        }
    }
}
