#pragma once
// Tables of cases whose rows carry a `name`: failure messages show a case by its name
// instead of its bytes, and each test is named after its case.
//
// A file opts in with `using namedCases::PrintTo;` in the namespace of its case types,
// where GoogleTest's lookup finds it, and passes namedCases::byName to
// INSTANTIATE_TEST_SUITE_P.

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace namedCases {

template <typename Case>
concept Named = requires(const Case& c) {
    { c.name } -> std::convertible_to<std::string>;
};

// More constrained than GoogleTest's own PrintTo, so it is chosen for named cases only.
template <Named Case>
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

struct ByName {
    template <Named Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

inline constexpr ByName byName;

}  // namespace namedCases
