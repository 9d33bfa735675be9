#pragma once
// Glyphs for the picture's texts: a face name resolved through fontconfig, rendered
// with SDL_ttf at the style's height and average character width.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace fonts {

// How much each pixel of the text's box is covered by glyphs, 0 to 255, row-major.
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

TextImage renderText(const picture::TextStyle& style, std::u16string_view text);

}  // namespace fonts
