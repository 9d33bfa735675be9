/*
 * Starts the platform before the game, whose result becomes the exit status.
 */
#include "game/game.h"
#include "seam/system.h"

int main() {
    startPlatform();
    return runGame();
}
