#pragma once
// The process's console key queue, fed by the window and terminal threads.

#include "platform/shared/key_queue.h"

KeyQueue& consoleKeys();
