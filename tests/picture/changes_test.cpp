// copyChangesTo: a viewer's copy of the picture brought up to date, with the areas it
// changed, on small pictures.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "named_cases.h"
#include "picture/picture.h"

namespace {

constexpr int width = 100;
constexpr int height = 90;
// The viewer's rows are longer than the picture's, as a window surface's may be.
constexpr std::ptrdiff_t rowPixels = width + 8;
constexpr std::uint32_t padding = 0xABCDEF;

std::vector<std::uint32_t> viewerBuffer(std::uint32_t fill) {
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(rowPixels) * height, padding);
    for (int y = 0; y < height; ++y) {
        std::fill_n(buffer.begin() + y * rowPixels, width, fill);
    }
    return buffer;
}

// The viewer shows exactly the picture, and its padding is untouched.
void expectShowsThePicture(const std::vector<std::uint32_t>& shown) {
    const std::uint32_t* pixels = picture::pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowPixels; ++x) {
            const std::uint32_t expected = x < width ? pixels[y * width + x] : padding;
            ASSERT_EQ(shown[y * rowPixels + x], expected) << "at " << x << ", " << y;
        }
    }
}

void drawSolid(int left, int top, int right, int bottom) {
    picture::setFillColor(0x00FF00);
    picture::setLineAndTextColor(0x00FF00);
    picture::rectangle(left, top, right, bottom);
}

class CopyChanges : public testing::Test {
  protected:
    void SetUp() override {
        picture::open(width, height);
        picture::copyChangesTo(shown.data(), rowPixels, picture::ShownHolds::anything);
    }
    std::vector<picture::Area> copyChanges() {
        return picture::copyChangesTo(shown.data(), rowPixels, picture::ShownHolds::lastCopy);
    }
    std::vector<std::uint32_t> shown = viewerBuffer(0x123456);
};

TEST_F(CopyChanges, BringsAnyBufferUpToDateInOneArea) {
    std::vector<std::uint32_t> other = viewerBuffer(0x654321);
    const std::vector<picture::Area> areas =
        picture::copyChangesTo(other.data(), rowPixels, picture::ShownHolds::anything);
    EXPECT_EQ(areas, (std::vector<picture::Area>{{0, 0, width, height}}));
    expectShowsThePicture(other);
}

TEST_F(CopyChanges, FindsNothingWhenTheBufferShowsThePicture) {
    picture::clear();
    EXPECT_TRUE(copyChanges().empty());
    expectShowsThePicture(shown);
}

TEST_F(CopyChanges, GivesTheBoundsOfWhatChanged) {
    drawSolid(5, 7, 9, 8);
    EXPECT_EQ(copyChanges(), (std::vector<picture::Area>{{5, 7, 5, 2}}));
    expectShowsThePicture(shown);
}

// The ends of what changed in a row are found wherever they lie, against the runs of
// pixels the search skips at a time.
struct RowEndsCase {
    const char* name;
    int left;
    int right;
};

const RowEndsCase rowEndsCases[] = {
    {"FirstPixel", 0, 0},        {"LastOfTheFirstRun", 7, 7}, {"FirstOfTheSecondRun", 8, 8},
    {"Middle", 50, 50},          {"LastPixel", 99, 99},       {"NearBothEnds", 3, 96},
    {"AcrossARunsEdge", 15, 16}, {"WholeRow", 0, 99},
};

class ChangedRowEnds : public CopyChanges, public testing::WithParamInterface<RowEndsCase> {};

TEST_P(ChangedRowEnds, AreFoundExactly) {
    drawSolid(GetParam().left, 40, GetParam().left, 40);
    drawSolid(GetParam().right, 40, GetParam().right, 40);
    const int changedWidth = GetParam().right - GetParam().left + 1;
    EXPECT_EQ(copyChanges(), (std::vector<picture::Area>{{GetParam().left, 40, changedWidth, 1}}));
    expectShowsThePicture(shown);
}

INSTANTIATE_TEST_SUITE_P(Columns, ChangedRowEnds, testing::ValuesIn(rowEndsCases),
                         namedCases::byName);

