#pragma once
// Glyphs for the picture's texts: a face name resolved through fontconfig, rendered
// with SDL_ttf at the style's height and average character width.

#include <cstdint>
#include <string>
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

// The text's box is exactly the style's height (clamped to 1..maxTextHeight) and as wide
// as the text. The image stays valid until the next call.
const TextImage& renderText(const picture::TextStyle& style, std::u16string_view text);

constexpr int maxTextHeight = 2048;

// The installed font a face name stands for: the best fontconfig match for the name that
// has the glyphs of the game's Chinese labels and digits. path is empty when no font is
// installed at all.
struct FontFile {
    std::string path;
    int index = 0;  // the face within a font collection
    std::string family;
};

FontFile resolveFace(std::u16string_view face);

// Whether the font that renders this style has a glyph for every character of the text.
bool hasGlyphs(const picture::TextStyle& style, std::u16string_view text);

}  // namespace fonts
