#pragma once
// The console key table (seam/key_codes.h) held against a backend's keys: each backend's
// key suite names how its player presses each key of the table, and every key, pressed so,
// gives the table's codes. A key added to the table fails every suite until its backend
// gives it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "seam/key_codes.h"

namespace namedKeys {

inline std::vector<int> codesOf(const keyCode::NamedKey& key) {
    if (key.prefix == keyCode::noPrefix) {
        return {key.code};
    }
    return {key.prefix, key.code};
}

// presses: how the backend's player presses each key, by the table's name of the key;
// codesOfPress: the codes one such press gives.
template <typename Press, typename CodesOfPress>
void expectEveryKeyGivesTheTablesCodes(const std::map<std::string, Press>& presses,
                                       CodesOfPress codesOfPress) {
    for (const keyCode::NamedKey& key : keyCode::named::all) {
        const auto press = presses.find(key.name);
        if (press == presses.end()) {
            ADD_FAILURE() << "the suite does not say how a player presses " << key.name;
            continue;
        }
        EXPECT_EQ(codesOfPress(press->second), codesOf(key)) << key.name;
    }
    EXPECT_EQ(presses.size(), std::size(keyCode::named::all)) << "keys the table does not have";
}

}  // namespace namedKeys
