#pragma once
// Key events of the window, turned into the codes the console run-time delivers: one code
// per key, or a prefix (0 or 224) and a code. The terminal's bytes are the decoder's
// (platform/posix/terminal_decoder.h).

#include <SDL_keyboard.h>

#include <string_view>
#include <vector>

#include "platform/posix/terminal_decoder.h"

namespace keys {

// A key pressed (or repeating) in the window. Keys that type a character give no codes
// here: their character arrives as text.
KeyCodes codesForKeyDown(SDL_Keycode key, Uint16 modifiers);

// Text typed into the window, as UTF-8: one key per ASCII character; other text, as an
// input method would give it, is not a console key.
std::vector<KeyCodes> codesForText(std::string_view utf8);

}  // namespace keys