// Rows close together are one area; rows far apart, one each.
TEST_F(CopyChanges, JoinsNearChangesAndKeepsFarOnesApart) {
    drawSolid(2, 1, 3, 1);
    drawSolid(30, 10, 31, 10);
    drawSolid(10, 50, 12, 52);
    EXPECT_EQ(copyChanges(), (std::vector<picture::Area>{{2, 1, 30, 10}, {10, 50, 3, 3}}));
    expectShowsThePicture(shown);
}

// Two changed rows: as far apart as still makes one area, and one row further.
struct RowsApartCase {
    const char* name;
    int rowsApart;
    std::vector<picture::Area> areas;
};

using namedCases::PrintTo;

const RowsApartCase rowsApartCases[] = {
    {"SixteenApartAreOneArea", 16, {{2, 10, 30, 17}}},
    {"SeventeenApartAreTwo", 17, {{2, 10, 2, 1}, {30, 27, 2, 1}}},
};

class ChangedRowsApart : public CopyChanges, public testing::WithParamInterface<RowsApartCase> {};

TEST_P(ChangedRowsApart, AreJoinedUpToTheGap) {
    drawSolid(2, 10, 3, 10);
    drawSolid(30, 10 + GetParam().rowsApart, 31, 10 + GetParam().rowsApart);
    EXPECT_EQ(copyChanges(), GetParam().areas);
    expectShowsThePicture(shown);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ChangedRowsApart, testing::ValuesIn(rowsApartCases),
                         namedCases::byName);

TEST_F(CopyChanges, CopiesAllThatARedrawChanged) {
    drawSolid(0, 0, width - 1, height - 1);
    copyChanges();
    picture::clear();
    drawSolid(20, 30, 20, 30);
    EXPECT_EQ(copyChanges(), (std::vector<picture::Area>{{0, 0, width, height}}));
    expectShowsThePicture(shown);
}

// Long lines wait and are painted with the clear a band at a time; rows the frame makes
// as they were are left alone, and only the cell that moved is found.
enum class Reads { atTheEnd, afterEveryCall };

void readIf(Reads reads) {
    if (reads == Reads::afterEveryCall) {
        picture::pixels();
    }
}

void drawGrid(Reads reads) {
    picture::setLineAndTextColor(0x555555);
    for (int y = 0; y < height; y += 3) {
        picture::line(0, y, width - 1, y);
        readIf(reads);
    }
    for (int x = 0; x < width; x += 3) {
        picture::line(x, height - 1, x, 0);
        readIf(reads);
    }
}

void drawGridWithCellAt(int row, int col) {
    picture::clear();
    drawGrid(Reads::atTheEnd);
    drawSolid(col * 3, row * 3, col * 3 + 3, row * 3 + 3);
}

TEST_F(CopyChanges, FindsOnlyTheCellThatMovedOnARedrawnGrid) {
    drawGridWithCellAt(5, 7);
    copyChanges();
    drawGridWithCellAt(5, 7);
    EXPECT_TRUE(copyChanges().empty());
    drawGridWithCellAt(6, 7);
    EXPECT_EQ(copyChanges(), (std::vector<picture::Area>{{21, 15, 4, 7}}));
    expectShowsThePicture(shown);
}

// Frames that change now and then, each copied before the next: the picture that rows
// left as they were make must be the one a fresh picture would get from the same frame.
TEST_F(CopyChanges, RedrawsAsAFreshPictureWouldDraw) {
    std::mt19937 random(14);
    std::vector<std::pair<int, int>> cells;
    std::vector<std::vector<std::pair<int, int>>> frames;
    std::vector<std::vector<std::uint32_t>> drawnPixels;
    for (int frame = 0; frame < 40; ++frame) {
        if (frame % 3 != 2) {
            cells = {{std::uniform_int_distribution(0, height / 3 - 2)(random),
                      std::uniform_int_distribution(0, width / 3 - 2)(random)}};
        }
        drawGridWithCellAt(cells.front().first, cells.front().second);
        copyChanges();
        SCOPED_TRACE(testing::Message() << "frame " << frame << " cell " << cells.front().first
                                        << ", " << cells.front().second);
        expectShowsThePicture(shown);
        frames.push_back(cells);
        drawnPixels.emplace_back(picture::pixels(), picture::pixels() + width * height);
    }
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        picture::open(width, height);
        drawGridWithCellAt(frames[frame].front().first, frames[frame].front().second);
        const std::vector<std::uint32_t> fresh(picture::pixels(),
                                               picture::pixels() + width * height);
        ASSERT_EQ(fresh, drawnPixels[frame]) << "frame " << frame;
    }
}

