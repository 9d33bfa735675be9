#pragma once
// The console's key records, turned into the codes the console run-time's key read
// delivers, and the records a key of the game window becomes.
//
// The game decodes the records itself: the run-time's key test misses a waiting arrow
// under Wine, and reading records lets the wait block on the console input.

#include <windows.h>

#include <vector>

namespace keyRecords {

// The codes of one key in the order the game reads them: a character gives its code; an
// extended key gives a prefix (224 for the cursor block, 0 for a key that is not marked
// enhanced, such as the numeric keypad or F1 to F10) and then its own code. Key releases
// and keys that give no code (Shift, Ctrl, a non-ASCII character) give nothing.
std::vector<int> codesOf(const KEY_EVENT_RECORD& key);

// A key pressed in the game window, as the console would have recorded it, as far as
// its codes go: the enhanced-key bit of its key data is the only control key state they
// need. character is what the key types, 0 for a key that types nothing.
KEY_EVENT_RECORD recordOf(WPARAM virtualKey, LPARAM keyData, wchar_t character);

// Whether a key pressed in the window types a character, which its WM_CHAR brings.
bool typesCharacter(WPARAM virtualKey);

}  // namespace keyRecords
