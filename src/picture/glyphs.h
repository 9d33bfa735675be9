#pragma once
// What the picture needs from a platform to paint a text: the glyphs of a text in a style,
// as coverage. Each backend renders them with its own font machinery; the picture blends
// them into its pixels itself, so every platform paints texts by the same rule.

#include <cstdint>
#include <string_view>
#include <vector>

#include "picture/picture.h"

namespace glyphs {

// How much each pixel of the text's box is covered by glyphs, 0 to 255, row-major.
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// The largest height and width a style asks the glyphs for.
constexpr int maxTextHeight = 2048;

// The text's box is exactly the style's height and as wide as the text. The picture asks
// only for styles 1 to maxTextHeight high and 0 (the font's own) to maxTextHeight wide.
// The image stays valid until the next call.
const TextImage& renderText(const picture::TextStyle& style, std::u16string_view text);

}  // namespace glyphs
