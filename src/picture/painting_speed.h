#pragma once
// The picture's speed machinery, kept apart from the pixel rules it serves so that each
// reads in one sitting. Only picture.cpp and painting_speed.cpp include it.
//
// A frame of the largest board makes hundreds of thousands of drawing calls, most of them
// a few pixels each. What makes them fast lives here: the clear and the grid's long rows
// and columns, which wait and are painted a band at a time (rows they make as they were
// are left alone, and narrow calls before the grid get the clear in their own columns),
// the columns of each band changed since the last copy to a viewer, the bands a frame leaves
// as they are because it draws them as the frame before did, and the span stores the pixel
// rules paint with. Nothing here decides which pixels change, only how fast they
// do: that is picture.cpp's.
//
// The machinery reads the picture's size and pixels and sets the rows the inline paths
// paint in: that state is one Canvas, defined in picture.cpp, that both files name rather
// than hand to every function as an argument. There is only one picture; the address of
// its Canvas is never taken, and the Release build's link-time optimisation sees every use
// of it, so the frame's inlined drawing calls keep its fields in registers as they keep
// picture.cpp's file-local variables, and an argument would only take one more register in
// every out-of-line call.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace picture {

// ---- The state the machinery shares with picture.cpp -------------------------

// The picture's size and pixels, and the two flags of the drawing calls' inline paths.
struct Canvas {
    std::ptrdiff_t width = 0;
    std::ptrdiff_t height = 0;
    std::uint32_t* pixels = nullptr;
    // Set by every operation that may change the pixels, and folded into the revision when
    // it is asked for: a store with no load, where a count would chain one operation's
    // increment to the next. Only the out-of-line paths set it: until it is set,
    // directHeight is 0 and every drawing call takes one of them, so the inline paths,
    // which make most of a frame's calls, never need to.
    bool changed = false;
    // The rows the drawing calls' inline paths paint in: all of the picture's, or those
    // above the first row where a clear or long columns wait (set by updateDirectHeight).
    // Calls that reach further go out of line, where the clear and the columns are
    // painted first down to the rows they need.
    std::ptrdiff_t directHeight = 0;
};

extern Canvas canvas;

inline std::uint32_t* rowAt(std::ptrdiff_t y) {
    return canvas.pixels + y * canvas.width;
}

// ---- What waits, and the changed columns --------------------------------------

// A horizontal or vertical line this long or longer waits to be painted with the others.
inline constexpr std::ptrdiff_t longLine = 64;
// The changed columns are kept for each band of this many rows.
inline constexpr std::ptrdiff_t changeBandRows = 16;

// Columns left..right of a row or a band; none when left > right.
struct Columns {
    std::ptrdiff_t left = 0;
    std::ptrdiff_t right = -1;

    bool any() const { return left <= right; }
    bool whole() const { return left == 0 && right == canvas.width - 1; }
    void add(Columns more) {
        if (!more.any()) {
            return;
        }
        left = any() ? std::min(left, more.left) : more.left;
        right = any() ? std::max(right, more.right) : more.right;
    }
};

inline Columns allColumns() {
    return {0, canvas.width - 1};
}

// For a new picture of canvas.width x canvas.height pixels: nothing waits, and every band
// has changed.
void startBands();
// A clear of the whole picture to the pixel given waits.
void waitClear(std::uint32_t pixel);
// A long line waits with those like it, or has all that waits painted first.
void waitColumn(std::ptrdiff_t x, std::ptrdiff_t first, std::ptrdiff_t last, std::uint32_t pixel);
void waitRow(std::ptrdiff_t y, std::ptrdiff_t left, std::ptrdiff_t right, std::uint32_t pixel);
// For a drawing that covers the whole picture: it starts with nothing waiting.
void forgetWaiting();

// Before a drawing call that paints on rows first..last in the given columns and that no
// band keeps (a text): what waits is painted, and the rows' bands are flagged as changed.
void prepareRows(std::ptrdiff_t first, std::ptrdiff_t last, Columns columns);
// Before rows first..last are drawn on or compared: what waits is painted through them and
// at least a band ahead.
void paintWaitingFor(std::ptrdiff_t first, std::ptrdiff_t last);
// Before the whole picture is painted on anywhere: all that waits is painted.
void settleAll();
// Before the whole picture is read: all that waits is painted, and so is every band that
// has not yet had all the calls it repeats.
void settleForReading();
// Before the band whose rows are top..bottom is read, the same for that band.
void prepareBandForReading(std::ptrdiff_t top, std::ptrdiff_t bottom);
// Sets directHeight from what waits and what has changed.
void updateDirectHeight();

