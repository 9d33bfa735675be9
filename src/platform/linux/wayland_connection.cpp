/*
 * The subsystem is checked before the Wayland member is read; libwayland keeps a display's error,
 * so asking late still works.
 */
#include "platform/linux/wayland_connection.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

namespace wayland_connection {

bool broken(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND &&
           wl_display_get_error(info.info.wl.display) != 0;
}

}  // namespace wayland_connection
