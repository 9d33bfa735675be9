// The picture's pixels and the operations' pixel rules.
//
// Sections:
//   1. State: the pixels, the drawing state and the copies the hot paths read.
//   2. Pixel rules: lines, rectangles (inline, clipped and out of line) and texts.
//      (The slanted line, which the game never draws, is in slanted_line.cpp.)
//   3. The operations: what picture.h offers, each choosing its path in section 2.
//   4. Changed areas: what a viewer's copy of the picture lacks, found by comparing rows.
// The speed machinery the pixel rules paint through (the clear and the grid's long lines,
// which wait and are painted a band at a time, the columns of each band changed since the
// last copy to a viewer, and the span stores) is in painting_speed.h and painting_speed.cpp.

#include "picture/picture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "picture/glyphs.h"
#include "picture/painting_speed.h"
#include "picture/slanted_line.h"

namespace picture {
namespace {

// ---- 1. State --------------------------------------------------------------

// The pixels' owner and the drawing state as the game sees it.
struct Picture {
    std::vector<std::uint32_t> pixels;
    DrawingState state;
    std::uint64_t revision = 0;
    std::vector<ShownText> texts;
};

Picture current;

// What the drawing operations read, each in a variable of its own whose address is never
// taken and of a type that a store of pixels cannot alias: the compiler can then keep
// them in registers across the stores and the out-of-line calls of a frame's hundreds of
// thousands of small shapes, where it would read members of a struct whose address is
// taken again after each.
//
// The line (and text) and fill colours: each as the pixel, converted once when it is set,
// in the low half, and as the game gave it in the high half, so that setting a colour is
// a single store. Drawing reads only the pixel.
std::uint64_t linePixel = 0;
std::uint64_t fillPixel = 0;

}  // namespace

// The picture's size, its pixels and the flags the inline paths read, which the speed
// machinery reads and sets too (see painting_speed.h).
Canvas canvas;

namespace {

// The picture stores what the screen wants (0x00RRGGBB); the game speaks 0x00BBGGRR.
// Reversing the bytes gives 0xRRGGBBxx; the shift drops the byte the game leaves unused.
std::uint32_t toPixel(Color color) {
    return __builtin_bswap32(color) >> 8;
}

Color toColor(std::uint32_t pixel) {
    return toPixel(pixel);
}

std::uint64_t colorAndPixel(Color color) {
    return std::uint64_t{color} << 32 | toPixel(color);
}

Color colorOf(std::uint64_t colorAndPixel) {
    return static_cast<Color>(colorAndPixel >> 32);
}

// Coordinates first..last, both included, of one axis; empty when first > last.
// Widened to 64 bits, so that no int arithmetic on a coordinate can overflow.
struct Range {
    long long first;
    long long last;