// A few shapes at random, some drawn before the grid (as the side panel is) and some after,
// partly outside the picture, and some frames drawn over the last without a copy between:
// the viewer, told only of the columns each band was drawn on, must still get every pixel,
// and the picture must be the one a fresh picture gets from the same frame when it is read
// after every call, which leaves nothing waiting to be painted in some other order.
struct Shape {
    int left, top, right, bottom;
    Color color;
};

void drawShapes(const std::vector<Shape>& shapes, Reads reads) {
    for (const Shape& shape : shapes) {
        picture::setFillColor(shape.color);
        picture::setLineAndTextColor(shape.color);
        if (shape.top == shape.bottom) {
            picture::line(shape.left, shape.top, shape.right, shape.top);
        } else {
            picture::rectangle(shape.left, shape.top, shape.right, shape.bottom);
        }
        readIf(reads);
    }
}

void drawShapesAroundGrid(const std::vector<Shape>& before, const std::vector<Shape>& after,
                          Reads reads) {
    picture::clear();
    readIf(reads);
    drawShapes(before, reads);
    drawGrid(reads);
    drawShapes(after, reads);
}

std::vector<Shape> randomShapes(std::mt19937& random) {
    auto coordinate = [&](int below) {
        return std::uniform_int_distribution(-3, below + 2)(random);
    };
    std::vector<Shape> shapes(std::uniform_int_distribution<std::size_t>(0, 14)(random));
    for (Shape& shape : shapes) {
        shape.left = coordinate(width);
        shape.top = coordinate(height);
        shape.right = shape.left + std::uniform_int_distribution(0, 30)(random);
        shape.bottom = shape.top + std::uniform_int_distribution(0, 4)(random);
        shape.color = std::uniform_int_distribution<Color>(0, 3)(random) * 0x3F0000;
    }
    return shapes;
}

TEST_F(CopyChanges, FewShapesAnywhereAreCopiedWhereverTheyFall) {
    std::mt19937 random(22);
    std::vector<std::pair<std::vector<Shape>, std::vector<Shape>>> frames;
    std::vector<std::vector<std::uint32_t>> drawnPixels;
    for (int frame = 0; frame < 300; ++frame) {
        const std::vector<Shape> before = randomShapes(random);
        const std::vector<Shape> after = randomShapes(random);
        drawShapesAroundGrid(before, after, Reads::atTheEnd);
        if (frame % 5 == 4) {
            continue;
        }
        copyChanges();
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        expectShowsThePicture(shown);
        frames.emplace_back(before, after);
        drawnPixels.emplace_back(picture::pixels(), picture::pixels() + width * height);
    }
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        picture::open(width, height);
        drawShapesAroundGrid(frames[frame].first, frames[frame].second, Reads::afterEveryCall);
        const std::vector<std::uint32_t> fresh(picture::pixels(),
                                               picture::pixels() + width * height);
        ASSERT_EQ(fresh, drawnPixels[frame]) << "frame " << frame;
    }
}

// Long lines wait to be painted together; where they cross, the one drawn last still shows.
TEST_F(CopyChanges, LongLinesThatWaitKeepTheOrderTheyWereDrawnIn) {
    constexpr Color first = 0x0000FF;
    constexpr Color second = 0x00FF00;
    picture::clear();
    picture::setLineAndTextColor(first);
    picture::line(0, 10, width - 1, 10);
    picture::setLineAndTextColor(second);
    picture::line(20, height - 1, 20, 0);
    picture::setLineAndTextColor(first);
    picture::line(0, 20, width - 1, 20);
    picture::setLineAndTextColor(second);
    picture::line(30, height - 1, 30, 0);
    EXPECT_EQ(picture::pixelAt(20, 10), second);
    EXPECT_EQ(picture::pixelAt(20, 20), first);
    EXPECT_EQ(picture::pixelAt(30, 10), second);
    EXPECT_EQ(picture::pixelAt(30, 20), second);
    EXPECT_EQ(picture::pixelAt(40, 20), first);
}