// The columns drawn on since the last forgetChanges in the band that holds row y.
Columns changedColumnsOfBand(std::ptrdiff_t y);
void markAllChanged();
// After a copy to a viewer: no band has changed since.
void forgetChanges();

// ---- Bands that repeat the last frame ------------------------------------------

// A frame that moves one piece draws every other cell again as the frame before did. Each
// band keeps the short drawing calls it took after its rows were built. In the next frame,
// a band whose rows the clear and the waiting lines make as they made them before is left
// as it is while its calls repeat those (it repeats the last frame): its pixels are what
// the calls would paint, and a copy to a viewer has nothing to compare there. A call that
// differs, a band that ends with fewer calls, or anything else painted on it paints the
// band as the frame would have painted it, from its rows and the calls it took so far.

// A short line or a rectangle as a band keeps it: where it lies (a line clipped to the
// picture, a rectangle as it was given) and the pixels it paints.
struct Call {
    enum class Kind : std::uint8_t { rectangle, horizontalLine, verticalLine };
    Kind kind = Kind::rectangle;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::uint32_t line = 0;
    std::uint32_t fill = 0;

    bool operator==(const Call&) const = default;
};

// Before a short line or a rectangle on rows first..last in the given columns: what
// prepareRows does, and the bands that repeat the last frame take it from there. True when
// it is to be painted on all of its rows; otherwise paintOutsideRepeats paints it.
bool prepareCall(const Call& call, std::ptrdiff_t first, std::ptrdiff_t last, Columns columns);

// Paints the call on those of rows first..last whose bands do not repeat the last frame.
void paintOutsideRepeats(const Call& call, std::ptrdiff_t first, std::ptrdiff_t last);

// Paints the call on rows first..last only (picture.cpp's).
void paintCallWithin(const Call& call, std::ptrdiff_t first, std::ptrdiff_t last);

// At a clear: what each band's pixels hold is kept for the frame that follows.
void rememberFrame();

// ---- Span stores ---------------------------------------------------------------

// Four and two pixels, stored by one move each. Their elements are 32-bit pixels, so the
// compiler takes a store of them to touch 32-bit data only (memcpy would touch anything).
typedef std::uint32_t Quad __attribute__((vector_size(16), aligned(4)));
typedef std::uint32_t Pair __attribute__((vector_size(8), aligned(4)));

// Most spans are a few pixels long (one side of a small cell), so they are painted as
// memset paints short lengths: without a loop, by stores from both ends that overlap as
// needed, and four pixels, the side of a 3-pixel cell, by a single store.
inline void fillShortSpan(std::uint32_t* out, std::ptrdiff_t count, std::uint32_t pixel) {
    if (count == 4) {
        *reinterpret_cast<Quad*>(out) = Quad{pixel, pixel, pixel, pixel};
    } else if (count >= 2) {
        const Pair pair = {pixel, pixel};
        *reinterpret_cast<Pair*>(out) = pair;
        *reinterpret_cast<Pair*>(out + count - 2) = pair;
    } else if (count == 1) {
        *out = pixel;
    }
}

// Longer spans take four pixels to a store, the last store overlapping the one before.
inline void fillSpan(std::uint32_t* out, std::ptrdiff_t count, std::uint32_t pixel) {
    if (count <= 4) [[likely]] {
        fillShortSpan(out, count, pixel);
        return;
    }
    const Quad quad = {pixel, pixel, pixel, pixel};
    std::uint32_t* const lastQuad = out + count - 4;
    for (; out < lastQuad; out += 4) {
        *reinterpret_cast<Quad*>(out) = quad;
    }
    *reinterpret_cast<Quad*>(lastQuad) = quad;
}

// A column of four pixels, the side of a 3-pixel cell, takes four stores and no loop.
inline void fillColumn(std::uint32_t* out, std::ptrdiff_t count, std::uint32_t pixel) {
    const std::ptrdiff_t stride = canvas.width;
    if (count == 4) {
        out[0] = pixel;
        out[stride] = pixel;
        out[2 * stride] = pixel;
        out[3 * stride] = pixel;
        return;
    }
    for (; count > 0; --count, out += stride) {
        *out = pixel;
    }
}

}  // namespace picture
