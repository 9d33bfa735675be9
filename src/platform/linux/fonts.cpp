#include "platform/linux/fonts.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shared/recent.h"
#include "seam/panel_labels.h"

namespace fonts {
namespace {

using glyphs::TextImage;

// Every font chosen must show these: the window's labels and the numbers beside them.
constexpr std::u16string_view gameGlyphs[] = {panelLabel::score, panelLabel::level, u"0123456789"};
// The digits stand for an average half-width character when a style asks for a width.
constexpr char digits[] = "0123456789";
constexpr int digitCount = 10;
constexpr const char* chineseFontPackage = "fonts-wqy-zenhei";
// Where Debian's Chinese font packages put their fonts, the game's own dependency first:
// what the game still finds when fontconfig offers none with its glyphs (its
// configuration missing, broken, or replaced through FONTCONFIG_FILE).
constexpr const char* knownFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
    "/usr/share/fonts/truetype/arphic/ukai.ttc",
};

// Resolving a face takes milliseconds and opening a font a little less, so both are done
// once per face and style; a frame's few texts repeat, so their images are kept too.
constexpr std::size_t maxFaces = 8;
constexpr std::size_t maxStyles = 8;
constexpr std::size_t maxBlankWidth = 8192;

std::u32string codePoints(std::u16string_view text) {
    std::u32string points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            points += 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else {
            points += (high || low) ? U'\uFFFD' : static_cast<char32_t>(unit);
        }
    }
    return points;
}

std::string toUtf8(std::u32string_view points) {
    std::string bytes;
    for (char32_t point : points) {
        if (point < 0x80) {
            bytes += static_cast<char>(point);
        } else if (point < 0x800) {
            bytes += static_cast<char>(0xC0 | (point >> 6));
            bytes += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            bytes += static_cast<char>(0xE0 | (point >> 12));
            bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (point >> 18));
            bytes += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    return bytes;
}

// Once: the first cause found is the one the player needs to hear.
void warnOnce(const std::string& message) {
    static bool warned = false;
    if (!warned) {
        warned = true;
        std::fputs(message.c_str(), stderr);
    }
}

void warnMissingGlyphs() {
    warnOnce(std::string("No installed font has all the characters of the window's texts; some "
                         "are drawn without glyphs. Install the Debian package ") +
             chineseFontPackage + ".\n");
}

// Whether the process can open one more file now; errno tells why not.
bool canOpenFile(const char* path) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
}

// A font that is installed but cannot be opened is not missing: a process at its limit
// of open files (ulimit -n), for one, cannot open it.
void warnUnopenedFont(const std::string& path) {
    std::string reason = canOpenFile(path.c_str()) ? TTF_GetError() : std::strerror(errno);
    warnOnce("The font " + path + " could not be opened (" + reason +
             "); the window's texts are drawn without glyphs.\n");
}

std::string fontconfigFile() {
    const char* file = std::getenv("FONTCONFIG_FILE");
    return file != nullptr && *file != '\0' ? std::string(" (FONTCONFIG_FILE=") + file + ")" : "";
}

// No font at all: none installed, or none that could be read.
void warnNoFont() {
    if (!canOpenFile("/")) {
        warnOnce("The installed fonts could not be read (" + std::string(std::strerror(errno)) +
                 "); the window's texts are drawn without glyphs.\n");
        return;
    }
    warnOnce(
        "No font was found for the window's texts, so the score, the level and the summary "
        "at the end are not shown: fontconfig's configuration" +
        fontconfigFile() +
        " lists no font, and none of the Chinese fonts of Debian's packages is installed. "
        "Install one: sudo apt-get install " +
        chineseFontPackage + "\n");
}

bool ttfStarted() {
    static const bool started = [] {
        if (TTF_Init() == 0) {
            return true;
        }
        std::fprintf(stderr, "SDL_ttf could not start (%s); texts are drawn as blank boxes.\n",
                     TTF_GetError());
        return false;
    }();
    return started;
}

bool coversGameGlyphs(FcPattern* font) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) {
        return false;
    }
    for (std::u16string_view text : gameGlyphs) {
        for (char32_t point : codePoints(text)) {
            if (!FcCharSetHasChar(charset, point)) {
                return false;
            }
        }
    }
    return true;
}