// A narrow shape just after a clear gets the clear in its own columns; long columns then
// wait over it, and a long row over them all: along the row, only the row shows, on the
// column just left of the shape too.
TEST_F(CopyChanges, ARowOverWaitingColumnsCoversThemBesideANarrowShape) {
    constexpr Color shapeColor = 0x0000FF;
    constexpr Color columnColor = 0x00FF00;
    constexpr Color rowColor = 0xFF0000;
    constexpr int rowY = 25;
    picture::clear();
    picture::setFillColor(shapeColor);
    picture::setLineAndTextColor(shapeColor);
    picture::rectangle(41, 20, 50, 29);
    picture::setLineAndTextColor(columnColor);
    for (int x = 0; x < width; x += 10) {
        picture::line(x, height - 1, x, 0);
    }
    picture::setLineAndTextColor(rowColor);
    picture::line(0, rowY, width - 1, rowY);
    for (int x = 0; x < width; ++x) {
        ASSERT_EQ(picture::pixelAt(x, rowY), rowColor) << "at " << x;
    }
    EXPECT_EQ(picture::pixelAt(40, 22), columnColor);
    EXPECT_EQ(picture::pixelAt(45, 22), shapeColor);
    EXPECT_EQ(picture::pixelAt(50, 22), columnColor);
}

}  // namespace

// On a grid, a short column across two bands, partly covered by a shape drawn after it in
// the lower band; a frame that changes only the upper band leaves the lower one repeating
// the frames before, and the column must not be painted again over the shape there. (Well
// below the top, so that the bands are not among those the inline paths paint.)
void drawColumnUnderAShape(Color upperColor) {
    picture::clear();
    drawGrid(Reads::atTheEnd);
    picture::setFillColor(upperColor);
    picture::setLineAndTextColor(upperColor);
    picture::rectangle(0, 34, 3, 35);
    picture::setLineAndTextColor(0xFFFFFF);
    picture::line(50, 52, 50, 42);
    picture::setFillColor(0xFF0000);
    picture::setLineAndTextColor(0xFF0000);
    picture::rectangle(45, 49, 55, 51);
}

TEST_F(CopyChanges, ACallAcrossABandThatRepeatsIsPaintedOnlyWhereTheFrameChanged) {
    for (Color upperColor : {0x00FF00, 0x00FF00, 0x0000FF}) {
        drawColumnUnderAShape(upperColor);
        copyChanges();
    }
    const std::vector<std::uint32_t> drawn(picture::pixels(), picture::pixels() + width * height);
    expectShowsThePicture(shown);
    picture::open(width, height);
    drawColumnUnderAShape(0x0000FF);
    EXPECT_EQ(std::vector<std::uint32_t>(picture::pixels(), picture::pixels() + width * height),
              drawn);
}

// Frames of a small board drawn over one another as the game draws them: a clear, the grid,
// then the cells, each a square with white sides. Between frames a few cells move, change
// colour, go or come; now and then a frame is read before its cells are all drawn, is
// drawn over without a copy, or gets a text, a long line or a slanted line after its
// cells. Whatever the bands that repeat the last frame leave as it was, the viewer must
// get the picture a fresh one draws from the same calls.
struct Cell {
    int row;
    int col;
    Color color;
};

enum class Extra { none, readMidway, text, longLine, slantedLine, noCopy };

struct BoardFrame {
    std::vector<Cell> cells;
    Extra extra;
};

constexpr int boardCell = 6;

