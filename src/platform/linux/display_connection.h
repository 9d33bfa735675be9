#pragma once
// The window's connection to the display (X11 or Wayland) as the game waits on it without
// SDL. Each call of SDL's own wait pumps SDL's events and reads the connection over and
// over before it sleeps, which costs more than the sleep itself where the game waits 20
// times a second with nothing happening (the end of a game); waiting on the connection's
// descriptor, the game calls into SDL only once the display has sent something, or once
// the game itself has talked to it through SDL.

#include <SDL_video.h>

struct _XDisplay;
struct wl_display;

namespace display_connection {

class Connection {
  public:
    // No window yet: nothing to wait on.
    Connection() = default;
    explicit Connection(SDL_Window* window);

    // Readable (or closed) when the display has sent something; -1 where SDL did not name
    // the connection.
    int descriptor() const;
    // Sends what SDL left unsent, and tells whether the connection has already read events
    // that SDL has not taken: its descriptor shows them no more. Asked after SDL has taken
    // all it had, before the game waits on the descriptor.
    bool holdsUnread() const;
    // Whether SDL itself repeats a key that is held down, as its Wayland driver does: the
    // repeats come from SDL's own wait, with no word from the compositor.
    bool repeatsAHeldKey() const;
    // Whether the connection to the Wayland compositor has failed, which SDL's Wayland
    // driver tells only as a quit event, as if the player had asked to leave; false on X11,
    // whose loss Xlib reports itself (x11_errors.h).
    bool broken() const;

  private:
    _XDisplay* x11_ = nullptr;
    wl_display* wayland_ = nullptr;
};

}  // namespace display_connection
