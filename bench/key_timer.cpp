// Key to screen as a player meets it, timed from the X server's side: an XTEST key press
// into a window, until the X server's first DAMAGE report for that window (its first
// pixels changed). bench/measure_game.py starts the programs and says which window gets
// each key; this program does the timing, so that no interpreter sits in the timed path.
//
// Standard input, one line per key:  WINDOW KEYCODE GAP_MICROSECONDS
//   the window gets the input focus, GAP_MICROSECONDS pass, and the key is pressed; it is
//   let go once the window has shown it (or a second has passed).
// Standard output, one line per key: the nanoseconds from press to report, or "none".

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <iostream>
#include <map>
#include <optional>

namespace {

constexpr std::int64_t timeLimit = 1'000'000'000;

std::int64_t now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

class Timer {
  public:
    explicit Timer(Display* display) : display_(display) {
        int error = 0;
        XDamageQueryExtension(display_, &damageEvent_, &error);
    }

    std::optional<std::int64_t> time(Window window, unsigned keycode, unsigned gap) {
        drain(0);
        watch(window);
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
        usleep(gap);
        drain(0);
        const std::int64_t pressed = now();
        XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
        XFlush(display_);
        std::optional<std::int64_t> shown = firstReport(window, pressed + timeLimit);
        XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
        XSync(display_, False);
        if (!shown) {
            return std::nullopt;
        }
        return *shown - pressed;
    }

  private:
    // The X server may give a new program's window the id of one that is gone: a window
    // is watched anew once its destruction has been seen.
    void watch(Window window) {
        if (damages_.count(window) == 0) {
            XSelectInput(display_, window, StructureNotifyMask);
            damages_[window] = XDamageCreate(display_, window, XDamageReportRawRectangles);
            XSync(display_, False);
        }
    }

    // The time the first report for the window was read, if one came by the end.
    std::optional<std::int64_t> firstReport(Window window, std::int64_t end) {
        for (;;) {
            if (std::optional<std::int64_t> shown = drain(window)) {
                return shown;
            }
            const std::int64_t left = end - now();
            if (left <= 0) {
                return std::nullopt;
            }
            pollfd readable{ConnectionNumber(display_), POLLIN, 0};
            poll(&readable, 1, static_cast<int>(left / 1'000'000 + 1));
        }
    }

    // Reads every event that has arrived; the time of the first report for the window.
    std::optional<std::int64_t> drain(Window window) {
        std::optional<std::int64_t> shown;
        while (XEventsQueued(display_, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == DestroyNotify) {
                damages_.erase(event.xdestroywindow.window);
            }
            if (event.type == damageEvent_ + XDamageNotify && !shown &&
                reinterpret_cast<XDamageNotifyEvent*>(&event)->drawable == window) {
                shown = now();
            }
        }
        return shown;
    }

    Display* display_;
    int damageEvent_ = 0;
    std::map<Window, Damage> damages_;
};

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    Timer timer(display);
    Window window = 0;
    unsigned keycode = 0;
    unsigned gap = 0;
    while (std::cin >> window >> keycode >> gap) {
        if (std::optional<std::int64_t> latency = timer.time(window, keycode, gap)) {
            std::cout << *latency << std::endl;
        } else {
            std::cout << "none" << std::endl;
        }
    }
    return 0;
}
