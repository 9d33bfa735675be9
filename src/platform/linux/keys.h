#pragma once
// Key events of the window and bytes typed into the terminal, turned into the codes
// the console run-time delivers: one code per key, or a prefix (0 or 224) and a code.

#include <SDL_keyboard.h>

#include <string>
#include <string_view>
#include <vector>

namespace keys {

// The codes of one key, in the order the console hands them out.
using KeyCodes = std::vector<int>;

// A key pressed (or repeating) in the window. Keys that type a character give no codes
// here: their character arrives as text.
KeyCodes codesForKeyDown(SDL_Keycode key, Uint16 modifiers);

// Text typed into the window, as UTF-8: one key per ASCII character; other text, as an
// input method would give it, is not a console key.
std::vector<KeyCodes> codesForText(std::string_view utf8);

// Turns the bytes of a terminal in raw mode into keys, escape sequences included.
class TerminalDecoder {
  public:
    // Adds the keys that this byte completes.
    void feed(unsigned char byte, std::vector<KeyCodes>& keys);
    // No further byte came in time: what was held back was typed key by key, a lone Esc
    // among them.
    void flush(std::vector<KeyCodes>& keys);
    // An escape sequence has begun and waits for its next byte.
    bool holdsBytes() const { return !held_.empty(); }

  private:
    void feedSequence(unsigned char byte, std::vector<KeyCodes>& keys);
    void finishSequence(unsigned char final, std::vector<KeyCodes>& keys);

    std::string held_;
};

}  // namespace keys
