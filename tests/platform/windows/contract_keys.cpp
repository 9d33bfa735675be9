// Windows' keys for the contract suite: the key record of a key whose codes these are,
// passed on as the game window passes its keys (into the game's own key queue, on the
// game thread).

#include <stdexcept>
#include <vector>

#include "contract_keys.h"
#include "key_press.h"
#include "platform/windows/console.h"
#include "platform/windows/key_records.h"

namespace contractKeys {

bool press(std::span<const int> codes) {
    const std::vector<int> wanted(codes.begin(), codes.end());
    const wchar_t character = codes.size() == 1 ? static_cast<wchar_t>(codes[0]) : L'\0';
    for (WORD virtualKey = 1; virtualKey < 256; ++virtualKey) {
        for (DWORD controlKeys : {DWORD{0}, DWORD{ENHANCED_KEY}}) {
            const KEY_EVENT_RECORD key = pressOf(virtualKey, character, controlKeys);
            if (keyRecords::codesOf(key) == wanted) {
                console::passKey(key);
                return true;
            }
        }
    }
    throw std::invalid_argument("no key of a Windows keyboard gives these codes");
}

}  // namespace contractKeys
