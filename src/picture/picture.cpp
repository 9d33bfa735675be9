// The picture's pixels and the operations' pixel rules.
//
// Sections:
//   1. State: the pixels, the drawing state and the copies the hot paths read.
//   2. Speed machinery: the clear and the grid's long rows and columns, which wait and
//      are painted a band at a time (rows they make as they were are left alone, and
//      narrow calls before the grid get the clear in their own columns), the columns of
//      each band changed since the last copy to a viewer, and span stores.
//      Nothing here decides which pixels change, only how fast they do.
//   3. Pixel rules: lines, rectangles (inline, clipped and out of line) and texts.
//      (The slanted line, which the game never draws, is in slanted_line.cpp.)
//   4. The operations: what picture.h offers, each choosing its path in section 3.
//   5. Changed areas: what a viewer's copy of the picture lacks, found by comparing rows.

#include "picture/picture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "picture/glyphs.h"
#include "picture/slanted_line.h"

namespace picture {
namespace {

// ---- 1. State --------------------------------------------------------------

// Four and two pixels, stored by one move each. Their elements are 32-bit pixels, so the
// compiler takes a store of them to touch 32-bit data only (memcpy would touch anything).
typedef std::uint32_t Quad __attribute__((vector_size(16), aligned(4)));
typedef std::uint32_t Pair __attribute__((vector_size(8), aligned(4)));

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
std::ptrdiff_t pictureWidth = 0;
std::ptrdiff_t pictureHeight = 0;
std::uint32_t* pixelData = nullptr;
// The line (and text) and fill colours: each as the pixel, converted once when it is set,
// in the low half, and as the game gave it in the high half, so that setting a colour is
// a single store. Drawing reads only the pixel.
std::uint64_t linePixel = 0;
std::uint64_t fillPixel = 0;
// Set by every operation that may change the pixels, and folded into the revision when it
// is asked for: a store with no load, where a count would chain one operation's increment
// to the next. Only the out-of-line paths set it: until it is set, directHeight is 0 and
// every drawing call takes one of them, so the inline paths, which make most of a
// frame's calls, never need to.
bool changed = false;
// The rows the drawing calls' inline paths paint in: all of the picture's, or those above
// the first row where a clear or long columns wait (see PendingClear and WaitingColumns).
// Calls that reach further go out of line, where the clear and the columns are painted
// first down to the rows they need.
std::ptrdiff_t directHeight = 0;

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

std::uint32_t* rowAt(std::ptrdiff_t y) {
    return pixelData + y * pictureWidth;
}

// ---- 2. Speed machinery ----------------------------------------------------

// What waits to be painted: a clear, long horizontal lines and long vertical lines. The
// grid's lines are both, in one colour and evenly spaced: a column stores to a new cache
// line at every row, and hundreds of columns painted one after another take about twice
// as long as the same stores made row by row. All of it is painted a band of rows at a
// time, just before the drawing after it reaches the band (or the picture is read), while
// the band's rows are still in the nearest caches. A row that a clear and lines make
// alike, as most rows of a board are, is built once and only compared with the row the
// picture holds, which is left as it is where they agree: a frame that changes little
// then stores little, and tells which bands it changed (section 5).
constexpr std::ptrdiff_t longLine = 64;
constexpr std::ptrdiff_t bandRows = 64;

// Rows from clearedRows down still show the picture before the clear.
struct PendingClear {
    std::ptrdiff_t clearedRows = 0;
    std::uint32_t pixel = 0;

    bool pendsFor(std::ptrdiff_t y) const { return y >= clearedRows; }
};

// Columns firstX + k * step for k < count, over rows firstRow..lastRow.
struct WaitingColumns {
    std::ptrdiff_t count = 0;
    std::ptrdiff_t firstX = 0;
    std::ptrdiff_t step = 0;
    std::ptrdiff_t firstRow = 0;
    std::ptrdiff_t lastRow = 0;
    // Rows above this one are painted already.
    std::ptrdiff_t nextRow = 0;
    std::uint32_t pixel = 0;

