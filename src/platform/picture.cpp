#include "platform/picture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/fonts.h"

namespace picture {
namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    DrawingState state;
    // The line and fill colours as pixels, converted once when they are set.
    std::uint32_t linePixel = 0;
    std::uint32_t fillPixel = 0;
    std::uint64_t revision = 0;
};

Picture current;

// Products of two coordinate differences need 66 bits.
__extension__ typedef __int128 Wide;

// The picture stores what the screen wants (0x00RRGGBB); the game speaks 0x00BBGGRR.
std::uint32_t toPixel(Color color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

Color toColor(std::uint32_t pixel) {
    return toPixel(pixel);
}

// Coordinates first..last, both included, of one axis; empty when first > last.
// Widened to 64 bits, so that no int arithmetic on a coordinate can overflow.
struct Range {
    long long first;
    long long last;

    bool empty() const { return first > last; }
};

Range clip(long long from, long long to, int size) {
    return {std::max(from, 0LL), std::min(to, static_cast<long long>(size) - 1)};
}

// The hot paths below read the picture's fields into locals first: a store through a
// pixel pointer may alias any int, and would make the compiler reload them every time.

// Most spans are a few pixels long (one side of a small cell), so they are painted as
// memset paints short lengths: two stores from the two ends that overlap as needed, with
// no loop and no vectorised set-up. Longer spans take four pixels to a store.
void fillSpan(std::uint32_t* row, int first, int last, std::uint32_t pixel) {
    const std::uint32_t quad[4] = {pixel, pixel, pixel, pixel};
    std::uint32_t* out = row + first;
    const long long count = static_cast<long long>(last) - first + 1;
    if (count >= 4) {
        std::uint32_t* const lastQuad = out + count - 4;
        for (; out < lastQuad; out += 4) {
            std::memcpy(out, quad, sizeof quad);
        }
        std::memcpy(lastQuad, quad, sizeof quad);
    } else if (count >= 2) {
        std::memcpy(out, quad, 2 * sizeof pixel);
        std::memcpy(out + count - 2, quad, 2 * sizeof pixel);
    } else if (count == 1) {
        *out = pixel;
    }
}

void horizontalLine(int x1, int x2, int y) {
    const int width = current.width;
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    if (y < 0 || y >= current.height || right < 0 || left >= width) {
        return;
    }
    std::uint32_t* pixels = current.pixels.data() + static_cast<std::size_t>(y) * width;
    fillSpan(pixels, std::max(left, 0), std::min(right, width - 1), current.linePixel);
}

void verticalLine(int x, int y1, int y2) {
    const int width = current.width;
    const int height = current.height;
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    if (x < 0 || x >= width || bottom < 0 || top >= height) {
        return;
    }
    const std::uint32_t pixel = current.linePixel;
    const std::size_t stride = width;
    const int first = std::max(top, 0);
    std::uint32_t* cell = current.pixels.data() + first * stride + x;
    for (int y = first; y <= std::min(bottom, height - 1); ++y, cell += stride) {
        *cell = pixel;
    }
}

// A rectangle wholly inside the picture, as the game draws them: kept straight, since a
// frame draws one per occupied cell.
void paintRectangle(int x0, int y0, int x1, int y1) {
    const std::size_t stride = current.width;
    const std::uint32_t ring = current.linePixel;
    const std::uint32_t inside = current.fillPixel;
    std::uint32_t* row = current.pixels.data() + y0 * stride;
    fillSpan(row, x0, x1, ring);
    for (int y = y0 + 1; y < y1; ++y) {
        row += stride;
        fillSpan(row, x0, x1, inside);
        row[x0] = ring;
        row[x1] = ring;
    }
    if (y1 != y0) {
        fillSpan(row + stride, x0, x1, ring);
    }
}

// A rectangle partly outside the picture (x1 >= 0, x0 < width, y1 >= 0, y0 < height): each
// side of the ring is painted where it is inside. None of x0 + 1, x1 - 1, y0 + 1 and y1 - 1
// can overflow under these bounds.
void paintClippedRectangle(int x0, int y0, int x1, int y1) {
    const int width = current.width;
    const int height = current.height;
    const int first = std::max(x0, 0);
    const int last = std::min(x1, width - 1);
    const int insideFirst = std::max(x0 + 1, 0);
    const int insideLast = std::min(x1 - 1, width - 1);
    const std::uint32_t ring = current.linePixel;
    const std::uint32_t inside = current.fillPixel;
    std::uint32_t* pixels = current.pixels.data();
    const std::size_t stride = width;
    if (y0 >= 0) {
        fillSpan(pixels + y0 * stride, first, last, ring);
    }
    const int middleLast = std::min(y1 - 1, height - 1);
    for (int y = std::max(y0 + 1, 0); y <= middleLast; ++y) {
        std::uint32_t* row = pixels + y * stride;
        fillSpan(row, insideFirst, insideLast, inside);
        if (x0 >= 0) {
            row[x0] = ring;
        }
        if (x1 < width) {
            row[x1] = ring;
        }
    }
    if (y1 < height && y1 != y0) {
        fillSpan(pixels + y1 * stride, first, last, ring);
    }
}

// The minor coordinate of a slanted line at one step of its major axis: the exact line
// rounded half up, kept as quotient and remainder over 2 * run so that a step adds
// instead of dividing. Rounding half up is the same from either end, so a line and its
// reverse paint the same pixels.
struct MinorCoordinate {
    long long quotient;
    long long remainder;  // 0 <= remainder < denominator
    long long denominator;
    long long stepNumerator;

    void step() {
        remainder += stepNumerator;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++quotient;
        } else if (remainder < 0) {
            remainder += denominator;
            --quotient;
        }
    }
};

