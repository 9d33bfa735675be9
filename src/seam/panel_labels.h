#pragma once
// The labels the window's panel shows before the score and the level: drawn by the frame,
// and texts that every font a backend chooses must be able to show.

#include <string_view>

namespace panelLabel {

inline constexpr std::u16string_view score = u"分数：";
inline constexpr std::u16string_view level = u"等级：";

}  // namespace panelLabel