    bool pendsFor(std::ptrdiff_t y) const {
        return count != 0 && y >= nextRow && y >= firstRow && y <= lastRow;
    }
};

// Rows firstRow + k * step for k < count, each from column left through right.
struct WaitingRows {
    std::ptrdiff_t count = 0;
    std::ptrdiff_t firstRow = 0;
    std::ptrdiff_t step = 0;
    std::ptrdiff_t left = 0;
    std::ptrdiff_t right = 0;
    std::ptrdiff_t nextRow = 0;
    std::uint32_t pixel = 0;
    // Drawn after the columns that wait, so painted over them.
    bool overColumns = false;

    std::ptrdiff_t lastRow() const { return firstRow + (count - 1) * step; }
    bool pendsFor(std::ptrdiff_t y) const {
        if (count == 0 || y < nextRow || y < firstRow || y > lastRow()) {
            return false;
        }
        return count == 1 || (y - firstRow) % step == 0;
    }
};

PendingClear pendingClear;
WaitingColumns waitingColumns;
WaitingRows waitingRows;

// Columns left..right of a row or a band; none when left > right.
struct Columns {
    std::ptrdiff_t left = 0;
    std::ptrdiff_t right = -1;

    bool any() const { return left <= right; }
    bool whole() const { return left == 0 && right == pictureWidth - 1; }
    void add(Columns more) {
        if (!more.any()) {
            return;
        }
        left = any() ? std::min(left, more.left) : more.left;
        right = any() ? std::max(right, more.right) : more.right;
    }
};

Columns allColumns() {
    return {0, pictureWidth - 1};
}

// For each band of this many rows, the columns drawn on since the last copyChangesTo. The
// first few drawing calls in a band, such as the side panel's or a falling piece's (about
// twenty), add only the columns they draw on, so that the copy and the next frame compare
// only those; a band drawn on by more is taken whole, and only then do the inline paths
// paint in it (see directHeight).
constexpr std::ptrdiff_t changeBandRows = 16;
constexpr int callsBeforeWholeBand = 32;
struct ChangedBand {
    Columns columns;
    int calls = 0;
};
std::vector<ChangedBand> changedBands;
// Rows above this one all lie in bands taken whole.
std::ptrdiff_t changedFromTop = 0;
// Which makings each row was last built from by the clear and the waiting lines (see
// RowMakings), as a number into the list of makings met, 0 when none is known: a row the
// next frame builds from the same makings holds its pixels already, but for the columns
// drawn on since, and only those are compared.
std::vector<std::uint16_t> rowBuiltFrom;
// The columns of each row drawn on since it was last built, as far as copies tell.
std::vector<Columns> rowDrawnOn;
// The columns of each row that the pending clear has painted already, for narrow calls
// drawn before any long line waits (see clearAhead).
std::vector<Columns> clearedAhead;

ChangedBand& bandOf(std::ptrdiff_t y) {
    return changedBands[static_cast<std::size_t>(y / changeBandRows)];
}

void markChanged(std::ptrdiff_t first, std::ptrdiff_t last, Columns columns) {
    for (std::ptrdiff_t y = first - first % changeBandRows; y <= last; y += changeBandRows) {
        bandOf(y).columns.add(columns);
    }
    while (changedFromTop < pictureHeight && bandOf(changedFromTop).columns.whole()) {
        changedFromTop = std::min(pictureHeight, changedFromTop + changeBandRows);
    }
}

// A drawing call paints on the rows and columns given.
void markDrawnOn(std::ptrdiff_t first, std::ptrdiff_t last, Columns columns) {
    for (std::ptrdiff_t y = first - first % changeBandRows; y <= last; y += changeBandRows) {
        ChangedBand& band = bandOf(y);
        if (++band.calls > callsBeforeWholeBand) {
            band.columns = allColumns();
        }
    }
    markChanged(first, last, columns);
}

void markAllChanged() {
    std::fill(changedBands.begin(), changedBands.end(), ChangedBand{allColumns(), 0});
    changedFromTop = pictureHeight;
}

void forgetChanges() {
    for (std::ptrdiff_t top = 0; top < pictureHeight; top += changeBandRows) {
        const Columns columns = bandOf(top).columns;
        if (!columns.any()) {
            continue;
        }
        const std::ptrdiff_t end = std::min(pictureHeight, top + changeBandRows);
        for (std::ptrdiff_t y = top; y < end; ++y) {
            rowDrawnOn[static_cast<std::size_t>(y)].add(columns);
        }
    }
    std::fill(changedBands.begin(), changedBands.end(), ChangedBand{});
    changedFromTop = 0;
}

void updateDirectHeight() {
    std::ptrdiff_t height = std::min(pendingClear.clearedRows, changedFromTop);
    if (waitingColumns.count != 0) {
        height = std::min(height, waitingColumns.nextRow);
    }
    if (waitingRows.count != 0) {
        height = std::min(height, waitingRows.nextRow);
    }
    directHeight = changed ? height : 0;
}

// The waiting columns that lie within the given ones.
void paintColumnsOf(std::uint32_t* row, const WaitingColumns& columns, Columns within) {
    const std::ptrdiff_t step = columns.step;
    const std::uint32_t pixel = columns.pixel;
    if (within.right < columns.firstX) {
        return;
    }
    const std::ptrdiff_t first =
        within.left <= columns.firstX ? 0 : (within.left - columns.firstX + step - 1) / step;
    const std::ptrdiff_t last = std::min(columns.count - 1, (within.right - columns.firstX) / step);
    if (first > last) {
        return;
    }
    std::uint32_t* out = row + columns.firstX + first * step;
    std::uint32_t* const end = row + columns.firstX + (last + 1) * step;
    // Four columns a turn: the spans are multiples of the step.
    for (; end - out > 3 * step; out += 4 * step) {
        out[0] = pixel;
        out[step] = pixel;
        out[2 * step] = pixel;
        out[3 * step] = pixel;
    }
    for (; out != end; out += step) {
        *out = pixel;
    }
}

void paintRowOf(std::uint32_t* row, const WaitingRows& rows, Columns within) {
    const std::ptrdiff_t left = std::max(rows.left, within.left);
    const std::ptrdiff_t right = std::min(rows.right, within.right);
    if (left <= right) {
        std::fill(row + left, row + right + 1, rows.pixel);
    }
}

// What waits for one row, in the order it was drawn, within the given columns.
void paintWaitingOn(std::uint32_t* row, bool withRow, bool withColumns, Columns within) {
    if (withRow && !waitingRows.overColumns) {
        paintRowOf(row, waitingRows, within);
    }
    if (withColumns) {
        paintColumnsOf(row, waitingColumns, within);
    }
    if (withRow && waitingRows.overColumns) {
        paintRowOf(row, waitingRows, within);
    }
}

// What makes a row that a clear and the waiting lines build: the same makings, the same
// pixels.
struct RowMakings {
    std::uint32_t clearPixel = 0;
    bool withRow = false;
    std::ptrdiff_t rowLeft = 0;
    std::ptrdiff_t rowRight = 0;
    std::uint32_t rowPixel = 0;
    bool withColumns = false;
    std::ptrdiff_t columnsX = 0;
    std::ptrdiff_t columnsStep = 0;
    std::ptrdiff_t columnsCount = 0;
    std::uint32_t columnsPixel = 0;
    bool rowOverColumns = false;

