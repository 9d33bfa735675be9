#pragma once
// The X screen the window goes on: the one the display's name gives, such as screen 1 of
// DISPLAY=:0.1.
//
// SDL's X11 driver lists every screen of the display, the first screen first whatever the
// name gives, and each with its monitors at its own origin: a window asked for on any of
// them lands on the first one listed. Told to leave XRandR aside, SDL lists the named
// screen alone, whole, so the window goes there and the cells are sized from its size.
// On the first screen XRandR stays on: it lists that screen's monitors apart, and the
// cells fit the first of them.

#include <string_view>

namespace x11_screen {

// The screen number a display name ends with (":0.1", "host:10.2"); 0 where it names none.
int screenOfDisplayName(std::string_view name);

// Before SDL starts its video: keeps SDL's X11 driver to the screen that DISPLAY names.
void keepToNamedScreen();

}  // namespace x11_screen
