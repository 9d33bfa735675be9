#pragma once
// Bytes typed into a terminal in raw mode, turned into the codes the console run-time
// delivers: one code per key, or a prefix (0 or 224) and a code.

#include <string>
#include <vector>

#include "seam/key_codes.h"

namespace keys {

// The codes of one key, in the order the console hands them out.
using KeyCodes = std::vector<int>;

// The codes of a key of the console key table.
inline KeyCodes codesOf(const keyCode::NamedKey& key) {
    if (key.prefix == keyCode::noPrefix) {
        return {key.code};
    }
    return {key.prefix, key.code};
}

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
