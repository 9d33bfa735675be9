#pragma once

#include <cstdint>

// Draws one complete picture of the game. With serial > 0 a preview of currentShape is
// drawn, and with spawnedNow the shape sequence then advances.
void drawFrame(std::int32_t serial, std::int32_t score, std::int32_t level, bool spawnedNow);
