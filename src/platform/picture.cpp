#include "platform/picture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/fonts.h"

namespace picture {
namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    DrawingState state;
    std::uint64_t revision = 0;
};

Picture current;

// The picture stores what the screen wants (0x00RRGGBB); the game speaks 0x00BBGGRR.
std::uint32_t toPixel(Color color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

Color toColor(std::uint32_t pixel) { return toPixel(pixel); }

// Paints the span x0..x1 of row y, both included, clipped to the picture.
void fillSpan(long long x0, long long x1, long long y, std::uint32_t pixel) {
    if (y < 0 || y >= current.height) {
        return;
    }
    x0 = std::max(x0, 0LL);
    x1 = std::min(x1, static_cast<long long>(current.width) - 1);
    if (x0 > x1) {
        return;
    }
    auto row = current.pixels.begin() + y * current.width;
    std::fill(row + x0, row + x1 + 1, pixel);
}

void fillColumn(long long x, long long y0, long long y1, std::uint32_t pixel) {
    if (x < 0 || x >= current.width) {
        return;
    }
    y0 = std::max(y0, 0LL);
    y1 = std::min(y1, static_cast<long long>(current.height) - 1);
    for (long long y = y0; y <= y1; ++y) {
        current.pixels[y * current.width + x] = pixel;
    }
}

void fillBlock(long long left, long long top, long long right, long long bottom,
               std::uint32_t pixel) {
    top = std::max(top, 0LL);
    bottom = std::min(bottom, static_cast<long long>(current.height) - 1);
    for (long long y = top; y <= bottom; ++y) {
        fillSpan(left, right, y, pixel);
    }
}

// Rounds numerator / denominator to the nearest integer, halves away from zero.
long long roundedQuotient(long long numerator, long long denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    long long half = denominator / 2;
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

// A slanted line, one pixel per step along its major axis; only the steps that can
// land inside the picture are visited, so huge coordinates cost nothing extra.
void slantedLine(long long x1, long long y1, long long x2, long long y2, std::uint32_t pixel) {
    long long dx = x2 - x1;
    long long dy = y2 - y1;
    bool alongX = std::llabs(dx) >= std::llabs(dy);
    long long major1 = alongX ? x1 : y1;
    long long major2 = alongX ? x2 : y2;
    long long minor1 = alongX ? y1 : x1;
    long long majorDelta = alongX ? dx : dy;
    long long minorDelta = alongX ? dy : dx;
    long long majorLimit = (alongX ? current.width : current.height) - 1;
    long long from = std::max(std::min(major1, major2), 0LL);
    long long to = std::min(std::max(major1, major2), majorLimit);
    for (long long major = from; major <= to; ++major) {
        long long minor = minor1 + roundedQuotient((major - major1) * minorDelta, majorDelta);
        long long x = alongX ? major : minor;
        long long y = alongX ? minor : major;
        if (x >= 0 && x < current.width && y >= 0 && y < current.height) {
            current.pixels[y * current.width + x] = pixel;
        }
    }
}

// Mixes the text colour over the background by the glyph's coverage, channel by channel.
Color blend(Color background, Color foreground, int alpha) {
    Color mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int back = static_cast<int>((background >> shift) & 0xFF);
        int fore = static_cast<int>((foreground >> shift) & 0xFF);
        mixed |= static_cast<Color>(back + (fore - back) * alpha / 255) << shift;
    }
    return mixed;
}

constexpr std::size_t maxFaceLength = 31;

}  // namespace

void open(int width, int height) {
    current.width = std::max(width, 0);
    current.height = std::max(height, 0);
    current.pixels.assign(static_cast<std::size_t>(current.width) * current.height,
                          toPixel(0x000000));
    current.state = DrawingState{};
    ++current.revision;
}

void clear() {
    std::fill(current.pixels.begin(), current.pixels.end(),
              toPixel(current.state.backgroundColor));
    ++current.revision;
}

void setFillColor(Color color) { current.state.fillColor = color; }

void setLineAndTextColor(Color color) {
    current.state.lineColor = color;
    current.state.textColor = color;
}

void rectangle(int left, int top, int right, int bottom) {
    long long x0 = std::min(left, right);
    long long x1 = std::max(left, right);
    long long y0 = std::min(top, bottom);
    long long y1 = std::max(top, bottom);
    std::uint32_t ring = toPixel(current.state.lineColor);
    fillBlock(x0 + 1, y0 + 1, x1 - 1, y1 - 1, toPixel(current.state.fillColor));
    fillSpan(x0, x1, y0, ring);
    fillSpan(x0, x1, y1, ring);
    fillColumn(x0, y0, y1, ring);
    fillColumn(x1, y0, y1, ring);
    ++current.revision;
}

void line(int x1, int y1, int x2, int y2) {
    std::uint32_t pixel = toPixel(current.state.lineColor);
    if (y1 == y2) {
        fillSpan(std::min(x1, x2), std::max(x1, x2), y1, pixel);
    } else if (x1 == x2) {
        fillColumn(x1, std::min(y1, y2), std::max(y1, y2), pixel);
    } else {
        slantedLine(x1, y1, x2, y2, pixel);
    }
    ++current.revision;
}

// Paints the text's opaque box with its glyphs; returns the box's width.
int paintText(int x, int y, std::u16string_view text) {
    fonts::TextImage image = fonts::renderText(current.state.textStyle, text);
    Color background = current.state.backgroundColor;
    Color foreground = current.state.textColor;
    for (int row = 0; row < image.height; ++row) {
        long long py = static_cast<long long>(y) + row;
        for (int column = 0; column < image.width; ++column) {
            long long px = static_cast<long long>(x) + column;
            if (px < 0 || px >= current.width || py < 0 || py >= current.height) {
                continue;
            }
            int alpha = image.coverage[static_cast<std::size_t>(row) * image.width + column];
            current.pixels[py * current.width + px] = toPixel(blend(background, foreground, alpha));
        }
    }
    ++current.revision;
    return image.width;
}

void text(int x, int y, std::u16string_view text) { paintText(x, y, text); }

void setTextStyle(int height, int width, std::u16string_view face) {
    current.state.textStyle.height = height;
    current.state.textStyle.width = width;
    current.state.textStyle.face = std::u16string(face.substr(0, maxFaceLength));
}

void writeText(std::u16string_view text) {
    current.state.textX += paintText(current.state.textX, current.state.textY, text);
}

int width() { return current.width; }
int height() { return current.height; }
const std::uint32_t* pixels() { return current.pixels.data(); }

Color pixelAt(int x, int y) {
    return toColor(current.pixels[static_cast<std::size_t>(y) * current.width + x]);
}

const DrawingState& drawingState() { return current.state; }
std::uint64_t revision() { return current.revision; }

}  // namespace picture
