// Linux's keys for the contract suite: pushed into the console key queue as the window and
// terminal threads push a key's codes.

#include "contract_keys.h"
#include "platform/linux/console.h"

namespace contractKeys {

bool press(std::span<const int> codes) {
    consoleKeys().push(codes);
    return true;
}

}  // namespace contractKeys
