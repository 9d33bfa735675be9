#include "platform/linux/display_connection.h"

#include <SDL_keyboard.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <wayland-client.h>

#include <algorithm>

namespace display_connection {

Connection::Connection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) {
        return;
    }
    if (info.subsystem == SDL_SYSWM_X11) {
        x11_ = info.info.x11.display;
    } else if (info.subsystem == SDL_SYSWM_WAYLAND) {
        wayland_ = info.info.wl.display;
    }
}

int Connection::descriptor() const {
    if (x11_ != nullptr) {
        return ConnectionNumber(x11_);
    }
    if (wayland_ != nullptr) {
        return wl_display_get_fd(wayland_);
    }
    return -1;
}

bool Connection::holdsUnread() const {
    if (x11_ != nullptr) {
        // Xlib reads events while it waits for a reply (SDL's present waits for one), and
        // keeps those that came after the reply in its queue.
        return XEventsQueued(x11_, QueuedAfterFlush) > 0;
    }
    if (wayland_ != nullptr) {
        wl_display_flush(wayland_);
        // Refused while events already read wait in the queue to be dispatched.
        if (wl_display_prepare_read(wayland_) != 0) {
            return true;
        }
        wl_display_cancel_read(wayland_);
    }
    return false;
}

bool Connection::repeatsAHeldKey() const {
    if (wayland_ == nullptr) {
        return false;
    }
    int count = 0;
    const Uint8* pressed = SDL_GetKeyboardState(&count);
    return std::any_of(pressed, pressed + count, [](Uint8 down) { return down != 0; });
}

bool Connection::broken() const {
    return wayland_ != nullptr && wl_display_get_error(wayland_) != 0;
}

}  // namespace display_connection
