// The picture's speed machinery: what waits to be painted and is painted a band at a time,
// the rows a clear and the waiting lines build, the columns of each band changed since the
// last copy to a viewer, and the bands left as they are while they repeat the last frame.
// See painting_speed.h.

#include "picture/painting_speed.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace picture {
namespace {

// What waits to be painted: a clear, long horizontal lines and long vertical lines. The
// grid's lines are both, in one colour and evenly spaced: a column stores to a new cache
// line at every row, and hundreds of columns painted one after another take about twice
// as long as the same stores made row by row. All of it is painted a band of rows at a
// time, just before the drawing after it reaches the band (or the picture is read), while
// the band's rows are still in the nearest caches. A row that a clear and lines make
// alike, as most rows of a board are, is built once and only compared with the row the
// picture holds, which is left as it is where they agree: a frame that changes little
// then stores little, and tells which bands it changed (copyChangesTo, in picture.cpp).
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

// For each band of changeBandRows rows, the columns drawn on since the last copyChangesTo.
// The first few drawing calls in a band, such as the side panel's or a falling piece's (about
// twenty), add only the columns they draw on, so that the copy and the next frame compare
// only those; a band drawn on by more is taken whole, and only then do the inline paths
// paint in it (see directHeight).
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

// What each band took of the short drawing calls (see "Bands that repeat the last frame"
// in painting_speed.h).
enum class BandState : std::uint8_t {
    // Not painted on since the last clear.
    untouched,
    // Left as the last frame painted it, while the calls it held come again.
    repeating,
    // Painted on since the last clear.
    painted,
};
// A band that takes more calls keeps none: it belongs to a large board's frame, which the
// inline paths draw, and they keep nothing.
constexpr std::size_t mostKeptCalls = 128;
struct BandCalls {
    // The calls the band's pixels hold after its rows were built, when that is known.
    std::vector<Call> held;
    bool heldKnown = false;
    // Those it took since the last clear, while they can be kept.
    std::vector<Call> taken;
    bool takenKept = true;
    BandState state = BandState::untouched;
    // While repeating: how many of the held calls have come again.
    std::size_t repeated = 0;
};
std::vector<BandCalls> bandCalls;
// The rows the inline paths could paint in since the last clear: they keep no calls.
std::ptrdiff_t inlineReach = 0;

ChangedBand& bandOf(std::ptrdiff_t y) {
    return changedBands[static_cast<std::size_t>(y / changeBandRows)];
}

BandCalls& callsOf(std::ptrdiff_t y) {
    return bandCalls[static_cast<std::size_t>(y / changeBandRows)];
}

std::ptrdiff_t bandEnd(std::ptrdiff_t top) {
    return std::min(canvas.height, top + changeBandRows);
}

void forgetTakenCalls(BandCalls& band) {
    band.takenKept = false;
    band.taken.clear();
}

void keepCall(BandCalls& band, const Call& call) {
    if (!band.takenKept) {
        return;
    }
    if (band.taken.size() == mostKeptCalls) {
        forgetTakenCalls(band);
        return;
    }
    band.taken.push_back(call);
}

void markChanged(std::ptrdiff_t first, std::ptrdiff_t last, Columns columns) {
    for (std::ptrdiff_t y = first - first % changeBandRows; y <= last; y += changeBandRows) {
        bandOf(y).columns.add(columns);
    }
    while (changedFromTop < canvas.height && bandOf(changedFromTop).columns.whole()) {
        changedFromTop = std::min(canvas.height, changedFromTop + changeBandRows);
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

}  // namespace

void forgetChanges() {
    for (std::ptrdiff_t top = 0; top < canvas.height; top += changeBandRows) {
        const Columns columns = bandOf(top).columns;
        if (!columns.any()) {
            continue;
        }
        const std::ptrdiff_t end = std::min(canvas.height, top + changeBandRows);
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
    canvas.directHeight = canvas.changed ? height : 0;
    inlineReach = std::max(inlineReach, canvas.directHeight);
}

namespace {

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

// A row built from makings other than those of the built rows, and their number.
std::vector<std::uint32_t> rowOfOtherMakings;
std::uint16_t otherMakingsNumber = 0;

void repaintRepeatingBands();

void forgetMakings() {
    // A band that repeats the last frame is painted from the makings of its rows.
    repaintRepeatingBands();
    makingsMet.clear();
    otherMakingsNumber = 0;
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

// The row the makings build, in the order its lines were drawn.
void buildRow(std::vector<std::uint32_t>& pixels, const RowMakings& makings) {
    pixels.assign(static_cast<std::size_t>(canvas.width), makings.clearPixel);
    WaitingRows row;
    row.left = makings.rowLeft;
    row.right = makings.rowRight;
    row.pixel = makings.rowPixel;
    WaitingColumns columns;
    columns.count = makings.columnsCount;
    columns.firstX = makings.columnsX;
    columns.step = makings.columnsStep;
    columns.pixel = makings.columnsPixel;
    if (makings.withRow && !makings.rowOverColumns) {
        paintRowOf(pixels.data(), row, allColumns());
    }
    if (makings.withColumns) {
        paintColumnsOf(pixels.data(), columns, allColumns());
    }
    if (makings.withRow && makings.rowOverColumns) {
        paintRowOf(pixels.data(), row, allColumns());
    }
}

// The row's pixels and the number of its makings.
std::pair<const std::uint32_t*, std::uint16_t> builtRow(bool withRow, bool withColumns) {
    BuiltRow& built = builtRows[kindOfRow(withRow, withColumns)];
    if (built.number == 0) {
        built.makings = makingsOf(withRow, withColumns);
        buildRow(built.pixels, built.makings);
        built.number = numberOfMakings(built.makings);
    }
    return {built.pixels.data(), built.number};
}

// The row that the makings numbered `number` build, for a band that repeated the last
// frame: the built rows hold those of the makings that wait now, which may be others.

const std::uint32_t* rowOfMakings(std::uint16_t number) {
    for (const BuiltRow& built : builtRows) {
        if (built.number == number) {
            return built.pixels.data();
        }
    }
    if (otherMakingsNumber != number) {
        buildRow(rowOfOtherMakings, makingsMet[static_cast<std::size_t>(number - 1)]);
        otherMakingsNumber = number;
    }
    return rowOfOtherMakings.data();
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

// A band that repeated the last frame so far is painted as the frame would have painted
// it: its rows as they were built, then the calls the frame has made on it so far.
void repaintBand(std::ptrdiff_t top) {
    BandCalls& band = callsOf(top);
    band.state = BandState::painted;
    const std::ptrdiff_t end = bandEnd(top);
    const Columns drawnSinceCopy = bandOf(top).columns;
    for (std::ptrdiff_t y = top; y < end; ++y) {
        const std::size_t index = static_cast<std::size_t>(y);
        Columns differing = rowDrawnOn[index];
        differing.add(drawnSinceCopy);
        copyBuiltRow(y, rowOfMakings(rowBuiltFrom[index]), differing);
        rowDrawnOn[index] = {};
    }
    band.taken.assign(band.held.begin(),
                      band.held.begin() + static_cast<std::ptrdiff_t>(band.repeated));
    band.takenKept = true;
    for (const Call& call : band.taken) {
        const std::ptrdiff_t first = std::max<std::ptrdiff_t>(top, call.top);
        const std::ptrdiff_t last = std::min<std::ptrdiff_t>(end - 1, call.bottom);
        paintCallWithin(call, first, last);
        markDrawnOn(
            first, last,
            {std::max(call.left, 0), std::min<std::ptrdiff_t>(call.right, canvas.width - 1)});
    }
}

// Before anything but a kept call is painted on the band that holds row y.
void paintOnBand(std::ptrdiff_t y) {
    BandCalls& band = callsOf(y);
    if (band.state == BandState::repeating) {
        repaintBand(y - y % changeBandRows);
    }
    band.state = BandState::painted;
}

void repaintRepeatingBands() {
    for (std::ptrdiff_t top = 0; top < canvas.height; top += changeBandRows) {
        if (callsOf(top).state == BandState::repeating) {
            repaintBand(top);
        }
    }
}

// A band that has not had all the calls it held is painted before it is read.
void finishRepeating(std::ptrdiff_t top) {
    const BandCalls& band = callsOf(top);
    if (band.state == BandState::repeating && band.repeated < band.held.size()) {
        repaintBand(top);
    }
}

// A band not painted on since the clear whose rows are all to be built from the makings
// that built them last repeats the last frame, until a call differs: its rows are left
// as they are.
bool startsRepeating(std::ptrdiff_t top, std::ptrdiff_t through) {
    BandCalls& band = callsOf(top);
    const std::ptrdiff_t end = bandEnd(top);
    if (!band.heldKnown || band.state != BandState::untouched || end - 1 > through ||
        bandOf(top).columns.whole()) {
        return false;
    }
    for (std::ptrdiff_t y = top; y < end; ++y) {
        const std::size_t index = static_cast<std::size_t>(y);
        if (!pendingClear.pendsFor(y) || clearedAhead[index].any()) {
            return false;
        }
        if (builtRow(waitingRows.pendsFor(y), waitingColumns.pendsFor(y)).second !=
            rowBuiltFrom[index]) {
            return false;
        }
    }
    band.state = BandState::repeating;
    band.repeated = 0;
    return true;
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
    // Whole bands, so that each can be told whether it repeats the last frame.
    through = std::min(canvas.height - 1, through - through % changeBandRows + changeBandRows - 1);
    forgetStaleRows();
    for (std::ptrdiff_t y = first; y <= through; ++y) {
        if (y % changeBandRows == 0 && startsRepeating(y, through)) {
            y = bandEnd(y) - 1;
            continue;
        }
        const bool withRow = waitingRows.pendsFor(y);
        const bool withColumns = waitingColumns.pendsFor(y);
        std::uint32_t* row = rowAt(y);
        if (pendingClear.pendsFor(y)) {
            paintOnBand(y);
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
            // Lines that wait are painted over the row after it was built: no kept call
            // tells of them.
            paintOnBand(y);
            forgetTakenCalls(callsOf(y));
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
           waitingColumns.count == 0 && (columns.right - columns.left + 1) * 4 <= canvas.width;
}

void clearAhead(std::ptrdiff_t first, std::ptrdiff_t last, Columns columns) {
    const std::uint32_t pixel = pendingClear.pixel;
    for (std::ptrdiff_t y = first; y <= last; ++y) {
        // Painted before the lines that will go over it: no kept call can tell of that.
        paintOnBand(y);
        forgetTakenCalls(callsOf(y));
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

}  // namespace

void paintWaitingFor(std::ptrdiff_t first, std::ptrdiff_t last) {
    if (waitsAbove(last)) {
        paintWaitingThrough(std::min(canvas.height - 1, std::max(last, first + bandRows - 1)));
    }
}

namespace {

void paintWaitingBefore(std::ptrdiff_t first, std::ptrdiff_t last, Columns columns) {
    if (clearsAheadFor(first, columns)) {
        clearAhead(first, last, columns);
    } else {
        paintWaitingFor(first, last);
    }
}

}  // namespace

void prepareRows(std::ptrdiff_t first, std::ptrdiff_t last, Columns columns) {
    paintWaitingBefore(first, last, columns);
    for (std::ptrdiff_t top = first - first % changeBandRows; top <= last; top += changeBandRows) {
        paintOnBand(top);
        forgetTakenCalls(callsOf(top));
    }
    markDrawnOn(first, last, columns);
    updateDirectHeight();
}

bool prepareCall(const Call& call, std::ptrdiff_t first, std::ptrdiff_t last, Columns columns) {
    paintWaitingBefore(first, last, columns);
    bool paintsAll = true;
    for (std::ptrdiff_t top = first - first % changeBandRows; top <= last; top += changeBandRows) {
        BandCalls& band = callsOf(top);
        if (band.state == BandState::repeating) {
            if (band.repeated < band.held.size() && band.held[band.repeated] == call) {
                ++band.repeated;
                paintsAll = false;
                continue;
            }
            repaintBand(top);
        }
        band.state = BandState::painted;
        keepCall(band, call);
        markDrawnOn(std::max(top, first), std::min(bandEnd(top) - 1, last), columns);
    }
    updateDirectHeight();
    return paintsAll;
}

void paintOutsideRepeats(const Call& call, std::ptrdiff_t first, std::ptrdiff_t last) {
    for (std::ptrdiff_t top = first - first % changeBandRows; top <= last; top += changeBandRows) {
        if (callsOf(top).state != BandState::repeating) {
            paintCallWithin(call, std::max(top, first), std::min(bandEnd(top) - 1, last));
        }
    }
}

void rememberFrame() {
    for (std::ptrdiff_t top = 0; top < canvas.height; top += changeBandRows) {
        BandCalls& band = callsOf(top);
        if (band.state == BandState::painted) {
            // What waited and was never painted on the band is forgotten with this clear.
            const bool finished = !waitsAbove(bandEnd(top) - 1);
            band.heldKnown = band.takenKept && finished && top >= inlineReach;
            std::swap(band.held, band.taken);
        }
        band.taken.clear();
        band.takenKept = true;
        band.state = BandState::untouched;
        band.repeated = 0;
    }
    inlineReach = 0;
}

void settleAll() {
    if (canvas.height > 0 && waitsAbove(canvas.height - 1)) {
        paintWaitingThrough(canvas.height - 1);
    }
    updateDirectHeight();
}

void settleForReading() {
    settleAll();
    for (std::ptrdiff_t top = 0; top < canvas.height; top += changeBandRows) {
        finishRepeating(top);
    }
    updateDirectHeight();
}

void prepareBandForReading(std::ptrdiff_t top, std::ptrdiff_t bottom) {
    paintWaitingFor(top, bottom);
    finishRepeating(top);
}

void markAllChanged() {
    for (std::ptrdiff_t top = 0; top < canvas.height; top += changeBandRows) {
        paintOnBand(top);
        forgetTakenCalls(callsOf(top));
    }
    std::fill(changedBands.begin(), changedBands.end(), ChangedBand{allColumns(), 0});
    changedFromTop = canvas.height;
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

void forgetWaiting() {
    waitingColumns.count = 0;
    waitingRows.count = 0;
    // Only rows the clear still waits for can hold columns it painted ahead.
    const std::ptrdiff_t pending = std::min(pendingClear.clearedRows, canvas.height);
    std::fill(clearedAhead.begin() + pending, clearedAhead.end(), Columns{});
    pendingClear.clearedRows = canvas.height;
    updateDirectHeight();
}

void waitClear(std::uint32_t pixel) {
    pendingClear = {0, pixel};
}

void startBands() {
    const std::size_t bands =
        static_cast<std::size_t>((canvas.height + changeBandRows - 1) / changeBandRows);
    changedBands.assign(bands, {});
    bandCalls.assign(bands, {});
    inlineReach = 0;
    markAllChanged();
    rowBuiltFrom.assign(static_cast<std::size_t>(canvas.height), 0);
    rowDrawnOn.assign(static_cast<std::size_t>(canvas.height), {});
    clearedAhead.assign(static_cast<std::size_t>(canvas.height), {});
    forgetMakings();
    forgetWaiting();
}

Columns changedColumnsOfBand(std::ptrdiff_t y) {
    return bandOf(y).columns;
}

}  // namespace picture