// minor(major) = minor1 + floor(((major - major1) * rise + run / 2) / run), with run > 0.
MinorCoordinate minorAt(long long major, long long major1, long long minor1, long long run,
                        long long rise) {
    Wide numerator = Wide(2) * (major - major1) * rise + run;
    Wide denominator = Wide(2) * run;
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    return {minor1 + static_cast<long long>(quotient), static_cast<long long>(remainder),
            static_cast<long long>(denominator), 2 * rise};
}

// One pixel per step along the major axis; only the steps that can land inside the
// picture are visited, so huge coordinates cost nothing extra. Kept out of line: the game
// draws no slanted lines, and its 128-bit set-up would burden every call of line().
[[gnu::noinline]] void slantedLine(long long x1, long long y1, long long x2, long long y2,
                                   std::uint32_t pixel) {
    bool alongX = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    long long major1 = alongX ? x1 : y1;
    long long minor1 = alongX ? y1 : x1;
    long long major2 = alongX ? x2 : y2;
    long long minor2 = alongX ? y2 : x2;
    if (major1 > major2) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
    }
    Range steps = clip(major1, major2, alongX ? current.width : current.height);
    if (steps.empty()) {
        return;
    }
    const int minorSize = alongX ? current.height : current.width;
    const std::size_t stride = current.width;
    std::uint32_t* pixels = current.pixels.data();
    MinorCoordinate minor = minorAt(steps.first, major1, minor1, major2 - major1, minor2 - minor1);
    for (long long major = steps.first; major <= steps.last; ++major, minor.step()) {
        long long at = minor.quotient;
        if (at >= 0 && at < minorSize) {
            long long x = alongX ? major : at;
            long long y = alongX ? at : major;
            pixels[y * stride + x] = pixel;
        }
    }
}

// Every shade between the background and the text colour, by glyph coverage 0 to 255,
// for the last pair of colours asked: a frame's texts all share one.
struct TextShades {
    Color background = 0;
    Color foreground = 0;
    bool ready = false;
    std::array<std::uint32_t, 256> pixels{};
};

TextShades lastShades;

const std::array<std::uint32_t, 256>& textShades(Color background, Color foreground) {
    TextShades& shades = lastShades;
    if (shades.ready && shades.background == background && shades.foreground == foreground) {
        return shades.pixels;
    }
    for (int alpha = 0; alpha < 256; ++alpha) {
        Color mixed = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int back = static_cast<int>((background >> shift) & 0xFF);
            int fore = static_cast<int>((foreground >> shift) & 0xFF);
            mixed |= static_cast<Color>(back + (fore - back) * alpha / 255) << shift;
        }
        shades.pixels[alpha] = toPixel(mixed);
    }
    shades.background = background;
    shades.foreground = foreground;
    shades.ready = true;
    return shades.pixels;
}