void drawBoardCell(const Cell& cell) {
    const int left = cell.col * boardCell;
    const int top = cell.row * boardCell;
    picture::setFillColor(cell.color);
    picture::setLineAndTextColor(cell.color);
    picture::rectangle(left, top, left + boardCell, top + boardCell);
    picture::setLineAndTextColor(0xFFFFFF);
    picture::line(left, top + boardCell, left + boardCell, top + boardCell);
    picture::line(left + boardCell, top + boardCell, left + boardCell, top);
}

void drawBoardFrame(const BoardFrame& frame, Reads reads) {
    picture::clear();
    readIf(reads);
    picture::setLineAndTextColor(0x555555);
    for (int y = 0; y < height; y += boardCell) {
        picture::line(0, y, width - 1, y);
        readIf(reads);
    }
    for (int x = 0; x < width; x += boardCell) {
        picture::line(x, height - 1, x, 0);
        readIf(reads);
    }
    for (std::size_t i = 0; i < frame.cells.size(); ++i) {
        drawBoardCell(frame.cells[i]);
        readIf(i == frame.cells.size() / 2 && frame.extra == Extra::readMidway
                   ? Reads::afterEveryCall
                   : reads);
    }
    picture::setLineAndTextColor(0x00FFFF);
    switch (frame.extra) {
        case Extra::text:
            picture::text(30, 40, u"12");
            break;
        case Extra::longLine:
            picture::line(width - 1, 45, 0, 45);
            break;
        case Extra::slantedLine:
            picture::line(0, 0, width - 1, height - 1);
            break;
        default:
            break;
    }
    readIf(reads);
}

void changeCells(std::vector<Cell>& cells, std::mt19937& random) {
    auto pick = [&](int below) { return std::uniform_int_distribution(0, below - 1)(random); };
    const Color colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    switch (pick(5)) {
        case 0:
            cells.push_back(
                {pick(height / boardCell - 1), pick(width / boardCell - 1), colors[pick(4)]});
            break;
        case 1:
            if (!cells.empty()) {
                cells.erase(cells.begin() + pick(static_cast<int>(cells.size())));
            }
            break;
        case 2:
            if (!cells.empty()) {
                cells[static_cast<std::size_t>(pick(static_cast<int>(cells.size())))].color =
                    colors[pick(4)];
            }
            break;
        default:
            if (!cells.empty()) {
                Cell& moved = cells[static_cast<std::size_t>(pick(static_cast<int>(cells.size())))];
                moved.col = std::clamp(moved.col + pick(3) - 1, 0, width / boardCell - 2);
                moved.row = std::clamp(moved.row + pick(2), 0, height / boardCell - 2);
            }
            break;
    }
}

TEST_F(CopyChanges, BandsThatRepeatTheLastFrameShowWhatAFreshPictureDraws) {
    std::mt19937 random(31);
    std::vector<Cell> cells;
    for (int i = 0; i < 40; ++i) {
        changeCells(cells, random);
    }
    const Extra extras[] = {Extra::readMidway, Extra::text, Extra::longLine, Extra::slantedLine,
                            Extra::noCopy};
    std::vector<BoardFrame> frames;
    std::vector<std::vector<std::uint32_t>> shownFrames;
    for (int frame = 0; frame < 400; ++frame) {
        const int changes = std::uniform_int_distribution(0, 2)(random);
        for (int i = 0; i < changes; ++i) {
            changeCells(cells, random);
        }
        const Extra extra = std::uniform_int_distribution(0, 9)(random) == 0
                                ? extras[std::uniform_int_distribution(0, 4)(random)]
                                : Extra::none;
        drawBoardFrame({cells, extra}, Reads::atTheEnd);
        if (extra == Extra::noCopy) {
            continue;
        }
        copyChanges();
        frames.push_back({cells, extra});
        shownFrames.push_back(shown);
    }
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        picture::open(width, height);
        drawBoardFrame(frames[frame], Reads::afterEveryCall);
        std::vector<std::uint32_t> fresh = viewerBuffer(0);
        picture::copyChangesTo(fresh.data(), rowPixels, picture::ShownHolds::anything);
        ASSERT_EQ(fresh, shownFrames[frame]) << "frame " << frame;
    }
}
