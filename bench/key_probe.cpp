// The least a program can do to show a key: a plain SDL window of the largest picture's
// size (1100 x 900) that, at each press of s, repaints the rectangle where the game shows
// its score in a new colour and presents only that rectangle. bench/measure_game.py times
// it from key to screen exactly as it times the game, as the game's peer.

#include <SDL.h>

#include <cstdint>

namespace {

constexpr int windowWidth = 1100;
constexpr int windowHeight = 900;
// The score's text box on a 300 x 300 board of 3-pixel cells.
constexpr SDL_Rect scoreArea{985, 125, 100, 22};

void repaint(SDL_Window* window, Uint32 colour) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return;
    }
    SDL_FillRect(surface, &scoreArea, SDL_MapRGB(surface->format, colour >> 16, colour >> 8, colour));
    SDL_UpdateWindowSurfaceRects(window, &scoreArea, 1);
}

}  // namespace

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("key_probe", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, windowWidth, windowHeight,
                                          SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        return 1;
    }
    Uint32 colour = 0x203040;
    repaint(window, colour);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) {
            break;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            SDL_UpdateWindowSurface(window);
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_s) {
            colour ^= 0x5F7F3F;
            repaint(window, colour);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
