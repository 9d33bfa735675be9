#include "platform/linux/display_checks.h"

#include <SDL.h>

#include <string_view>

#include "platform/linux/descriptors.h"

namespace display_checks {
namespace {

// What SDL says went wrong, or, where it says nothing, what failed in the player's words.
std::string reasonOf(const char* whatFailed) {
    const char* error = SDL_GetError();
    return *error == '\0' ? whatFailed : "SDL reported: " + std::string(error);
}

std::string failureText(const std::string& program, const std::string& what,
                        const std::string& reason) {
    return program + " " + what + "\n" + reason + "\n";
}

std::string noDisplay(const std::string& program, const std::string& reason) {
    return failureText(
        program,
        "needs a graphical display (X11 or Wayland) for its window, and none could be opened.",
        reason);
}

std::string noWindowBecause(const std::string& program, const std::string& reason) {
    return failureText(program, "could not open its window.", reason);
}

// SDL's X11 driver opens two connections to the X server; without a descriptor for
// each, SDL finds no display.
constexpr int descriptorsForDisplay = 2;
// Once SDL has started on Wayland, the window takes descriptors of its own (shared
// memory pools, the renderer's driver, the keymap, libdecor's plugin): with fewer than 6
// left, as measured on weston, SDL and Mesa fail, or crash, as the window opens; 8
// leaves some to spare for another desktop's plugin.
constexpr int descriptorsForWaylandWindow = 8;

bool onDesktop() {
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return driver == "x11" || driver == "wayland";
}

std::string notOnDesktop() {
    return "SDL_VIDEODRIVER=" + std::string(SDL_GetHint(SDL_HINT_VIDEODRIVER)) + " chooses SDL's " +
           SDL_GetCurrentVideoDriver() +
           " driver, which shows no window on a desktop: unset SDL_VIDEODRIVER, or set it to "
           "x11 or wayland.";
}

}  // namespace

std::string noDisplayFound(const std::string& program) {
    if (std::optional<std::string> tooFew =
            descriptors::tooFewFor(descriptorsForDisplay, "its connections to the display")) {
        return failureText(program, "could not connect to the display.", *tooFew);
    }
    return noDisplay(program, reasonOf("SDL found no display."));
}

std::optional<std::string> whyNotOnDesktop(const std::string& program) {
    if (onDesktop()) {
        return std::nullopt;
    }
    return noDisplay(program, notOnDesktop());
}

std::optional<std::string> whyTooFewForWindow(const std::string& program) {
    if (std::string_view(SDL_GetCurrentVideoDriver()) != "wayland") {
        return std::nullopt;
    }
    if (std::optional<std::string> tooFew =
            descriptors::tooFewFor(descriptorsForWaylandWindow, "its window on Wayland")) {
        return noWindowBecause(program, *tooFew);
    }
    return std::nullopt;
}

bool drawsItsOwnSurface(const SDL_DisplayMode& desktop) {
    return std::string_view(SDL_GetCurrentVideoDriver()) == "x11" &&
           desktop.format != SDL_PIXELFORMAT_UNKNOWN;
}

std::optional<std::string> whyNothingToDrawOn(const std::string& program) {
    SDL_ClearError();
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1,
                                          1, SDL_WINDOW_HIDDEN);
    std::optional<std::string> reason;
    if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
        reason = failureText(program, "cannot draw its window on this display.",
                             reasonOf("SDL found no way to draw into a window on this display."));
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    return reason;
}

std::string noWindow(const std::string& program, const char* whatFailed) {
    return noWindowBecause(program, reasonOf(whatFailed));
}

}  // namespace display_checks
