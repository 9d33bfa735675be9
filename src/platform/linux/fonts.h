#pragma once
// Glyphs for the picture's texts on Linux (picture/glyphs.h): a face name resolved through
// fontconfig, rendered with SDL_ttf at the style's height and average character width.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture/glyphs.h"

namespace fonts {

// The installed font a face name stands for: the best fontconfig match for the name that
// has the glyphs of the game's Chinese labels and digits, else the first font of Debian's
// Chinese font packages found where they install it. path is empty when no font is
// installed at all.
struct FontFile {
    std::string path;
    int index = 0;  // the face within a font collection
    std::string family;
};

FontFile resolveFace(std::u16string_view face);

// Whether the font that renders this style has a glyph for every character of the text:
// for the tests, which skip what no installed font can show.
bool hasGlyphs(const picture::TextStyle& style, std::u16string_view text);

// The font's own rendering of the whole text, which glyphs::renderText puts together from
// the digits' images for a text of digits where the font renders them alike: for the
// tests that hold the two against each other.
glyphs::TextImage renderedWhole(const picture::TextStyle& style, std::u16string_view text);

}  // namespace fonts
