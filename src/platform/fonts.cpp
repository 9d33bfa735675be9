#include "platform/fonts.h"

// Placeholder until the fontconfig and SDL_ttf renderer lands: texts have no glyphs.
namespace fonts {
TextImage renderText(const picture::TextStyle&, std::u16string_view) { return {}; }
}  // namespace fonts
