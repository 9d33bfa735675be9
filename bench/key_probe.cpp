// The least an SDL program can do to show a key: a plain SDL window of the game's size
// that, at each key press, repaints the rectangle where the game shows its score in a new
// colour and presents only that rectangle. bench/measure_game.py times it from key to
// screen exactly as it times the game, as the game's peer.
// Usage: key_probe WIDTH HEIGHT

#include <SDL.h>

#include <cstdint>
#include <string>

namespace {

void repaint(SDL_Window* window, const SDL_Rect& scoreArea, Uint32 colour) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return;
    }
    SDL_FillRect(surface, &scoreArea,
                 SDL_MapRGB(surface->format, colour >> 16, colour >> 8, colour));
    SDL_UpdateWindowSurfaceRects(window, &scoreArea, 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const int width = std::stoi(argv[1]);
    const int height = std::stoi(argv[2]);
    // The score's text box: 85 pixels into the 200-pixel panel, below the preview.
    const SDL_Rect scoreArea{width - 115, 125, 100, 22};
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("key_probe", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        return 1;
    }
    Uint32 colour = 0x203040;
    repaint(window, scoreArea, colour);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) {
            break;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            SDL_UpdateWindowSurface(window);
        }
        if (event.type == SDL_KEYDOWN) {
            colour ^= 0x5F7F3F;
            repaint(window, scoreArea, colour);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
