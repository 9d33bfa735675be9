#pragma once
// The window's picture in memory: its pixels and the drawing state the operations
// share. Both platforms draw here; the real one shows it in a window.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "seam/graphics.h"

namespace picture {

struct TextStyle {
    int height = 16;
    int width = 0;
    std::u16string face = u"System";

    bool operator==(const TextStyle&) const = default;
};

struct DrawingState {
    Color fillColor = 0xFFFFFF;
    Color lineColor = 0xFFFFFF;
    Color textColor = 0xFFFFFF;
    Color backgroundColor = 0x000000;
    TextStyle textStyle;
    int textX = 0;
    int textY = 0;
};

// A black picture of width x height pixels with the starting drawing state.
void open(int width, int height);

void clear();
void setFillColor(Color color);
void setLineAndTextColor(Color color);
void rectangle(int left, int top, int right, int bottom);
void line(int x1, int y1, int x2, int y2);
void text(int x, int y, std::u16string_view text);
void setTextStyle(int height, int width, std::u16string_view face);
void writeText(std::u16string_view text);

// A text the picture shows: where its box starts, and what it says.
struct ShownText {
    int x = 0;
    int y = 0;
    std::u16string text;

    bool operator==(const ShownText&) const = default;
};
// The texts painted since the picture was last opened or cleared, top to bottom and left
// to right, for a reader who cannot see the pixels (the page's screen reader text). A
// text painted where another one starts takes its place; one wholly outside the picture
// is not shown. Shapes drawn over a text later do not remove it.
const std::vector<ShownText>& texts();

int width();
int height();
// Row-major, each pixel 0x00RRGGBB (SDL's XRGB8888), ready to be shown as it is.
const std::uint32_t* pixels();
// The pixel at (x, y) as 0x00BBGGRR; (x, y) must lie inside the picture.
Color pixelAt(int x, int y);
const DrawingState& drawingState();
// Grows with every change of the pixels, so that a viewer can tell a new picture.
std::uint64_t revision();

// Showing the picture without copying all of it. A backend keeps the picture it shows in
// a buffer of its own of the picture's size and format (a window surface, a device
// independent bitmap, an image for a canvas), `rowPixels` pixels from the start of one
// row to the next. copyChangesTo brings that buffer up to date: it compares the picture
// with it by row bands, stores into it only the pixels that differ, and returns where
// they lie: rectangles, top to bottom and not overlapping, that together cover every
// pixel it stored, so that only those need to reach the screen
// (SDL_UpdateWindowSurfaceRects, SetDIBitsToDevice of a rectangle, putImageData with a
// dirty rectangle). None when the buffer already shows the picture.
//
// When the buffer holds what the last copyChangesTo stored in it and nothing else has
// written to it since (ShownHolds::lastCopy), only the columns drawn on since that call
// are compared, band by band, which in a frame that moves one piece are a few narrow
// spans; for a new buffer, or one
// that may have changed otherwise (ShownHolds::anything), every row is. Either way the
// buffer then shows the picture exactly.
struct Area {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Area&) const = default;
};
enum class ShownHolds { lastCopy, anything };
std::vector<Area> copyChangesTo(std::uint32_t* shown, std::ptrdiff_t rowPixels, ShownHolds holds);

}  // namespace picture
