#pragma once
// The window's keys on X11, kept cheap under any rate of typing.
//
// SDL's X11 backend answers every key release by scanning the whole of Xlib's event
// queue for a matching press (its key-repeat check), so a fast stream of keys costs
// time in proportion to the backlog, and the backlog feeds itself until the window
// thread never gets out of its event loop. The window therefore stops hearing key
// releases. SDL then never sees a modifier let go, so its modifier state is no use:
// the modifiers of a key press (Ctrl, and the Shift and NumLock that tell a keypad
// key's digit from its cursor key) are read from the raw X event that comes just
// before SDL's key-down event instead.

#include <SDL_events.h>
#include <SDL_video.h>

#include <optional>

namespace x11_keys {

// Stops SDL's connection from hearing key releases on the window, and has SDL hand
// over the raw X events. False when the window is not an X11 window.
bool hearKeyPressesOnly(SDL_Window* window);

// The raw X event's Ctrl, Shift and NumLock as SDL's modifiers, when it is a key press.
std::optional<Uint16> modifiersOfKeyPress(const SDL_SysWMmsg& message);

}  // namespace x11_keys
