// Glyphs for the picture's texts on Windows (picture/glyphs.h), drawn by GDI: fonts made
// with CreateFontW for the style's height and average character width, one for each face
// that may draw a text (see makeFaces), a text drawn with ExtTextOutW in white on black
// into a device-independent bitmap, and the bitmap's brightness taken as the coverage.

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

// The faces tried after the one the style names, for the texts it cannot draw whole:
// Chinese faces with digits and Latin letters, SimHei of the Chinese supplemental fonts,
// then those every Windows of any language has (Microsoft YaHei, SimSun), then those of
// the Linux systems Wine runs on; last, faces of every Windows for the digits and the
// Latin letters where no Chinese face is installed.
const wchar_t* const fallbackFaces[] = {
    L"SimHei",           L"Microsoft YaHei", L"SimSun", L"WenQuanYi Zen Hei",
    L"Noto Sans CJK SC", L"Arial",           L"Tahoma"};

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
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// One face's font for a style.
struct FaceFont {
    FontHandle font;
    std::wstring face;  // as the system names the face it made the font of
    // What the font's own advances are stretched by, so that ten digits are ten average
    // widths to the pixel (see matchDigitsWidth).
    double advanceScale = 1.0;
};

struct StyledFont {
    picture::TextStyle style;
    // In the order they are tried; empty when none could be made.
    std::vector<FaceFont> faces;
    int height = 0;
    std::uint64_t lastUse = 0;
};

