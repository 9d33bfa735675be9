#pragma once

#include <cstdint>
#include <string>

// The number as the texts of the window show it. std::to_string yields only ASCII
// digits and '-', so widening byte by byte is exact.
inline std::u16string decimal(std::int32_t value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}