std::optional<FontFile> fontFileOf(FcPattern* font) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) {
        return std::nullopt;
    }
    FontFile file{reinterpret_cast<const char*>(path), 0, ""};
    FcPatternGetInteger(font, FC_INDEX, 0, &file.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
        file.family = reinterpret_cast<const char*>(family);
    }
    return file;
}

// The first of the known font files that is there and has the game's glyphs, read
// without fontconfig's configuration.
std::optional<FontFile> knownFontFile() {
    for (const char* path : knownFontFiles) {
        int faces = 0;
        FcPattern* font =
            FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path), 0, nullptr, &faces);
        if (font == nullptr) {
            continue;
        }
        std::optional<FontFile> file = coversGameGlyphs(font) ? fontFileOf(font) : std::nullopt;
        FcPatternDestroy(font);
        if (file) {
            return file;
        }
    }
    return std::nullopt;
}

// fontconfig ranks the installed fonts by the face name (and its aliases) and by Chinese
// support; the first of them with the game's glyphs wins, so a face name that is not
// installed, such as "System", still gets a Chinese font. Without one, a known font file
// with them, and then the best match.
FontFile findFontFile(std::u16string_view face) {
    FcPattern* pattern = FcPatternCreate();
    std::string family = toUtf8(codePoints(face));
    if (!family.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* ranked = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    std::optional<FontFile> covering;
    std::optional<FontFile> best;
    for (int i = 0; ranked != nullptr && i < ranked->nfont && !covering; ++i) {
        std::optional<FontFile> file = fontFileOf(ranked->fonts[i]);
        if (file && coversGameGlyphs(ranked->fonts[i])) {
            covering = file;
        } else if (file && !best) {
            best = file;
        }
    }
    if (ranked != nullptr) {
        FcFontSetDestroy(ranked);
    }
    if (!covering) {
        covering = knownFontFile();
    }
    return covering.value_or(best.value_or(FontFile{}));
}

struct ResolvedFace {
    std::u16string face;
    FontFile file;
    std::uint64_t lastUse = 0;
};

const FontFile& fontFileFor(std::u16string_view face) {
    static Recent<ResolvedFace> faces(maxFaces);
    return faces
        .findOrAdd([&](const ResolvedFace& known) { return known.face == face; },
                   [&](ResolvedFace& added) {
                       added.face = face;
                       added.file = findFontFile(face);
                   })
        .file;
}

// A font file, read through one descriptor that every style of it shares. FreeType reads
// a font through its stream a few bytes at a time, here and there, and SDL's own file
// stream asks the system for a seek and a read for most of them: about a hundred calls
// for every new text, such as the score after every drop, on the way to the key's
// picture. pread needs no seek, and the last blocks read are kept, so that the places a
// frame's texts read again cost no call at all.
class FontFileReader {
  public:
    FontFileReader(std::string path, int descriptor, std::int64_t size)
        : path_(std::move(path)), descriptor_(descriptor), size_(size) {}

    const std::string& path() const { return path_; }
    std::int64_t size() const { return size_; }

    // Bytes offset .. offset + count - 1, which lie inside the file.
    bool read(std::int64_t offset, std::uint8_t* out, std::size_t count) {
        if (count > 2 * blockBytes) {
            return readWhole(offset, out, count);
        }
        while (count > 0) {
            const std::int64_t start = offset - offset % blockBytes;
            const Block* block = blockAt(start);
            if (block == nullptr) {
                return false;
            }
            const std::size_t skip = static_cast<std::size_t>(offset - start);
            const std::size_t taken = std::min(count, block->bytes.size() - skip);
            std::memcpy(out, block->bytes.data() + skip, taken);
            out += taken;
            offset += static_cast<std::int64_t>(taken);
            count -= taken;
        }
        return true;
    }

  private:
    static constexpr std::int64_t blockBytes = 16 * 1024;
    static constexpr std::size_t keptBlocks = 16;

    struct Block {
        std::int64_t start = -1;
        std::vector<std::uint8_t> bytes;
        std::uint64_t lastUse = 0;
    };

    bool readWhole(std::int64_t offset, std::uint8_t* out, std::size_t count) const {
        while (count > 0) {
            const ssize_t got = pread(descriptor_, out, count, offset);
            if (got <= 0) {
                return false;
            }
            out += got;
            offset += got;
            count -= static_cast<std::size_t>(got);
        }
        return true;
    }

    // Null when the block cannot be read; a block read in part is not kept.
    const Block* blockAt(std::int64_t start) {
        Block& block = blocks_.findOrAdd(
            [&](const Block& known) { return known.start == start; },
            [&](Block& added) {
                added.bytes.resize(static_cast<std::size_t>(std::min(blockBytes, size_ - start)));
                added.start = readWhole(start, added.bytes.data(), added.bytes.size()) ? start : -1;
            });
        return block.start == start ? &block : nullptr;
    }

    std::string path_;
    int descriptor_;
    std::int64_t size_;
    Recent<Block> blocks_{keptBlocks};
};

// Null when the file cannot be opened; errno tells why. Kept open while the process runs.
FontFileReader* fontFileReader(const std::string& path) {
    // A deque keeps what it returned in place as it grows.
    static std::deque<FontFileReader> readers;
    for (FontFileReader& known : readers) {
        if (known.path() == path) {
            return &known;
        }
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat facts {};
    if (fstat(descriptor, &facts) != 0) {
        const int statError = errno;
        close(descriptor);
        errno = statError;
        return nullptr;
    }
    return &readers.emplace_back(path, descriptor, facts.st_size);
}

// One style's stream over the shared reader: a place of its own in the file.
struct FontStream {
    FontFileReader* reader;
    Sint64 place = 0;
};

FontStream& streamOf(SDL_RWops* context) {
    return *static_cast<FontStream*>(context->hidden.unknown.data1);
}

Sint64 SDLCALL streamSize(SDL_RWops* context) {
    return streamOf(context).reader->size();
}

Sint64 SDLCALL streamSeek(SDL_RWops* context, Sint64 offset, int whence) {
    FontStream& stream = streamOf(context);
    const Sint64 from = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? stream.place
                                                : stream.reader->size();
    if (from + offset < 0) {
        return SDL_SetError("seek before the start of the font file");
    }
    stream.place = from + offset;
    return stream.place;
}

size_t SDLCALL streamRead(SDL_RWops* context, void* out, size_t size, size_t count) {
    FontStream& stream = streamOf(context);
    const Sint64 left = std::max<Sint64>(0, stream.reader->size() - stream.place);
    if (size == 0 || left == 0) {
        return 0;
    }
    const size_t whole = std::min<size_t>(count, static_cast<size_t>(left) / size);
    if (!stream.reader->read(stream.place, static_cast<std::uint8_t*>(out), whole * size)) {
        SDL_SetError("the font file could not be read");
        return 0;
    }
    stream.place += static_cast<Sint64>(whole * size);
    return whole;
}

size_t SDLCALL streamWrite(SDL_RWops*, const void*, size_t, size_t) {
    return 0;
}

int SDLCALL streamClose(SDL_RWops* context) {
    delete &streamOf(context);
    SDL_FreeRW(context);
    return 0;
}

TTF_Font* openFontFile(const FontFile& file, int height) {
    FontFileReader* reader = fontFileReader(file.path);
    if (reader == nullptr) {
        return nullptr;
    }
    SDL_RWops* context = SDL_AllocRW();
    if (context == nullptr) {
        return nullptr;
    }
    context->size = streamSize;
    context->seek = streamSeek;
    context->read = streamRead;
    context->write = streamWrite;
    context->close = streamClose;
    context->hidden.unknown.data1 = new FontStream{reader};
    return TTF_OpenFontIndexDPIRW(context, 1, height, file.index, 72, 72);
}

struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

// Whether a text of digits in a style renders as the images of its digits side by side.
enum class DigitsJoin : std::uint8_t { unknown, yes, no };

struct StyledFont {
    picture::TextStyle style;
    std::unique_ptr<TTF_Font, FontCloser> font;  // null when no font could be opened
    int height = 0;
    int averageWidth = 0;
    DigitsJoin digitsJoin = DigitsJoin::unknown;
    std::array<TextImage, digitCount> digitImages;
    std::uint64_t lastUse = 0;
};

int digitsWidth(TTF_Font* font) {
    int width = 0;
    TTF_SizeUTF8(font, digits, &width, nullptr);
    return width;
}

// SDL_ttf sizes a font by points and resolution: the font is asked for `height` points
// and the vertical resolution is the largest at which its line height still fits the box.
unsigned fitVerticalDpi(TTF_Font* font, int height) {
    unsigned low = 1;
    unsigned high = 4 * 72;  // a line height of four times the em: taller than any face's
    while (low < high) {
        unsigned middle = (low + high + 1) / 2;
        if (TTF_SetFontSizeDPI(font, height, middle, middle) == 0 &&
            TTF_FontHeight(font) <= height) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// The horizontal resolution at which ten digits come closest to ten average widths.
unsigned fitHorizontalDpi(TTF_Font* font, int points, unsigned verticalDpi, int width) {
    long long target = static_cast<long long>(digitCount) * width;
    auto widthAt = [&](unsigned dpi) -> long long {
        return TTF_SetFontSizeDPI(font, points, dpi, verticalDpi) == 0 ? digitsWidth(font)
                                                                       : LLONG_MAX;
    };
    unsigned low = 1;
    unsigned high = 256 * verticalDpi;
    while (low < high) {
        unsigned middle = (low + high + 1) / 2;
        if (widthAt(middle) <= target) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    if (widthAt(low + 1) - target < target - widthAt(low)) {
        ++low;
    }
    return low;
}

void openStyledFont(StyledFont& styled) {
    styled.height = styled.style.height;
    int width = styled.style.width;
    styled.averageWidth = width > 0 ? width : (styled.height + 1) / 2;
    const FontFile& file = fontFileFor(styled.style.face);
    if (file.path.empty()) {
        warnNoFont();
        return;
    }
    if (!ttfStarted()) {
        return;
    }
    TTF_Font* font = openFontFile(file, styled.height);
    if (font == nullptr) {
        warnUnopenedFont(file.path);
        return;
    }
    styled.font.reset(font);
    unsigned verticalDpi = fitVerticalDpi(font, styled.height);
    unsigned horizontalDpi =
        width > 0 ? fitHorizontalDpi(font, styled.height, verticalDpi, width) : verticalDpi;
    TTF_SetFontSizeDPI(font, styled.height, horizontalDpi, verticalDpi);
}

StyledFont& fontFor(const picture::TextStyle& style) {
    static Recent<StyledFont> fonts(maxStyles);
    return fonts.findOrAdd([&](const StyledFont& known) { return known.style == style; },
                           [&](StyledFont& added) {
                               added.style = style;
                               openStyledFont(added);
                           });
}

bool fontHasGlyphs(TTF_Font* font, std::u32string_view points) {
    return std::all_of(points.begin(), points.end(),
                       [font](char32_t point) { return TTF_GlyphIsProvided32(font, point); });
}

// Without glyphs a text is still an opaque box as wide as its characters would be; no
// screen is wider than maxBlankWidth, so nothing visible is lost by stopping there.
void blankBox(const StyledFont& styled, std::size_t characters, TextImage& image) {
    image.width =
        static_cast<int>(std::min<std::size_t>(characters * styled.averageWidth, maxBlankWidth));
    image.coverage.assign(static_cast<std::size_t>(image.width) * image.height, 0);
}

// A text that renders to no surface: nothing when it has no width, as a text of no
// characters has, or else the blank box of a failed rendering.
void emptyOrBlank(const StyledFont& styled, TTF_Font* font, const std::string& bytes,
                  std::size_t characters, TextImage& image) {
    int width = 0;
    if (TTF_SizeUTF8(font, bytes.c_str(), &width, nullptr) == 0 && width == 0) {
        image.width = 0;
        image.coverage.clear();
        return;
    }
    blankBox(styled, characters, image);
}

// A shaded rendering in white on black is an 8-bit image whose palette's red channel is
// the glyph coverage. A font taller than the box is cut at the bottom, a shorter one padded.
bool copyCoverage(const SDL_Surface* surface, TextImage& image) {
    const SDL_Palette* palette = surface->format->palette;
    if (palette == nullptr || surface->format->BytesPerPixel != 1) {
        return false;
    }
    image.width = surface->w;
    image.coverage.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    int rows = std::min(surface->h, image.height);
    for (int y = 0; y < rows; ++y) {
        const auto* source = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        std::uint8_t* target = image.coverage.data() + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            target[x] = palette->colors[source[x]].r;
        }
    }
    return true;
}

void renderImage(const StyledFont& styled, std::u16string_view text, TextImage& image) {
    image.height = styled.height;
    std::u32string points = codePoints(text);
    TTF_Font* font = styled.font.get();
    if (font == nullptr || !fontHasGlyphs(font, points)) {
        warnMissingGlyphs();
    }
    if (font == nullptr) {
        blankBox(styled, points.size(), image);
        return;
    }
    // Rendering lays the text out as measuring does: measured first, every new text
    // would be laid out twice. Only a text that renders to nothing is measured, to tell
    // one with no width from a failure.
    const std::string bytes = toUtf8(points);
    SDL_Surface* surface = TTF_RenderUTF8_Shaded(font, bytes.c_str(), SDL_Color{255, 255, 255, 255},
                                                 SDL_Color{0, 0, 0, 255});
    if (surface == nullptr) {
        emptyOrBlank(styled, font, bytes, points.size(), image);
        return;
    }
    if (!copyCoverage(surface, image)) {
        blankBox(styled, points.size(), image);
    }
    SDL_FreeSurface(surface);
}

bool onlyDigits(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
}

// The images of the text's digits side by side.
void joinDigits(const StyledFont& styled, std::u16string_view text, TextImage& image) {
    image.height = styled.height;
    image.width = 0;
    for (char16_t digit : text) {
        image.width += styled.digitImages[static_cast<std::size_t>(digit - u'0')].width;
    }
    image.coverage.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    int left = 0;
    for (char16_t digit : text) {
        const TextImage& alone = styled.digitImages[static_cast<std::size_t>(digit - u'0')];
        for (int y = 0; y < image.height; ++y) {
            std::copy_n(
                alone.coverage.begin() + static_cast<std::ptrdiff_t>(y) * alone.width, alone.width,
                image.coverage.begin() + static_cast<std::ptrdiff_t>(y) * image.width + left);
        }
        left += alone.width;
    }
}

// Every ordered pair of digits, each once, in 101 digits.
std::u16string everyDigitPair() {
    std::u16string digits;
    for (char16_t first = u'0'; first <= u'9'; ++first) {
        digits += first;
        for (char16_t second = first + 1; second <= u'9'; ++second) {
            digits += first;
            digits += second;
        }
    }
    return digits + u'0';
}

// A new score after every drop is laid out through HarfBuzz and FreeType, which after the
// wait for a key costs tens of microseconds on the way to the key's picture, where the
// images of its digits side by side cost nothing. Where the font lays its digits out at
// whole-pixel advances with no kerning between them, as the game's fonts do, those are the
// same image. That is checked once for each style, against the font's own rendering of a
// text that holds every pair of digits; a font that fails keeps rendering every text.
bool digitsJoin(StyledFont& styled) {
    if (styled.digitsJoin == DigitsJoin::unknown) {
        for (std::size_t digit = 0; digit < digitCount; ++digit) {
            const char16_t alone[] = {static_cast<char16_t>(u'0' + digit), 0};
            renderImage(styled, alone, styled.digitImages[digit]);
        }
        const std::u16string pairs = everyDigitPair();
        TextImage rendered;
        TextImage joined;
        renderImage(styled, pairs, rendered);
        joinDigits(styled, pairs, joined);
        const bool same = rendered.width == joined.width && rendered.coverage == joined.coverage;
        styled.digitsJoin = same ? DigitsJoin::yes : DigitsJoin::no;
    }
    return styled.digitsJoin == DigitsJoin::yes;
}

void renderText(StyledFont& styled, std::u16string_view text, TextImage& image) {
    if (text.size() > 1 && styled.font != nullptr && onlyDigits(text) && digitsJoin(styled)) {
        joinDigits(styled, text, image);
        return;
    }
    renderImage(styled, text, image);
}

}  // namespace

TextImage renderedWhole(const picture::TextStyle& style, std::u16string_view text) {
    TextImage image;
    renderImage(fontFor(style), text, image);
    return image;
}

FontFile resolveFace(std::u16string_view face) {
    return fontFileFor(face);
}

bool hasGlyphs(const picture::TextStyle& style, std::u16string_view text) {
    TTF_Font* font = fontFor(style).font.get();
    return font != nullptr && fontHasGlyphs(font, codePoints(text));
}

}  // namespace fonts

namespace glyphs {

const TextImage& renderText(const picture::TextStyle& style, std::u16string_view text) {
    return renderRecentText(style, text, [&](TextImage& image) {
        fonts::renderText(fonts::fontFor(style), text, image);
    });
}

}  // namespace glyphs
