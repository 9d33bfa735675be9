#pragma once
// How the contract suite presses keys on a backend: the codes of one key handed on as the
// backend's own sources of keys (its window, its terminal) hand them on. Each backend's
// suite links one definition: its own, or no_keys.cpp's when it has none to give.

#include <span>

namespace contractKeys {

// Presses one key, a prefix and its code or a single code; false when the suite has no
// way to press keys on this backend, whose key cases are then skipped.
bool press(std::span<const int> codes);

}  // namespace contractKeys
