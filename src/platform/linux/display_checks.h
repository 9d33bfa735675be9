#pragma once
// Whether the display can take the game's window, asked before the game asks its
// questions, and what the player is told when it cannot: SDL reports most of these
// failures as a bare "no display" or not at all (a driver that shows no window, too few
// descriptors left, a screen it cannot draw on), so each is found and named here, apart
// from the window that then opens on a display that passed them. Each text starts with
// the program's name and ends with a newline, ready for standard error.

#include <SDL_video.h>

#include <optional>
#include <string>

namespace display_checks {

// SDL's video did not start, or found no desktop mode: too few descriptors left for its
// connections to the display, else what SDL says.
std::string noDisplayFound(const std::string& program);

// SDL_VIDEODRIVER in the environment outweighs the drivers the game asks for, and may
// choose one that shows no window anywhere (dummy, offscreen) or none on a desktop: why,
// when SDL's driver is neither X11 nor Wayland.
std::optional<std::string> whyNotOnDesktop(const std::string& program);

// On Wayland, where the window takes descriptors of its own as it opens: why, when too
// few are left for it.
std::optional<std::string> whyTooFewForWindow(const std::string& program);

// SDL's X11 driver has a window surface of its own wherever it knows the screen's pixel
// format: one copy to the X server, where a texture would add a renderer. Elsewhere (on
// Wayland, on an X screen of 30-bit colour) SDL shows the surface through a texture.
bool drawsItsOwnSurface(const SDL_DisplayMode& desktop);

// Whether SDL can give a window anything to draw on: without a surface of the driver's
// own, only a window tells (a screen of 8-bit colours has neither that nor a renderer).
// Why not, found with a hidden window of one pixel.
std::optional<std::string> whyNothingToDrawOn(const std::string& program);

// The game's window could not be opened: what SDL says, or, where it says nothing,
// whatFailed in the player's words.
std::string noWindow(const std::string& program, const char* whatFailed);

}  // namespace display_checks
