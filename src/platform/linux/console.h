#pragma once
// The process's console key queue, fed by the window's events and the terminal's reader.

#include "platform/shared/key_queue.h"

KeyQueue& consoleKeys();
