// For a backend that gives the contract suite no way to press its keys.

#include "contract_keys.h"

namespace contractKeys {

bool press(std::span<const int>) {
    return false;
}

}  // namespace contractKeys