    bool empty() const { return first > last; }
};

Range clip(long long from, long long to, long long size) {
    return {std::max(from, 0LL), std::min(to, size - 1)};
}

// 0 <= value < limit in one comparison: a negative value, taken as unsigned, is above any
// limit.
bool below(long long value, std::ptrdiff_t limit) {
    return static_cast<unsigned long long>(value) < static_cast<unsigned long long>(limit);
}

// ---- 2. Pixel rules --------------------------------------------------------

// A short line inside the picture, in the line colour.
Call lineCall(Call::Kind kind, std::ptrdiff_t left, std::ptrdiff_t top, std::ptrdiff_t right,
              std::ptrdiff_t bottom) {
    return {kind,
            static_cast<int>(left),
            static_cast<int>(top),
            static_cast<int>(right),
            static_cast<int>(bottom),
            static_cast<std::uint32_t>(linePixel),
            0};
}

// A horizontal line that is long, not wholly inside the picture, or drawn on rows where
// something waits. A long one waits itself.
[[gnu::noinline, gnu::cold]] void horizontalLineOutOfLine(int left, int right, int y) {
    canvas.changed = true;
    const std::ptrdiff_t width = canvas.width;
    if (y < 0 || y >= canvas.height || right < 0 || left >= width) {
        return;
    }
    const std::ptrdiff_t first = std::max(left, 0);
    const std::ptrdiff_t last = std::min<std::ptrdiff_t>(right, width - 1);
    const std::uint32_t pixel = static_cast<std::uint32_t>(linePixel);
    if (last - first + 1 >= longLine) {
        waitRow(y, first, last, pixel);
        return;
    }
    const Call call = lineCall(Call::Kind::horizontalLine, first, y, last, y);
    if (prepareCall(call, y, y, {first, last})) {
        fillSpan(rowAt(y) + first, last - first + 1, pixel);
    }
}

// A vertical line that is long, not wholly inside the picture, or drawn on rows where
// something waits. A long one waits itself.
[[gnu::noinline, gnu::cold]] void verticalLineOutOfLine(int x, int top, int bottom) {
    canvas.changed = true;
    const std::ptrdiff_t height = canvas.height;
    if (x < 0 || x >= canvas.width || bottom < 0 || top >= height) {
        return;
    }
    const std::ptrdiff_t first = std::max(top, 0);
    const std::ptrdiff_t last = std::min<std::ptrdiff_t>(bottom, height - 1);
    const std::uint32_t pixel = static_cast<std::uint32_t>(linePixel);
    if (last - first + 1 < longLine) {
        const Call call = lineCall(Call::Kind::verticalLine, x, first, x, last);
        if (prepareCall(call, first, last, {x, x})) {
            fillColumn(rowAt(first) + x, last - first + 1, pixel);
        } else {
            paintOutsideRepeats(call, first, last);
        }
        return;
    }
    waitColumn(x, first, last, pixel);
}

// The game's short lines lie inside the picture, and it draws its horizontal ones from
// left to right; those are painted here, inline in the caller, and tested in that order
// first, which takes fewer instructions than putting the ends in order.
void horizontalLine(int x1, int x2, int y) {
    if (x1 >= 0 && x1 <= x2 && x2 < canvas.width && below(y, canvas.directHeight)) [[likely]] {
        fillSpan(rowAt(y) + x1, x2 - x1 + 1, static_cast<std::uint32_t>(linePixel));
    } else {
        horizontalLineOutOfLine(std::min(x1, x2), std::max(x1, x2), y);
    }
}

// The game draws its short vertical lines upwards, from y1 below to y2 above.
void verticalLine(int x, int y1, int y2) {
    if (y2 >= 0 && y2 <= y1 && y1 < canvas.directHeight && below(x, canvas.width) &&
        y1 - y2 < longLine - 1) [[likely]] {
        fillColumn(rowAt(y2) + x, y1 - y2 + 1, static_cast<std::uint32_t>(linePixel));
    } else {
        verticalLineOutOfLine(x, std::min(y1, y2), std::max(y1, y2));
    }
}

// A rectangle wholly inside the picture whose ring and inside differ, as the preview's
// are. Out of line: a frame draws only a few.
[[gnu::noinline]] void paintRectangle(int x0, int y0, int x1, int y1) {
    const std::uint32_t ring = static_cast<std::uint32_t>(linePixel);
    const std::uint32_t inside = static_cast<std::uint32_t>(fillPixel);
    const std::ptrdiff_t count = x1 - x0 + 1;
    const std::ptrdiff_t stride = canvas.width;
    std::uint32_t* row = rowAt(y0) + x0;
    fillSpan(row, count, ring);
    for (int y = y0 + 1; y < y1; ++y) {
        row += stride;
        fillSpan(row, count, inside);
        row[0] = ring;
        row[count - 1] = ring;
    }
    if (y1 != y0) {
        fillSpan(row + stride, count, ring);
    }
}

// A rectangle wholly inside the picture in one colour, as every board cell is: painted
// inline in the caller. The square of a 3-pixel cell, four by four, takes four stores;
// other short rows get a loop of their own, with no inner loop, so that the compiler can
// settle the row's length once for all rows.
void paintSolidRectangle(int x0, int y0, int x1, int y1) {
    const std::uint32_t pixel = static_cast<std::uint32_t>(fillPixel);
    const std::ptrdiff_t count = x1 - x0 + 1;
    const std::ptrdiff_t stride = canvas.width;
    std::uint32_t* row = rowAt(y0) + x0;
    int rows = y1 - y0 + 1;
    if (count == 4 && rows == 4) {
        const Quad quad = {pixel, pixel, pixel, pixel};
        *reinterpret_cast<Quad*>(row) = quad;
        *reinterpret_cast<Quad*>(row + stride) = quad;
        *reinterpret_cast<Quad*>(row + 2 * stride) = quad;
        *reinterpret_cast<Quad*>(row + 3 * stride) = quad;
    } else if (count <= 4) {
        for (; rows > 0; --rows, row += stride) {
            fillShortSpan(row, count, pixel);
        }
    } else {
        for (; rows > 0; --rows, row += stride) {
            fillSpan(row, count, pixel);
        }
    }
}

// A rectangle that reaches into the picture's columns (x1 >= 0, x0 < width), painted only
// on rows rowFirst..rowLast of the picture's: each side of the ring where it is inside.
// None of x0 + 1, x1 - 1, y0 + 1 and y1 - 1 can overflow under these bounds.
void paintRectangleWithin(int x0, int y0, int x1, int y1, std::ptrdiff_t rowFirst,
                          std::ptrdiff_t rowLast, std::uint32_t ring, std::uint32_t inside) {
    const int width = static_cast<int>(canvas.width);
    const int first = std::max(x0, 0);
    const int last = std::min(x1, width - 1);
    const int insideFirst = std::max(x0 + 1, 0);
    const int insideLast = std::min(x1 - 1, width - 1);
    if (y0 >= rowFirst && y0 <= rowLast) {
        fillSpan(rowAt(y0) + first, last - first + 1, ring);
    }
    const std::ptrdiff_t middleLast = std::min<std::ptrdiff_t>(y1 - 1, rowLast);
    for (std::ptrdiff_t y = std::max<std::ptrdiff_t>(y0 + 1, rowFirst); y <= middleLast; ++y) {
        std::uint32_t* row = rowAt(y);
        fillSpan(row + insideFirst, insideLast - insideFirst + 1, inside);
        if (x0 >= 0) {
            row[x0] = ring;
        }
        if (x1 < width) {
            row[x1] = ring;
        }
    }
    if (y1 >= rowFirst && y1 <= rowLast && y1 != y0) {
        fillSpan(rowAt(y1) + first, last - first + 1, ring);
    }
}

// A rectangle partly outside the picture (x1 >= 0, x0 < width, y1 >= 0, y0 < height).
void paintClippedRectangle(int x0, int y0, int x1, int y1) {
    paintRectangleWithin(x0, y0, x1, y1, 0, canvas.height - 1,
                         static_cast<std::uint32_t>(linePixel),
                         static_cast<std::uint32_t>(fillPixel));
}

// A rectangle that is not wholly inside the picture, or drawn while columns wait.
[[gnu::noinline, gnu::cold]] void rectangleOutOfLine(int x0, int y0, int x1, int y1) {
    canvas.changed = true;
    const std::ptrdiff_t width = canvas.width;
    const std::ptrdiff_t height = canvas.height;
    if (x1 < 0 || x0 >= width || y1 < 0 || y0 >= height) {
        return;
    }
    const Call call{Call::Kind::rectangle,
                    x0,
                    y0,
                    x1,
                    y1,
                    static_cast<std::uint32_t>(linePixel),
                    static_cast<std::uint32_t>(fillPixel)};
    const std::ptrdiff_t first = std::max(y0, 0);
    const std::ptrdiff_t last = std::min<std::ptrdiff_t>(y1, height - 1);
    if (!prepareCall(call, first, last,
                     {std::max(x0, 0), std::min<std::ptrdiff_t>(x1, width - 1)})) {
        paintOutsideRepeats(call, first, last);
        return;
    }
    if (x0 >= 0 && x1 < width && y0 >= 0 && y1 < height) {
        if (linePixel == fillPixel) {
            paintSolidRectangle(x0, y0, x1, y1);
        } else {
            paintRectangle(x0, y0, x1, y1);
        }
    } else {
        paintClippedRectangle(x0, y0, x1, y1);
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

// Kept in reading order, one text to a starting point.
void recordText(int x, int y, std::u16string_view text) {
    std::vector<ShownText>& texts = current.texts;
    auto at = std::lower_bound(texts.begin(), texts.end(), std::pair{y, x},
                               [](const ShownText& shown, std::pair<int, int> place) {
                                   return std::pair{shown.y, shown.x} < place;
                               });
    if (at != texts.end() && at->x == x && at->y == y) {
        at->text = text;
    } else {
        texts.insert(at, {x, y, std::u16string(text)});
    }
}

bool glyphsCanMake(const TextStyle& style) {
    return style.height >= 1 && style.height <= glyphs::maxTextHeight && style.width >= 0 &&
           style.width <= glyphs::maxTextHeight;
}

// The one place the style is held to what the glyph backends make: a style outside it is
// drawn at the nearest they do. The copy is made only then.
const glyphs::TextImage& renderText(const TextStyle& style, std::u16string_view text) {
    if (glyphsCanMake(style)) {
        return glyphs::renderText(style, text);
    }
    TextStyle nearest = style;
    nearest.height = std::clamp(style.height, 1, glyphs::maxTextHeight);
    nearest.width = std::clamp(style.width, 0, glyphs::maxTextHeight);
    return glyphs::renderText(nearest, text);
}

// Paints the text's opaque box with its glyphs; returns the box's width.
int paintText(int x, int y, std::u16string_view text) {
    const glyphs::TextImage& image = renderText(current.state.textStyle, text);
    Range columns = clip(x, static_cast<long long>(x) + image.width - 1, canvas.width);
    Range rows = clip(y, static_cast<long long>(y) + image.height - 1, canvas.height);
    if (columns.empty() || rows.empty()) {
        return image.width;
    }
    canvas.changed = true;
    recordText(x, y, text);
    prepareRows(
        static_cast<std::ptrdiff_t>(rows.first), static_cast<std::ptrdiff_t>(rows.last),
        {static_cast<std::ptrdiff_t>(columns.first), static_cast<std::ptrdiff_t>(columns.last)});
    const std::array<std::uint32_t, 256>& shades =
        textShades(current.state.backgroundColor, colorOf(linePixel));
    long long count = columns.last - columns.first + 1;
    for (long long py = rows.first; py <= rows.last; ++py) {
        const std::uint8_t* coverage =
            image.coverage.data() + (py - y) * image.width + (columns.first - x);
        std::uint32_t* out = rowAt(py) + columns.first;
        for (long long column = 0; column < count; ++column) {
            out[column] = shades[coverage[column]];
        }
    }
    return image.width;
}

constexpr std::size_t maxFaceLength = 31;

}  // namespace

void paintCallWithin(const Call& call, std::ptrdiff_t first, std::ptrdiff_t last) {
    switch (call.kind) {
        case Call::Kind::rectangle:
            paintRectangleWithin(call.left, call.top, call.right, call.bottom, first, last,
                                 call.line, call.fill);
            break;
        case Call::Kind::horizontalLine:
            if (call.top >= first && call.top <= last) {
                fillSpan(rowAt(call.top) + call.left, call.right - call.left + 1, call.line);
            }
            break;
        case Call::Kind::verticalLine: {
            const std::ptrdiff_t top = std::max<std::ptrdiff_t>(call.top, first);
            const std::ptrdiff_t bottom = std::min<std::ptrdiff_t>(call.bottom, last);
            if (top <= bottom) {
                fillColumn(rowAt(top) + call.left, bottom - top + 1, call.line);
            }
            break;
        }
    }
}

// ---- 3. The operations -----------------------------------------------------

void open(int width, int height) {
    canvas.width = std::max(width, 0);
    canvas.height = std::max(height, 0);
    current.pixels.assign(static_cast<std::size_t>(canvas.width * canvas.height),
                          toPixel(0x000000));
    canvas.pixels = current.pixels.data();
    canvas.changed = true;
    startBands();
    current.state = DrawingState{};
    current.texts.clear();
    linePixel = colorAndPixel(current.state.lineColor);
    fillPixel = colorAndPixel(current.state.fillColor);
}

void clear() {
    canvas.changed = true;
    current.texts.clear();
    rememberFrame();
    forgetWaiting();
    waitClear(toPixel(current.state.backgroundColor));
    updateDirectHeight();
}

void setFillColor(Color color) {
    fillPixel = colorAndPixel(color);
}

void setLineAndTextColor(Color color) {
    linePixel = colorAndPixel(color);
}

// The game draws its rectangles inside the picture with their corners in order: those are
// painted inline in the caller, and tested in that order first.
void rectangle(int left, int top, int right, int bottom) {
    if (left >= 0 && top >= 0 && left <= right && top <= bottom && right < canvas.width &&
        bottom < canvas.directHeight) [[likely]] {
        if (linePixel == fillPixel) [[likely]] {
            paintSolidRectangle(left, top, right, bottom);
        } else {
            paintRectangle(left, top, right, bottom);
        }
    } else {
        rectangleOutOfLine(std::min(left, right), std::min(top, bottom), std::max(left, right),
                           std::max(top, bottom));
    }
}

void line(int x1, int y1, int x2, int y2) {
    if (y1 == y2) {
        horizontalLine(x1, x2, y1);
    } else if (x1 == x2) {
        verticalLine(x1, y1, y2);
    } else {
        canvas.changed = true;
        settleAll();
        markAllChanged();
        updateDirectHeight();
        paintSlantedLine(canvas.pixels, canvas.width, canvas.height, x1, y1, x2, y2,
                         static_cast<std::uint32_t>(linePixel));
    }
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

const std::vector<ShownText>& texts() {
    return current.texts;
}

int width() {
    return static_cast<int>(canvas.width);
}
int height() {
    return static_cast<int>(canvas.height);
}
const std::uint32_t* pixels() {
    settleForReading();
    return canvas.pixels;
}

Color pixelAt(int x, int y) {
    settleForReading();
    return toColor(rowAt(y)[x]);
}

const DrawingState& drawingState() {
    current.state.fillColor = colorOf(fillPixel);
    current.state.lineColor = colorOf(linePixel);
    current.state.textColor = colorOf(linePixel);
    return current.state;
}
std::uint64_t revision() {
    if (canvas.changed) {
        canvas.changed = false;
        canvas.directHeight = 0;
        ++current.revision;
    }
    return current.revision;
}

// ---- 4. Changed areas -----------------------------------------------------

namespace {

// Changed rows this close are shown as one area: each area costs the viewer a call and
// the screen a copy of its own, where a few unchanged rows copied along cost less.
constexpr std::ptrdiff_t areaGapRows = 16;

// Pixels compared at a time while looking for a row's differing ends: a piece's few
// columns on a wide row lie hundreds of equal pixels from either end.
constexpr std::ptrdiff_t comparedRun = 8;

// A loop the compiler makes a few vector operations of, where memcmp would be a call.
bool runsAlike(const std::uint32_t* drawn, const std::uint32_t* shown) {
    std::uint32_t differences = 0;
    for (std::ptrdiff_t i = 0; i < comparedRun; ++i) {
        differences |= drawn[i] ^ shown[i];
    }
    return differences == 0;
}

// A row's columns from its first differing pixel to its last; the row is known to differ
// somewhere in the columns given.
Columns differingColumns(const std::uint32_t* drawn, const std::uint32_t* shown, Columns columns) {
    Columns differing = columns;
    while (differing.right - differing.left >= comparedRun &&
           runsAlike(drawn + differing.left, shown + differing.left)) {
        differing.left += comparedRun;
    }
    while (drawn[differing.left] == shown[differing.left]) {
        ++differing.left;
    }
    while (differing.right - differing.left >= comparedRun &&
           runsAlike(drawn + differing.right - comparedRun + 1,
                     shown + differing.right - comparedRun + 1)) {
        differing.right -= comparedRun;
    }
    while (drawn[differing.right] == shown[differing.right]) {
        --differing.right;
    }
    return differing;
}

struct AreaBuilder {
    std::vector<Area> areas;
    std::ptrdiff_t top = 0;
    std::ptrdiff_t bottom = 0;
    // Those of the open area; none while no area is open.
    Columns columns;

    void close() {
        if (columns.any()) {
            areas.push_back({static_cast<int>(columns.left), static_cast<int>(top),
                             static_cast<int>(columns.right - columns.left + 1),
                             static_cast<int>(bottom - top + 1)});
        }
    }

    void add(std::ptrdiff_t y, Columns differing) {
        if (!columns.any() || y - bottom > areaGapRows) {
            close();
            top = y;
            columns = {};
        }
        bottom = y;
        columns.add(differing);
    }
};

}  // namespace

// Only the columns drawn on since the last copy, band by band, can differ from what it
// stored. They are compared a row at once (memcmp reads both at the memory's full speed);
// only the few rows that differ are then searched for their ends and stored. What still
// waits to be painted is painted a band ahead of the comparison, which then reads it from
// the nearest caches.
std::vector<Area> copyChangesTo(std::uint32_t* shown, std::ptrdiff_t rowPixels, ShownHolds holds) {
    const std::ptrdiff_t width = canvas.width;
    AreaBuilder builder;
    if (width == 0) {
        return builder.areas;
    }
    for (std::ptrdiff_t top = 0; top < canvas.height; top += changeBandRows) {
        const std::ptrdiff_t bottom = std::min(canvas.height, top + changeBandRows) - 1;
        // Painting what waits may flag the band.
        prepareBandForReading(top, bottom);
        const Columns compared =
            holds == ShownHolds::lastCopy ? changedColumnsOfBand(top) : allColumns();
        if (!compared.any()) {
            continue;
        }
        const std::size_t bytes =
            static_cast<std::size_t>(compared.right - compared.left + 1) * sizeof(std::uint32_t);
        for (std::ptrdiff_t y = top; y <= bottom; ++y) {
            const std::uint32_t* drawn = rowAt(y);
            std::uint32_t* target = shown + y * rowPixels;
            if (std::memcmp(drawn + compared.left, target + compared.left, bytes) == 0) {
                continue;
            }
            const Columns differing = differingColumns(drawn, target, compared);
            std::memcpy(target + differing.left, drawn + differing.left,
                        static_cast<std::size_t>(differing.right - differing.left + 1) *
                            sizeof(std::uint32_t));
            builder.add(y, differing);
        }
    }
    forgetChanges();
    updateDirectHeight();
    builder.close();
    return builder.areas;
}

}  // namespace picture
