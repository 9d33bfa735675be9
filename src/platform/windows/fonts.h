#pragma once
// Glyphs for the picture's texts on Windows (picture/glyphs.h), drawn by GDI.

#include <string_view>

#include "picture/picture.h"

namespace fonts {

// Whether the font that renders this style has a glyph for every character of the text:
// for the tests, which skip what no installed font can show.
bool hasGlyphs(const picture::TextStyle& style, std::u16string_view text);

}  // namespace fonts
