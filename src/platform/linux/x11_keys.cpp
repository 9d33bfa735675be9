/*
 * Drops key releases from the window's X event mask and reads Ctrl from raw presses.
 */
#include "platform/linux/x11_keys.h"

#include <SDL_syswm.h>

namespace x11_keys {

bool hearKeyPressesOnly(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless this is filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
        return false;
    }
    // XSelectInput replaces this client's whole mask, so SDL's other events are carried over.
    XSelectInput(info.info.x11.display, info.info.x11.window,
                 attributes.your_event_mask & ~KeyReleaseMask);
    XFlush(info.info.x11.display);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

std::optional<bool> ctrlOfKeyPress(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != KeyPress) {
        return std::nullopt;
    }
    // X gives the state just before the press, so Ctrl's own press yields false.
    return (message.msg.x11.event.xkey.state & ControlMask) != 0;
}

}  // namespace x11_keys
