// The picture's texts on the page (picture/glyphs.h): drawn by the canvas itself in the
// font the page ships, and read back as coverage for the picture to blend.

#include "picture/glyphs.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/shared/recent.h"

namespace {

using glyphs::TextImage;

EM_JS(int, pageTextWidth, (const char16_t* text, int length, int height, int width),
      { return page.textWidth(UTF16ToString(text, 2 * length), height, width); });

EM_JS(void, pageTextCoverage,
      (const char16_t* text, int length, int height, int width, int boxWidth,
       std::uint8_t* coverage),
      {
          const image = page.textCoverage(UTF16ToString(text, 2 * length), height, width, boxWidth);
          HEAPU8.set(image, coverage);
      });

// No screen is wider: a longer text is cut there rather than asking the canvas for a box
// it cannot make.
constexpr int maxBoxWidth = 8192;

void render(int height, int width, std::u16string_view text, TextImage& image) {
    const int length = static_cast<int>(text.size());
    image.height = height;
    image.width = std::clamp(pageTextWidth(text.data(), length, height, width), 0, maxBoxWidth);
    image.coverage.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    if (image.width > 0) {
        pageTextCoverage(text.data(), length, height, width, image.width, image.coverage.data());
    }
}

}  // namespace

namespace glyphs {

// Each text costs the canvas a read-back, so the frame's few are kept.
const TextImage& renderText(const picture::TextStyle& style, std::u16string_view text) {
    return renderRecentText(
        style, text, [&](TextImage& image) { render(style.height, style.width, text, image); });
}

}  // namespace glyphs
