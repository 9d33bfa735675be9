// The test platform's keys for the contract suite: scripted for the clock's present reading.

#include <vector>

#include "contract_keys.h"
#include "test_platform.h"

namespace contractKeys {

bool press(std::span<const int> codes) {
    testPlatform::scriptKeys(testPlatform::now(), std::vector<int>(codes.begin(), codes.end()));
    return true;
}

}  // namespace contractKeys