    bool operator==(const RowMakings&) const = default;
};

RowMakings makingsOf(bool withRow, bool withColumns) {
    RowMakings makings;
    makings.clearPixel = pendingClear.pixel;
    if (withRow) {
        makings.withRow = true;
        makings.rowLeft = waitingRows.left;
        makings.rowRight = waitingRows.right;
        makings.rowPixel = waitingRows.pixel;
    }
    if (withColumns) {
        makings.withColumns = true;
        makings.columnsX = waitingColumns.firstX;
        makings.columnsStep = waitingColumns.step;
        makings.columnsCount = waitingColumns.count;
        makings.columnsPixel = waitingColumns.pixel;
    }
    makings.rowOverColumns = withRow && withColumns && waitingRows.overColumns;
    return makings;
}

// The rows a clear and the waiting lines make, one for each way the lines can meet a row,
// built when first needed and kept while their makings last: one frame's bands are
// painted by many calls, which mostly need the same few rows.
struct BuiltRow {
    std::vector<std::uint32_t> pixels;
    RowMakings makings;
    // The number of its makings (see rowBuiltFrom); 0 while it is not built.
    std::uint16_t number = 0;
};

std::array<BuiltRow, 4> builtRows;

std::size_t kindOfRow(bool withRow, bool withColumns) {
    return (withRow ? 2 : 0) + (withColumns ? 1 : 0);
}

// The makings met, numbered from 1 (see rowBuiltFrom).
std::vector<RowMakings> makingsMet;
// A frame meets a few; a list that grows past this starts again.
constexpr std::size_t mostMakings = 256;

void forgetMakings() {
    makingsMet.clear();
    std::fill(rowBuiltFrom.begin(), rowBuiltFrom.end(), 0);
    for (BuiltRow& built : builtRows) {
        built.number = 0;
    }
}

std::uint16_t numberOfMakings(const RowMakings& makings) {
    auto found = std::find(makingsMet.begin(), makingsMet.end(), makings);
    if (found != makingsMet.end()) {
        return static_cast<std::uint16_t>(found - makingsMet.begin() + 1);
    }
    if (makingsMet.size() == mostMakings) {
        forgetMakings();
    }
    makingsMet.push_back(makings);
    return static_cast<std::uint16_t>(makingsMet.size());
}

// Built rows whose makings no longer hold are built again when next needed.
void forgetStaleRows() {
    for (std::size_t kind = 0; kind < builtRows.size(); ++kind) {
        BuiltRow& built = builtRows[kind];
        if (built.number != 0 && !(built.makings == makingsOf(kind >= 2, kind % 2 == 1))) {
            built.number = 0;
        }
    }
}

// The row's pixels and the number of its makings.
std::pair<const std::uint32_t*, std::uint16_t> builtRow(bool withRow, bool withColumns) {
    BuiltRow& built = builtRows[kindOfRow(withRow, withColumns)];
    if (built.number == 0) {
        built.pixels.assign(static_cast<std::size_t>(pictureWidth), pendingClear.pixel);
        paintWaitingOn(built.pixels.data(), withRow, withColumns, allColumns());
        built.makings = makingsOf(withRow, withColumns);
        built.number = numberOfMakings(built.makings);
    }
    return {built.pixels.data(), built.number};
}

// Stores the built row into the picture's row in the given columns where they differ.
void copyBuiltRow(std::ptrdiff_t y, const std::uint32_t* built, Columns columns) {
    if (!columns.any()) {
        return;
    }
    std::uint32_t* row = rowAt(y);
    const std::size_t bytes =
        static_cast<std::size_t>(columns.right - columns.left + 1) * sizeof(std::uint32_t);
    if (std::memcmp(row + columns.left, built + columns.left, bytes) != 0) {
        std::memcpy(row + columns.left, built + columns.left, bytes);
        markChanged(y, y, columns);
    }
}

// Everything that waits, through the given row.
[[gnu::noinline]] void paintWaitingThrough(std::ptrdiff_t through) {
    std::ptrdiff_t first = pendingClear.clearedRows;
    if (waitingColumns.count != 0) {
        first = std::min(first, waitingColumns.nextRow);
    }
    if (waitingRows.count != 0) {
        first = std::min(first, waitingRows.nextRow);
    }
    forgetStaleRows();
    for (std::ptrdiff_t y = first; y <= through; ++y) {
        const bool withRow = waitingRows.pendsFor(y);
        const bool withColumns = waitingColumns.pendsFor(y);
        std::uint32_t* row = rowAt(y);
        if (pendingClear.pendsFor(y)) {
            const auto [wanted, number] = builtRow(withRow, withColumns);
            const std::size_t index = static_cast<std::size_t>(y);
            Columns differing = allColumns();
            if (rowBuiltFrom[index] == number) {
                differing = rowDrawnOn[index];
                differing.add(bandOf(y).columns);
            }
            // What the clear painted ahead holds what was drawn on it since: the lines
            // that wait go over it, and the built row goes everywhere else.
            const Columns ahead = clearedAhead[index];
            if (ahead.any()) {
                copyBuiltRow(y, wanted,
                             {differing.left, std::min(differing.right, ahead.left - 1)});
                copyBuiltRow(y, wanted,
                             {std::max(differing.left, ahead.right + 1), differing.right});
                paintWaitingOn(row, withRow, withColumns, ahead);
                markChanged(y, y, ahead);
                clearedAhead[index] = {};
            } else {
                copyBuiltRow(y, wanted, differing);
            }
            rowBuiltFrom[index] = number;
            rowDrawnOn[index] = {};
        } else if (withRow || withColumns) {
            paintWaitingOn(row, withRow, withColumns, allColumns());
            markChanged(y, y, allColumns());
        }
    }
    pendingClear.clearedRows = std::max(pendingClear.clearedRows, through + 1);
    if (waitingColumns.count != 0) {
        waitingColumns.nextRow = std::max(waitingColumns.nextRow, through + 1);
        if (waitingColumns.nextRow > waitingColumns.lastRow) {
            waitingColumns.count = 0;
        }
    }
    if (waitingRows.count != 0) {
        waitingRows.nextRow = std::max(waitingRows.nextRow, through + 1);
        if (waitingRows.nextRow > waitingRows.lastRow()) {
            waitingRows.count = 0;
        }
    }
}

bool waitsAbove(std::ptrdiff_t row) {
    return row >= pendingClear.clearedRows ||
           (waitingColumns.count != 0 && row >= waitingColumns.nextRow) ||
           (waitingRows.count != 0 && row >= waitingRows.nextRow);
}

// A frame draws its side panel before its grid. Were the clear painted whole for the
// panel's calls, the grid would be painted over those rows afterwards, all along each row,
// and they would be stored and compared whole at every frame. A narrow call on rows that
// only the clear waits for gets the clear in its own columns instead; the rows are built
// with the grid later, as the board's other rows are, and only those columns differ.
bool clearsAheadFor(std::ptrdiff_t first, Columns columns) {
    return first >= pendingClear.clearedRows && waitingRows.count == 0 &&
           waitingColumns.count == 0 && (columns.right - columns.left + 1) * 4 <= pictureWidth;
}

void clearAhead(std::ptrdiff_t first, std::ptrdiff_t last, Columns columns) {
    const std::uint32_t pixel = pendingClear.pixel;
    for (std::ptrdiff_t y = first; y <= last; ++y) {
        Columns& ahead = clearedAhead[static_cast<std::size_t>(y)];
        std::uint32_t* row = rowAt(y);
        if (!ahead.any()) {
            std::fill(row + columns.left, row + columns.right + 1, pixel);
        } else {
            // What lies between is cleared too, so that the columns stay one span; what
            // the clear painted already holds drawings of its own.
            if (columns.left < ahead.left) {
                std::fill(row + columns.left, row + ahead.left, pixel);
            }
            if (columns.right > ahead.right) {
                std::fill(row + ahead.right + 1, row + columns.right + 1, pixel);
            }
        }
        ahead.add(columns);
        markChanged(y, y, ahead);
    }
}

// Before rows first..last are drawn on or compared: what waits is painted through them and
// at least a band ahead.
void paintWaitingFor(std::ptrdiff_t first, std::ptrdiff_t last) {
    if (waitsAbove(last)) {
        paintWaitingThrough(std::min(pictureHeight - 1, std::max(last, first + bandRows - 1)));
    }
}

// Before a drawing call that paints on rows first..last in the given columns: what waits is
// painted, and the rows' bands are flagged as changed.
void prepareRows(std::ptrdiff_t first, std::ptrdiff_t last, Columns columns) {
    if (clearsAheadFor(first, columns)) {
        clearAhead(first, last, columns);
    } else {
        paintWaitingFor(first, last);
    }
    markDrawnOn(first, last, columns);
    updateDirectHeight();
}

void settleAll() {
    if (pictureHeight > 0 && waitsAbove(pictureHeight - 1)) {
        paintWaitingThrough(pictureHeight - 1);
    }
    updateDirectHeight();
}

// The next column joins those waiting if it continues them and none of their rows is
// painted yet; otherwise all that waits is painted and it waits alone.
void waitColumn(std::ptrdiff_t x, std::ptrdiff_t first, std::ptrdiff_t last, std::uint32_t pixel) {
    WaitingColumns& columns = waitingColumns;
    if (columns.count != 0) {
        // A column drawn after rows that wait over these columns must be painted over
        // those rows, so it cannot join these.
        const bool continues =
            !(waitingRows.count != 0 && waitingRows.overColumns) && pixel == columns.pixel &&
            first == columns.firstRow && last == columns.lastRow &&
            columns.nextRow == columns.firstRow &&
            (columns.count == 1 ? x > columns.firstX
                                : x == columns.firstX + columns.count * columns.step);
        if (continues) {
            if (columns.count == 1) {
                columns.step = x - columns.firstX;
            }
            ++columns.count;
            return;
        }
        settleAll();
    }
    columns = {1, x, 1, first, last, first, pixel};
    // The rows waiting were drawn before these columns.
    waitingRows.overColumns = false;
    updateDirectHeight();
}

// The same for a long horizontal line, continuing the rows that wait downwards.
void waitRow(std::ptrdiff_t y, std::ptrdiff_t left, std::ptrdiff_t right, std::uint32_t pixel) {
    WaitingRows& rows = waitingRows;
    if (rows.count != 0) {
        // A row drawn after columns that wait over these rows must be painted over those
        // columns, so it cannot join these.
        const bool continues =
            !(waitingColumns.count != 0 && !rows.overColumns) && pixel == rows.pixel &&
            left == rows.left && right == rows.right && rows.nextRow == rows.firstRow &&
            (rows.count == 1 ? y > rows.firstRow : y == rows.firstRow + rows.count * rows.step);
        if (continues) {
            if (rows.count == 1) {
                rows.step = y - rows.firstRow;
            }
            ++rows.count;
            return;
        }
        settleAll();
    }
    rows = {1, y, 1, left, right, y, pixel, waitingColumns.count != 0};
    updateDirectHeight();
}

// For a drawing that covers the whole picture: it starts with nothing waiting.
void forgetWaiting() {
    waitingColumns.count = 0;
    waitingRows.count = 0;
    // Only rows the clear still waits for can hold columns it painted ahead.
    const std::ptrdiff_t pending = std::min(pendingClear.clearedRows, pictureHeight);
    std::fill(clearedAhead.begin() + pending, clearedAhead.end(), Columns{});
    pendingClear.clearedRows = pictureHeight;
    updateDirectHeight();
}

// Most spans are a few pixels long (one side of a small cell), so they are painted as
// memset paints short lengths: without a loop, by stores from both ends that overlap as
// needed, and four pixels, the side of a 3-pixel cell, by a single store.
void fillShortSpan(std::uint32_t* out, std::ptrdiff_t count, std::uint32_t pixel) {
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
void fillSpan(std::uint32_t* out, std::ptrdiff_t count, std::uint32_t pixel) {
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
void fillColumn(std::uint32_t* out, std::ptrdiff_t count, std::uint32_t pixel) {
    const std::ptrdiff_t stride = pictureWidth;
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

// ---- 3. Pixel rules --------------------------------------------------------

// A horizontal line that is long, not wholly inside the picture, or drawn on rows where
// something waits. A long one waits itself.
[[gnu::noinline, gnu::cold]] void horizontalLineOutOfLine(int left, int right, int y) {
    changed = true;
    const std::ptrdiff_t width = pictureWidth;
    if (y < 0 || y >= pictureHeight || right < 0 || left >= width) {
        return;
    }
    const std::ptrdiff_t first = std::max(left, 0);
    const std::ptrdiff_t last = std::min<std::ptrdiff_t>(right, width - 1);
    const std::uint32_t pixel = static_cast<std::uint32_t>(linePixel);
    if (last - first + 1 >= longLine) {
        waitRow(y, first, last, pixel);
        return;
    }
    prepareRows(y, y, {first, last});
    fillSpan(rowAt(y) + first, last - first + 1, pixel);
}

// A vertical line that is long, not wholly inside the picture, or drawn on rows where
// something waits. A long one waits itself.
[[gnu::noinline, gnu::cold]] void verticalLineOutOfLine(int x, int top, int bottom) {
    changed = true;
    const std::ptrdiff_t height = pictureHeight;
    if (x < 0 || x >= pictureWidth || bottom < 0 || top >= height) {
        return;
    }
    const std::ptrdiff_t first = std::max(top, 0);
    const std::ptrdiff_t last = std::min<std::ptrdiff_t>(bottom, height - 1);
    const std::uint32_t pixel = static_cast<std::uint32_t>(linePixel);
    if (last - first + 1 < longLine) {
        prepareRows(first, last, {x, x});
        fillColumn(rowAt(first) + x, last - first + 1, pixel);
        return;
    }
    waitColumn(x, first, last, pixel);
}

// The game's short lines lie inside the picture, and it draws its horizontal ones from
// left to right; those are painted here, inline in the caller, and tested in that order
// first, which takes fewer instructions than putting the ends in order.
void horizontalLine(int x1, int x2, int y) {
    if (x1 >= 0 && x1 <= x2 && x2 < pictureWidth && below(y, directHeight)) [[likely]] {
        fillSpan(rowAt(y) + x1, x2 - x1 + 1, static_cast<std::uint32_t>(linePixel));
    } else {
        horizontalLineOutOfLine(std::min(x1, x2), std::max(x1, x2), y);
    }
}

// The game draws its short vertical lines upwards, from y1 below to y2 above.
void verticalLine(int x, int y1, int y2) {
    if (y2 >= 0 && y2 <= y1 && y1 < directHeight && below(x, pictureWidth) &&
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
    const std::ptrdiff_t stride = pictureWidth;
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
    const std::ptrdiff_t stride = pictureWidth;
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

// A rectangle partly outside the picture (x1 >= 0, x0 < width, y1 >= 0, y0 < height): each
// side of the ring is painted where it is inside. None of x0 + 1, x1 - 1, y0 + 1 and y1 - 1
// can overflow under these bounds.
void paintClippedRectangle(int x0, int y0, int x1, int y1) {
    const int width = static_cast<int>(pictureWidth);
    const int height = static_cast<int>(pictureHeight);
    const int first = std::max(x0, 0);
    const int last = std::min(x1, width - 1);
    const int insideFirst = std::max(x0 + 1, 0);
    const int insideLast = std::min(x1 - 1, width - 1);
    const std::uint32_t ring = static_cast<std::uint32_t>(linePixel);
    const std::uint32_t inside = static_cast<std::uint32_t>(fillPixel);
    if (y0 >= 0) {
        fillSpan(rowAt(y0) + first, last - first + 1, ring);
    }
    const int middleLast = std::min(y1 - 1, height - 1);
    for (int y = std::max(y0 + 1, 0); y <= middleLast; ++y) {
        std::uint32_t* row = rowAt(y);
        fillSpan(row + insideFirst, insideLast - insideFirst + 1, inside);
        if (x0 >= 0) {
            row[x0] = ring;
        }
        if (x1 < width) {
            row[x1] = ring;
        }
    }
    if (y1 < height && y1 != y0) {
        fillSpan(rowAt(y1) + first, last - first + 1, ring);
    }
}

// A rectangle that is not wholly inside the picture, or drawn while columns wait.
[[gnu::noinline, gnu::cold]] void rectangleOutOfLine(int x0, int y0, int x1, int y1) {
    changed = true;
    const std::ptrdiff_t width = pictureWidth;
    const std::ptrdiff_t height = pictureHeight;
    if (x1 < 0 || x0 >= width || y1 < 0 || y0 >= height) {
        return;
    }
    prepareRows(std::max(y0, 0), std::min<std::ptrdiff_t>(y1, height - 1),
                {std::max(x0, 0), std::min<std::ptrdiff_t>(x1, width - 1)});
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

// Paints the text's opaque box with its glyphs; returns the box's width.
int paintText(int x, int y, std::u16string_view text) {
    const glyphs::TextImage& image = glyphs::renderText(current.state.textStyle, text);
    Range columns = clip(x, static_cast<long long>(x) + image.width - 1, pictureWidth);
    Range rows = clip(y, static_cast<long long>(y) + image.height - 1, pictureHeight);
    if (columns.empty() || rows.empty()) {
        return image.width;
    }
    changed = true;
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

// ---- 4. The operations -----------------------------------------------------

void open(int width, int height) {
    pictureWidth = std::max(width, 0);
    pictureHeight = std::max(height, 0);
    current.pixels.assign(static_cast<std::size_t>(pictureWidth * pictureHeight),
                          toPixel(0x000000));
    pixelData = current.pixels.data();
    changedBands.assign(
        static_cast<std::size_t>((pictureHeight + changeBandRows - 1) / changeBandRows), {});
    markAllChanged();
    rowBuiltFrom.assign(static_cast<std::size_t>(pictureHeight), 0);
    rowDrawnOn.assign(static_cast<std::size_t>(pictureHeight), {});
    clearedAhead.assign(static_cast<std::size_t>(pictureHeight), {});
    forgetMakings();
    changed = true;
    forgetWaiting();
    current.state = DrawingState{};
    current.texts.clear();
    linePixel = colorAndPixel(current.state.lineColor);
    fillPixel = colorAndPixel(current.state.fillColor);
}

void clear() {
    changed = true;
    current.texts.clear();
    forgetWaiting();
    pendingClear = {0, toPixel(current.state.backgroundColor)};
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
    if (left >= 0 && top >= 0 && left <= right && top <= bottom && right < pictureWidth &&
        bottom < directHeight) [[likely]] {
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
        changed = true;
        settleAll();
        markAllChanged();
        updateDirectHeight();
        paintSlantedLine(pixelData, pictureWidth, pictureHeight, x1, y1, x2, y2,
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
    return static_cast<int>(pictureWidth);
}
int height() {
    return static_cast<int>(pictureHeight);
}
const std::uint32_t* pixels() {
    settleAll();
    return pixelData;
}

Color pixelAt(int x, int y) {
    settleAll();
    return toColor(rowAt(y)[x]);
}

const DrawingState& drawingState() {
    current.state.fillColor = colorOf(fillPixel);
    current.state.lineColor = colorOf(linePixel);
    current.state.textColor = colorOf(linePixel);
    return current.state;
}
std::uint64_t revision() {
    if (changed) {
        changed = false;
        directHeight = 0;
        ++current.revision;
    }
    return current.revision;
}

// ---- 5. Changed areas -----------------------------------------------------

namespace {

// Changed rows this close are shown as one area: each area costs the viewer a call and
// the screen a copy of its own, where a few unchanged rows copied along cost less.
constexpr std::ptrdiff_t areaGapRows = 16;

// A row's columns from its first differing pixel to its last; the row is known to differ
// somewhere in the columns given.
Columns differingColumns(const std::uint32_t* drawn, const std::uint32_t* shown, Columns columns) {
    Columns differing = columns;
    while (drawn[differing.left] == shown[differing.left]) {
        ++differing.left;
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
    const std::ptrdiff_t width = pictureWidth;
    AreaBuilder builder;
    if (width == 0) {
        return builder.areas;
    }
    for (std::ptrdiff_t top = 0; top < pictureHeight; top += changeBandRows) {
        const std::ptrdiff_t bottom = std::min(pictureHeight, top + changeBandRows) - 1;
        // Painting what waits may flag the band.
        paintWaitingFor(top, bottom);
        const Columns compared = holds == ShownHolds::lastCopy ? bandOf(top).columns : allColumns();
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
