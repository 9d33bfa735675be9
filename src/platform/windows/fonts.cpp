// Glyphs for the picture's texts on Windows (picture/glyphs.h), drawn by GDI: a font made
// with CreateFontW for the style's height, average character width and face, a text
// drawn with TextOutW in white on black into a device-independent bitmap, and the
// bitmap's brightness taken as the coverage.

#include "platform/windows/fonts.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "picture/glyphs.h"
#include "platform/shared/recent.h"
#include "platform/windows/dib_areas.h"

namespace {

using glyphs::maxTextHeight;
using glyphs::TextImage;

// Making a font and drawing a text cost far more than a frame's pixels, and a frame's
// few texts repeat, so both are kept.
constexpr std::size_t maxStyles = 8;
// No screen is wider: a text is never drawn wider than this.
constexpr int maxTextWidth = 8192;
// The digits stand for an average half-width character when a style asks for a width.
const std::wstring digits = L"0123456789";
constexpr int digitCount = 10;

// The one device context the texts are drawn in, never released. Only the game thread
// draws texts.
HDC textContext() {
    static HDC context = CreateCompatibleDC(nullptr);
    return context;
}

std::wstring wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};

struct StyledFont {
    picture::TextStyle style;
    std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font;  // null when none was made
    int height = 0;
    // What the font's own advances are stretched by, so that ten digits are ten average
    // widths to the pixel (see makeFont).
    double advanceScale = 1.0;
    std::uint64_t lastUse = 0;
};

HFONT createFont(int height, int width, const std::wstring& face) {
    return CreateFontW(height, width, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, GB2312_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

int textWidth(HDC context, const std::wstring& text) {
    SIZE size{};
    if (!GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size)) {
        return 0;
    }
    return std::clamp<int>(size.cx, 0, maxTextWidth);
}

int digitsWidth(HFONT font) {
    HDC context = textContext();
    HGDIOBJ previous = SelectObject(context, font);
    const int width = textWidth(context, digits);
    SelectObject(context, previous);
    return width;
}

// A positive height asks for the character cell's height, which is the text box. The
// Chinese character set makes the system fall back to a font with Chinese glyphs when
// the face is not installed ("黑体" is SimHei on a Chinese Windows; under Wine the
// fallback is WenQuanYi Zen Hei).
//
// The width asked for is the average character width, and SimHei's digits are exactly
// that wide. A font whose average counts its wide Chinese characters in (WenQuanYi, say)
// would give wider digits, so the width is corrected until ten digits come closest to
// ten average widths, and the game's numbers look as they do in SimHei. Advances are
// whole pixels and grow in steps with the width, so what is left over is spread over
// the characters' advances when a text is drawn.
void makeFont(StyledFont& styled) {
    styled.height = std::clamp(styled.style.height, 1, maxTextHeight);
    const int width = std::clamp(styled.style.width, 0, maxTextHeight);
    const std::wstring face = wide(styled.style.face).substr(0, LF_FACESIZE - 1);
    styled.font.reset(createFont(styled.height, width, face));
    if (width == 0 || styled.font == nullptr) {
        return;
    }
    const int target = digitCount * width;
    const int measured = digitsWidth(styled.font.get());
    if (measured <= 0 || measured == target) {
        return;
    }
    // The digits grow in steps with the width asked for: the proportional guess and its
    // two neighbours, and the closest wins.
    const int guess = (2 * width * target + measured) / (2 * measured);
    int bestError = std::abs(measured - target);
    for (int asked : {guess - 1, guess, guess + 1}) {
        HFONT candidate = createFont(styled.height, std::clamp(asked, 1, maxTextHeight), face);
        const int error = candidate != nullptr ? std::abs(digitsWidth(candidate) - target) : -1;
        if (error >= 0 && error < bestError) {
            bestError = error;
            styled.font.reset(candidate);
        } else if (candidate != nullptr) {
            DeleteObject(candidate);
        }
    }
    styled.advanceScale = static_cast<double>(target) / digitsWidth(styled.font.get());
}

StyledFont& fontFor(const picture::TextStyle& style) {
    static Recent<StyledFont> fonts(maxStyles);
    return fonts.findOrAdd([&](const StyledFont& known) { return known.style == style; },
                           [&](StyledFont& added) {
                               added.style = style;
                               makeFont(added);
                           });
}

// Where each character of the text starts, and its end: the font's advances, stretched.
std::vector<int> advancesOf(HDC context, const std::wstring& text, double scale) {
    std::vector<int> ends(text.size(), 0);
    SIZE size{};
    if (!GetTextExtentExPointW(context, text.c_str(), static_cast<int>(text.size()), 0, nullptr,
                               ends.data(), &size)) {
        return {};
    }
    std::vector<int> advances(text.size(), 0);
    int start = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const int end =
            std::clamp(static_cast<int>(ends[index] * scale + 0.5), start, maxTextWidth);
        advances[index] = end - start;
        start = end;
    }
    return advances;
}

