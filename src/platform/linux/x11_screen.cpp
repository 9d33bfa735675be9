/*
 * Parses the screen number out of DISPLAY and, when it is not 0, sets the hint that turns XRandR
 * off in SDL.
 */
#include "platform/linux/x11_screen.h"

#include <SDL_hints.h>

#include <charconv>
#include <cstdlib>

namespace x11_screen {

int screenOfDisplayName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    if (colon == std::string_view::npos) {
        return 0;
    }
    // Searched from the last colon, so dots in the host do not count: "my.host:0.1" gives 1.
    const std::size_t dot = name.find('.', colon);
    if (dot == std::string_view::npos) {
        return 0;
    }
    const std::string_view number = name.substr(dot + 1);
    int screen = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), screen);
    // The whole rest must parse: "1x" stops early and gives 0.
    return error == std::errc() && end == number.data() + number.size() ? screen : 0;
}

void keepToNamedScreen() {
    const char* name = std::getenv("DISPLAY");
    if (name != nullptr && screenOfDisplayName(name) != 0) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    }
}

}  // namespace x11_screen