// Paints the text's opaque box with its glyphs; returns the box's width.
int paintText(int x, int y, std::u16string_view text) {
    const fonts::TextImage& image = fonts::renderText(current.state.textStyle, text);
    Range columns = clip(x, static_cast<long long>(x) + image.width - 1, current.width);
    Range rows = clip(y, static_cast<long long>(y) + image.height - 1, current.height);
    if (columns.empty() || rows.empty()) {
        return image.width;
    }
    const std::array<std::uint32_t, 256>& shades =
        textShades(current.state.backgroundColor, current.state.textColor);
    long long count = columns.last - columns.first + 1;
    for (long long py = rows.first; py <= rows.last; ++py) {
        const std::uint8_t* coverage =
            image.coverage.data() + (py - y) * image.width + (columns.first - x);
        std::uint32_t* out = current.pixels.data() + py * current.width + columns.first;
        for (long long column = 0; column < count; ++column) {
            out[column] = shades[coverage[column]];
        }
    }
    ++current.revision;
    return image.width;
}

constexpr std::size_t maxFaceLength = 31;

}  // namespace

void open(int width, int height) {
    current.width = std::max(width, 0);
    current.height = std::max(height, 0);
    current.pixels.assign(static_cast<std::size_t>(current.width) * current.height,
                          toPixel(0x000000));
    current.state = DrawingState{};
    current.linePixel = toPixel(current.state.lineColor);
    current.fillPixel = toPixel(current.state.fillColor);
    ++current.revision;
}

void clear() {
    const std::uint32_t background = toPixel(current.state.backgroundColor);
    // Black, the background every picture has, goes through memset: over a picture of a
    // megapixel it is several times faster than a fill loop. (An empty picture has no
    // buffer to hand to memset.)
    if (background == 0 && !current.pixels.empty()) {
        std::memset(current.pixels.data(), 0, current.pixels.size() * sizeof background);
    } else {
        std::fill(current.pixels.begin(), current.pixels.end(), background);
    }
    ++current.revision;
}

void setFillColor(Color color) {
    current.state.fillColor = color;
    current.fillPixel = toPixel(color);
}

void setLineAndTextColor(Color color) {
    current.state.lineColor = color;
    current.state.textColor = color;
    current.linePixel = toPixel(color);
}

void rectangle(int left, int top, int right, int bottom) {
    const int x0 = std::min(left, right);
    const int x1 = std::max(left, right);
    const int y0 = std::min(top, bottom);
    const int y1 = std::max(top, bottom);
    if (x0 >= 0 && x1 < current.width && y0 >= 0 && y1 < current.height) [[likely]] {
        paintRectangle(x0, y0, x1, y1);
    } else if (x1 >= 0 && x0 < current.width && y1 >= 0 && y0 < current.height) {
        paintClippedRectangle(x0, y0, x1, y1);
    }
    ++current.revision;
}

void line(int x1, int y1, int x2, int y2) {
    if (y1 == y2) {
        horizontalLine(x1, x2, y1);
    } else if (x1 == x2) {
        verticalLine(x1, y1, y2);
    } else {
        slantedLine(x1, y1, x2, y2, current.linePixel);
    }
    ++current.revision;
}

void text(int x, int y, std::u16string_view text) {
    paintText(x, y, text);
}

void setTextStyle(int height, int width, std::u16string_view face) {
    current.state.textStyle.height = height;
    current.state.textStyle.width = width;
    current.state.textStyle.face = std::u16string(face.substr(0, maxFaceLength));
}

void writeText(std::u16string_view text) {
    long long advanced = static_cast<long long>(current.state.textX) +
                         paintText(current.state.textX, current.state.textY, text);
    current.state.textX = static_cast<int>(std::min(advanced, static_cast<long long>(INT_MAX)));
}

int width() {
    return current.width;
}
int height() {
    return current.height;
}
const std::uint32_t* pixels() {
    return current.pixels.data();
}

Color pixelAt(int x, int y) {
    return toColor(current.pixels[static_cast<std::size_t>(y) * current.width + x]);
}

const DrawingState& drawingState() {
    return current.state;
}
std::uint64_t revision() {
    return current.revision;
}

}  // namespace picture
