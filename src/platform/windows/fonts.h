#pragma once
// Glyphs for the picture's texts on Windows (picture/glyphs.h), drawn by GDI.

#include <string>
#include <string_view>

#include "picture/picture.h"

namespace fonts {

// Whether the faces that render this style have a glyph for every character of the text:
// for the tests, which skip what no installed font can show.
bool hasGlyphs(const picture::TextStyle& style, std::u16string_view text);
// The face the text is drawn in, as the system names it; empty when it is drawn in more
// than one (no face has all of its characters) or not at all.
std::wstring drawingFace(const picture::TextStyle& style, std::u16string_view text);

}  // namespace fonts
