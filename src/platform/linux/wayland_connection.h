#pragma once
// What SDL's Wayland driver leaves untold: that its connection to the compositor broke.
// SDL then only sends a quit event, as if the player had asked to leave.

#include <SDL_video.h>

namespace wayland_connection {

// Whether the window's connection to the Wayland compositor has failed; false for a
// window that is not a Wayland window.
bool broken(SDL_Window* window);

}  // namespace wayland_connection