// Draws the text white on black into a fresh bitmap of exactly the box's size, so that
// whatever the font puts outside the box is cut off, and reads each pixel's green as
// its coverage: grey antialiasing gives the three colours alike.
void drawCoverage(HDC context, const std::wstring& text, const std::vector<int>& advances,
                  TextImage& image) {
    const BITMAPINFO info = dibAreas::topDownBitmap(image.width, image.height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const std::size_t pixelCount = static_cast<std::size_t>(image.width) * image.height;
    image.coverage.assign(pixelCount, 0);
    if (bitmap == nullptr) {
        return;
    }
    HGDIOBJ previous = SelectObject(context, bitmap);
    PatBlt(context, 0, 0, image.width, image.height, BLACKNESS);
    SetTextColor(context, RGB(255, 255, 255));
    SetBkMode(context, TRANSPARENT);
    SetTextAlign(context, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    ExtTextOutW(context, 0, 0, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()),
                advances.data());
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (std::size_t index = 0; index < pixelCount; ++index) {
        image.coverage[index] = static_cast<std::uint8_t>((pixels[index] >> 8) & 0xFF);
    }
    SelectObject(context, previous);
    DeleteObject(bitmap);
}

void renderImage(const StyledFont& styled, std::u16string_view text, TextImage& image) {
    HDC context = textContext();
    image.height = styled.height;
    image.width = 0;
    image.coverage.clear();
    if (text.empty() || styled.font == nullptr) {
        return;
    }
    HGDIOBJ previous = SelectObject(context, styled.font.get());
    const std::wstring wideText = wide(text);
    const std::vector<int> advances = advancesOf(context, wideText, styled.advanceScale);
    for (int advance : advances) {
        image.width += advance;
    }
    if (image.width > 0) {
        drawCoverage(context, wideText, advances, image);
    }
    SelectObject(context, previous);
}

}  // namespace

namespace glyphs {

const TextImage& renderText(const picture::TextStyle& style, std::u16string_view text) {
    return renderRecentText(style, text,
                            [&](TextImage& image) { renderImage(fontFor(style), text, image); });
}

}  // namespace glyphs

namespace fonts {

bool hasGlyphs(const picture::TextStyle& style, std::u16string_view text) {
    const StyledFont& styled = fontFor(style);
    if (styled.font == nullptr) {
        return false;
    }
    HDC context = textContext();
    HGDIOBJ previous = SelectObject(context, styled.font.get());
    const std::wstring wideText = wide(text);
    std::vector<WORD> indices(wideText.size());
    const DWORD converted =
        GetGlyphIndicesW(context, wideText.c_str(), static_cast<int>(wideText.size()),
                         indices.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(context, previous);
    return converted == wideText.size() &&
           std::none_of(indices.begin(), indices.end(), [](WORD index) { return index == 0xFFFF; });
}

}  // namespace fonts
