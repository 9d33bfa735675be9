#include <optional>

#include "game/game.h"
#include "seam/system.h"

int main(int argc, char** argv) {
    // Before the platform starts: an answer needs no display.
    if (std::optional<int> status = answerCommandLine(programArguments(argc, argv))) {
        return *status;
    }
    startPlatform();
    return runGame();
}
