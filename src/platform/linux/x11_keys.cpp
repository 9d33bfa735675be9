/*
 * Drops key releases from the window's X event mask once, then turns each raw key press into SDL
 * modifier bits. The first function's result tells the caller whether to use the second's
 * modifiers in place of SDL's own.
 */
#include "platform/linux/x11_keys.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace x11_keys {

bool hearKeyPressesOnly(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
        return false;
    }
    // This replaces the client's whole mask, so the mask in force is read first and loses only its
    // release bit.
    XSelectInput(info.info.x11.display, info.info.x11.window,
                 attributes.your_event_mask & ~KeyReleaseMask);
    XFlush(info.info.x11.display);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

std::optional<Uint16> modifiersOfKeyPress(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != KeyPress) {
        return std::nullopt;
    }
    const XKeyEvent& press = message.msg.x11.event.xkey;
    // The modifier that NumLock sets is the keyboard map's choice; it stays for the
    // window's life, so it is looked up once.
    static const unsigned numLockMask = XkbKeysymToModifiers(press.display, XK_Num_Lock);
    Uint16 modifiers = KMOD_NONE;
    // X's state does not tell left from right, so both SDL bits are set: state 5 (Control 4, Shift
    // 1) gives KMOD_CTRL | KMOD_SHIFT.
    if ((press.state & ControlMask) != 0) {
        modifiers |= KMOD_CTRL;
    }
    if ((press.state & ShiftMask) != 0) {
        modifiers |= KMOD_SHIFT;
    }
    if (numLockMask != 0 && (press.state & numLockMask) != 0) {
        modifiers |= KMOD_NUM;
    }
    return modifiers;
}

}  // namespace x11_keys
