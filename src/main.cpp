#include "game/game.h"

int main() { return runGame(); }