HFONT createFont(int height, int width, const std::wstring& face, BYTE charset) {
    return CreateFontW(height, width, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, charset,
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

// Which characters of the text the font has no glyph for.
std::vector<bool> missingGlyphs(HFONT font, const std::wstring& text) {
    HDC context = textContext();
    HGDIOBJ previous = SelectObject(context, font);
    std::vector<WORD> indices(text.size());
    const DWORD converted = GetGlyphIndicesW(context, text.c_str(), static_cast<int>(text.size()),
                                             indices.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(context, previous);
    std::vector<bool> missing(text.size(), true);
    if (converted == text.size()) {
        std::transform(indices.begin(), indices.end(), missing.begin(),
                       [](WORD index) { return index == 0xFFFF; });
    }
    return missing;
}

bool drawsAll(HFONT font, const std::wstring& text) {
    const std::vector<bool> missing = missingGlyphs(font, text);
    return std::none_of(missing.begin(), missing.end(), [](bool gone) { return gone; });
}

std::wstring faceOf(HFONT font) {
    HDC context = textContext();
    HGDIOBJ previous = SelectObject(context, font);
    wchar_t face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(context, LF_FACESIZE, face);
    SelectObject(context, previous);
    return std::wstring(face, static_cast<std::size_t>(std::max(length - 1, 0)));
}

bool sameFace(const std::wstring& one, const std::wstring& other) {
    return CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), other.c_str(),
                                static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

// The width asked for is the average character width, and SimHei's digits are exactly
// that wide. A font whose average counts its wide Chinese characters in (WenQuanYi, say)
// would give wider digits, so the width is corrected until ten digits come closest to
// ten average widths, and the game's numbers look as they do in SimHei. Advances are
// whole pixels and grow in steps with the width, so what is left over is spread over
// the characters' advances when a text is drawn. A font without the digits is left as
// it is.
void matchDigitsWidth(FaceFont& made, int height, int width, const std::wstring& face,
                      BYTE charset) {
    if (width == 0 || !drawsAll(made.font.get(), digits)) {
        return;
    }
    const int target = digitCount * width;
    const int measured = digitsWidth(made.font.get());
    if (measured <= 0 || measured == target) {
        return;
    }
    // The digits grow in steps with the width asked for: the proportional guess and its
    // two neighbours, and the closest wins.
    const int guess = (2 * width * target + measured) / (2 * measured);
    int bestError = std::abs(measured - target);
    for (int asked : {guess - 1, guess, guess + 1}) {
        HFONT candidate = createFont(height, std::clamp(asked, 1, maxTextHeight), face, charset);
        const int error = candidate != nullptr ? std::abs(digitsWidth(candidate) - target) : -1;
        if (error >= 0 && error < bestError) {
            bestError = error;
            made.font.reset(candidate);
        } else if (candidate != nullptr) {
            DeleteObject(candidate);
        }
    }
    made.advanceScale = static_cast<double>(target) / digitsWidth(made.font.get());
}

// Adds the font of the face, unless the system made it of a face already there, or of
// another face when only this one is wanted.
void addFace(StyledFont& styled, int width, const std::wstring& face, BYTE charset,
             bool onlyThisFace) {
    FaceFont made;
    made.font.reset(createFont(styled.height, width, face, charset));
    if (made.font == nullptr) {
        return;
    }
    made.face = faceOf(made.font.get());
    const bool known =
        std::any_of(styled.faces.begin(), styled.faces.end(),
                    [&](const FaceFont& kept) { return sameFace(kept.face, made.face); });
    if (known || (onlyThisFace && !sameFace(made.face, face))) {
        return;
    }
    matchDigitsWidth(made, styled.height, width, face, charset);
    styled.faces.push_back(std::move(made));
}

// A positive height asks for the character cell's height, which is the text box.
//
// The system makes a font for any face asked, of another face when that one is not
// installed, and the one it picks may lack the game's digits and Latin letters (under
// Wine with Droid Sans Fallback installed, the fallback for "黑体" draws them all as
// empty boxes). So the faces are tried in turn, each text drawn in the first that has
// all of its characters (see runsOf): the face the style names, where it is installed
// ("黑体" is SimHei), the fallback faces where they are, and last the system's own picks
// for the style's face, with the Chinese character set and without it.
void makeFaces(StyledFont& styled) {
    styled.height = styled.style.height;
    const int width = styled.style.width;
    const std::wstring face = wide(styled.style.face).substr(0, LF_FACESIZE - 1);
    addFace(styled, width, face, DEFAULT_CHARSET, true);
    for (const wchar_t* fallback : fallbackFaces) {
        addFace(styled, width, fallback, DEFAULT_CHARSET, true);
    }
    addFace(styled, width, face, GB2312_CHARSET, false);
    addFace(styled, width, face, DEFAULT_CHARSET, false);
}

StyledFont& fontFor(const picture::TextStyle& style) {
    static Recent<StyledFont> fonts(maxStyles);
    return fonts.findOrAdd([&](const StyledFont& known) { return known.style == style; },
                           [&](StyledFont& added) {
                               added.style = style;
                               makeFaces(added);
                           });
}

// A part of a text drawn in one face.
struct Run {
    const FaceFont* face;
    std::size_t start;
    std::size_t length;
};

// The text whole in the first face that has all of its characters. Where none has, each
// character in the first face that has it, and one that no face has in the first face,
// which draws what the system draws for a missing glyph.
std::vector<Run> runsOf(const StyledFont& styled, const std::wstring& text) {
    for (const FaceFont& face : styled.faces) {
        if (drawsAll(face.font.get(), text)) {
            return {{&face, 0, text.size()}};
        }
    }
    std::vector<const FaceFont*> faceOfCharacter(text.size(), &styled.faces.front());
    for (auto face = styled.faces.rbegin(); face != styled.faces.rend(); ++face) {
        const std::vector<bool> missing = missingGlyphs(face->font.get(), text);
        for (std::size_t index = 0; index < text.size(); ++index) {
            if (!missing[index]) {
                faceOfCharacter[index] = &*face;
            }
        }
    }
    std::vector<Run> runs;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (runs.empty() || runs.back().face != faceOfCharacter[index]) {
            runs.push_back({faceOfCharacter[index], index, 0});
        }
        ++runs.back().length;
    }
    return runs;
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

// Draws the text's runs white on black into a fresh bitmap of exactly the box's size, so
// that whatever the fonts put outside the box is cut off, and reads each pixel's green as
// its coverage: grey antialiasing gives the three colours alike.
void drawCoverage(HDC context, const std::wstring& text, const std::vector<Run>& runs,
                  const std::vector<int>& advances, TextImage& image) {
    const BITMAPINFO info = dibAreas::topDownBitmap(image.width, image.height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const std::size_t pixelCount = static_cast<std::size_t>(image.width) * image.height;
    image.coverage.assign(pixelCount, 0);
    if (bitmap == nullptr) {
        return;
    }
    HGDIOBJ previousBitmap = SelectObject(context, bitmap);
    HGDIOBJ previousFont = GetCurrentObject(context, OBJ_FONT);
    PatBlt(context, 0, 0, image.width, image.height, BLACKNESS);
    SetTextColor(context, RGB(255, 255, 255));
    SetBkMode(context, TRANSPARENT);
    SetTextAlign(context, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    int left = 0;
    for (const Run& run : runs) {
        SelectObject(context, run.face->font.get());
        ExtTextOutW(context, left, 0, 0, nullptr, text.c_str() + run.start,
                    static_cast<UINT>(run.length), advances.data() + run.start);
        for (std::size_t index = run.start; index < run.start + run.length; ++index) {
            left += advances[index];
        }
    }
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (std::size_t index = 0; index < pixelCount; ++index) {
        image.coverage[index] = static_cast<std::uint8_t>((pixels[index] >> 8) & 0xFF);
    }
    SelectObject(context, previousFont);
    SelectObject(context, previousBitmap);
    DeleteObject(bitmap);
}

// Each character's advance, in the face of its run.
std::vector<int> advancesOfRuns(HDC context, const std::wstring& text,
                                const std::vector<Run>& runs) {
    std::vector<int> advances;
    for (const Run& run : runs) {
        HGDIOBJ previous = SelectObject(context, run.face->font.get());
        const std::vector<int> own =
            advancesOf(context, text.substr(run.start, run.length), run.face->advanceScale);
        SelectObject(context, previous);
        if (own.size() != run.length) {
            return {};
        }
        advances.insert(advances.end(), own.begin(), own.end());
    }
    return advances;
}

void renderImage(const StyledFont& styled, std::u16string_view text, TextImage& image) {
    HDC context = textContext();
    image.height = styled.height;
    image.width = 0;
    image.coverage.clear();
    if (text.empty() || styled.faces.empty()) {
        return;
    }
    const std::wstring wideText = wide(text);
    const std::vector<Run> runs = runsOf(styled, wideText);
    const std::vector<int> advances = advancesOfRuns(context, wideText, runs);
    for (int advance : advances) {
        image.width = std::min(image.width + advance, maxTextWidth);
    }
    if (image.width > 0) {
        drawCoverage(context, wideText, runs, advances, image);
    }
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
    std::vector<bool> missing(text.size(), true);
    for (const FaceFont& face : styled.faces) {
        const std::vector<bool> missingHere = missingGlyphs(face.font.get(), wide(text));
        for (std::size_t index = 0; index < text.size(); ++index) {
            missing[index] = missing[index] && missingHere[index];
        }
    }
    return std::none_of(missing.begin(), missing.end(), [](bool gone) { return gone; });
}

std::wstring drawingFace(const picture::TextStyle& style, std::u16string_view text) {
    const StyledFont& styled = fontFor(style);
    if (styled.faces.empty() || text.empty()) {
        return {};
    }
    const std::vector<Run> runs = runsOf(styled, wide(text));
    return runs.size() == 1 ? runs.front().face->face : std::wstring();
}

}  // namespace fonts
