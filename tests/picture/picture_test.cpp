// The picture's pixel rules for clear, rectangles and lines, drawn on small pictures and
// compared as text: '.' black, '#' the line colour, 'o' the fill colour.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "named_cases.h"
#include "picture/picture.h"

namespace {

using namedCases::PrintTo;

// With red in the lowest byte, the ring is pure red and the inside pure green. They must differ
// from each other and from black, or symbolOf could not tell them apart.
constexpr Color ringColor = 0x0000FF;
constexpr Color insideColor = 0x00FF00;

// A colour that no test sets becomes '?', which stands in none of the expected texts, so a stray
// colour fails the comparison instead of passing as one of the three.
char symbolOf(Color color) {
    switch (color) {
        case 0x000000:
            return '.';
        case ringColor:
            return '#';
        case insideColor:
            return 'o';
        default:
            return '?';
    }
}

// The whole picture, one line of text per row.
std::string drawn() {
    std::string rows;
    for (int y = 0; y < picture::height(); ++y) {
        for (int x = 0; x < picture::width(); ++x) {
            rows += symbolOf(picture::pixelAt(x, y));
        }
        // The last row gets its newline too, so each expected text has to end with one.
        rows += '\n';
    }
    return rows;
}

// Opening must come first, because it sets the colours back to white. A second call in the same
// test gives a black picture again, with nothing left of the earlier drawing.
void openWithColors(int width, int height) {
    picture::open(width, height);
    picture::setFillColor(insideColor);
    picture::setLineAndTextColor(ringColor);
}

struct RectangleCase {
    const char* name;
    // Both bounds belong to the rectangle, so it is right - left + 1 pixels wide: 1 to 5 covers
    // five columns.
    int left, top, right, bottom;
    const char* expected;
};

// Adds nothing to its base; TEST_P needs a fixture class of its own to attach the cases to.
class RectangleTest : public testing::TestWithParam<RectangleCase> {};

TEST_P(RectangleTest, PaintsBothBoundsWithTheRingInTheLineColour) {
    const RectangleCase& c = GetParam();
    openWithColors(7, 6);
    picture::rectangle(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(drawn(), c.expected);
}

// The ring is one pixel thick and is painted before any inside is left over: two by two is all
// ring, three by three keeps one inside pixel, and 1, 1 to 5, 4 keeps three by two. BoundsSwapped
// expects the same text as Normal, so the order of the corners must not matter. The shapes stay
// clear of the picture's edges, so a pixel painted too far would show. The last argument names the
// instances, and GoogleTest needs those names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Sizes, RectangleTest,
                         testing::Values(RectangleCase{"OnePixel", 2, 2, 2, 2,
                                                       ".......\n"
                                                       ".......\n"
                                                       "..#....\n"
                                                       ".......\n"
                                                       ".......\n"
                                                       ".......\n"},
                                         RectangleCase{"TwoByTwo", 1, 1, 2, 2,
                                                       ".......\n"
                                                       ".##....\n"
                                                       ".##....\n"
                                                       ".......\n"
                                                       ".......\n"
                                                       ".......\n"},
                                         RectangleCase{"ThreeByThree", 1, 1, 3, 3,
                                                       ".......\n"
                                                       ".###...\n"
                                                       ".#o#...\n"
                                                       ".###...\n"
                                                       ".......\n"
                                                       ".......\n"},
                                         RectangleCase{"Normal", 1, 1, 5, 4,
                                                       ".......\n"
                                                       ".#####.\n"
                                                       ".#ooo#.\n"
                                                       ".#ooo#.\n"
                                                       ".#####.\n"
                                                       ".......\n"},
                                         RectangleCase{"BoundsSwapped", 5, 4, 1, 1,
                                                       ".......\n"
                                                       ".#####.\n"
                                                       ".#ooo#.\n"
                                                       ".#ooo#.\n"
                                                       ".#####.\n"
                                                       ".......\n"},
                                         RectangleCase{"OneRowHigh", 1, 3, 5, 3,
                                                       ".......\n"
                                                       ".......\n"
                                                       ".......\n"
                                                       ".#####.\n"
                                                       ".......\n"
                                                       ".......\n"}),
                         namedCases::byName);

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    const char* expected;
};

class LineTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineTest, IncludesBothEndsWhicheverEndComesFirst) {
    const LineCase& c = GetParam();
    openWithColors(7, 5);
    picture::line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(drawn(), c.expected);

    // Without a new picture the second line would lie over the first, and a pixel it missed would
    // still look painted.
    openWithColors(7, 5);
    picture::line(c.x2, c.y2, c.x1, c.y1);
    EXPECT_EQ(drawn(), c.expected) << "drawn from the other end";
}

// Halves are rounded up by coordinate, not towards the end the line starts from. In Steep, x runs
// 2, 1.75, 1.5, 1.25, 1 and is drawn at 2, 2, 2, 1, 1; the tie at 1.5 must give 2 from both ends.
// In Shallow, y runs from 0 to 2 in thirds and is drawn at 0, 0, 1, 1, 1, 2, 2.
INSTANTIATE_TEST_SUITE_P(Directions, LineTest,
                         testing::Values(LineCase{"Horizontal", 1, 2, 5, 2,
                                                  ".......\n"
                                                  ".......\n"
                                                  ".#####.\n"
                                                  ".......\n"
                                                  ".......\n"},
                                         LineCase{"Vertical", 3, 0, 3, 4,
                                                  "...#...\n"
                                                  "...#...\n"
                                                  "...#...\n"
                                                  "...#...\n"
                                                  "...#...\n"},
                                         LineCase{"OnePoint", 4, 1, 4, 1,
                                                  ".......\n"
                                                  "....#..\n"
                                                  ".......\n"
                                                  ".......\n"
                                                  ".......\n"},
                                         LineCase{"Diagonal", 0, 0, 4, 4,
                                                  "#......\n"
                                                  ".#.....\n"
                                                  "..#....\n"
                                                  "...#...\n"
                                                  "....#..\n"},
                                         // y = x / 3, rounded half up
                                         LineCase{"Shallow", 0, 0, 6, 2,
                                                  "##.....\n"
                                                  "..###..\n"
                                                  ".....##\n"
                                                  ".......\n"
                                                  ".......\n"},
                                         // x = 2 - y / 4, rounded half up
                                         LineCase{"Steep", 2, 0, 1, 4,
                                                  "..#....\n"
                                                  "..#....\n"
                                                  "..#....\n"
                                                  ".#.....\n"
                                                  ".#.....\n"}),
                         namedCases::byName);

TEST(SpanTest, PaintsExactlyTheSpanForEveryLength) {
    for (int length = 1; length <= 20; ++length) {
        openWithColors(24, 1);
        // Both ends are painted, so running from 2 to 1 + length gives exactly length pixels.
        picture::line(2, 0, 1 + length, 0);
        std::string expected = std::string(2, '.') + std::string(length, '#');
        // The longest line ends at column 21, which leaves two black pixels after it, as there are
        // before it. The subtraction is unsigned, so lengths above 22 would wrap round.
        expected += std::string(24 - expected.size(), '.') + '\n';
        EXPECT_EQ(drawn(), expected) << "length " << length;
    }
}

enum class Shape { Rectangle, Line };

struct ClipCase {
    const char* name;
    Shape shape;
    // The corners left, top, right, bottom for a rectangle, or the ends x1, y1, x2, y2 for a line.
    int a, b, c, d;
    const char* expected;
};

class ClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, TouchesOnlyThePictureForAnyCoordinates) {
    const ClipCase& c = GetParam();
    openWithColors(8, 6);
    if (c.shape == Shape::Rectangle) {
        picture::rectangle(c.a, c.b, c.c, c.d);
    } else {
        picture::line(c.a, c.b, c.c, c.d);
    }
    EXPECT_EQ(drawn(), c.expected);
}

constexpr const char* emptyPicture =
    "........\n"
    "........\n"
    "........\n"
    "........\n"
    "........\n"
    "........\n";

// No ring is seen here: the rectangle's four edges all lie outside the picture, so clipping must
// not draw a new ring along the picture's border.
constexpr const char* filledPicture =
    "oooooooo\n"
    "oooooooo\n"
    "oooooooo\n"
    "oooooooo\n"
    "oooooooo\n"
    "oooooooo\n";

// INT_MAX - INT_MIN is 4294967295, which does not fit in an int, so lengths and slopes need wider
// arithmetic. Walking the long diagonals pixel by pixel from their far ends would also take about
// four billion steps. An edge shows where it truly lies: the band from -5 to INT_MAX has ring rows
// 2 and 4 but no ring at its sides. On AntiDiagonalFromFarAway x + y is 7 at both ends, so it
// enters at 7, 0 and leaves at 2, 5. On the one passing above, x + y is -1, which no pixel of the
// picture can have.
INSTANTIATE_TEST_SUITE_P(
    Extremes, ClipTest,
    testing::Values(
        ClipCase{"RectangleOverEverything", Shape::Rectangle, INT_MIN, INT_MIN, INT_MAX, INT_MAX,
                 filledPicture},
        ClipCase{"RectangleOverEverythingSwapped", Shape::Rectangle, INT_MAX, INT_MAX, INT_MIN,
                 INT_MIN, filledPicture},
        ClipCase{"RectangleBandToTheRight", Shape::Rectangle, -5, 2, INT_MAX, 4,
                 "........\n"
                 "........\n"
                 "########\n"
                 "oooooooo\n"
                 "########\n"
                 "........\n"},
        ClipCase{"RectangleCornerFromFarAway", Shape::Rectangle, INT_MIN, INT_MIN, 2, 1,
                 "oo#.....\n"
                 "###.....\n"
                 "........\n"
                 "........\n"
                 "........\n"
                 "........\n"},
        ClipCase{"RectangleJustRightOfThePicture", Shape::Rectangle, 8, 0, INT_MAX, 5,
                 emptyPicture},
        ClipCase{"RectangleJustAboveThePicture", Shape::Rectangle, 0, INT_MIN, 7, -1, emptyPicture},
        ClipCase{"RectangleAtTheFarCorner", Shape::Rectangle, INT_MAX, INT_MAX, INT_MAX, INT_MAX,
                 emptyPicture},
        ClipCase{"HorizontalLineAcrossEverything", Shape::Line, INT_MIN, 3, INT_MAX, 3,
                 "........\n"
                 "........\n"
                 "........\n"
                 "########\n"
                 "........\n"
                 "........\n"},
        ClipCase{"VerticalLineAcrossEverything", Shape::Line, 2, INT_MAX, 2, INT_MIN,
                 "..#.....\n"
                 "..#.....\n"
                 "..#.....\n"
                 "..#.....\n"
                 "..#.....\n"
                 "..#.....\n"},
        ClipCase{"VerticalLineLeftOfThePicture", Shape::Line, -1, INT_MIN, -1, INT_MAX,
                 emptyPicture},
        ClipCase{"DiagonalFromCornerToCorner", Shape::Line, INT_MIN, INT_MIN, INT_MAX, INT_MAX,
                 "#.......\n"
                 ".#......\n"
                 "..#.....\n"
                 "...#....\n"
                 "....#...\n"
                 ".....#..\n"},
        ClipCase{"AntiDiagonalFromFarAway", Shape::Line, 2000000007, -2000000000, -1999999993,
                 2000000000,
                 ".......#\n"
                 "......#.\n"
                 ".....#..\n"
                 "....#...\n"
                 "...#....\n"
                 "..#.....\n"},
        ClipCase{"AntiDiagonalPassingAboveThePicture", Shape::Line, INT_MIN, INT_MAX, INT_MAX,
                 INT_MIN, emptyPicture},
        // The exact line is at y = 2^31 / (2^32 - 1), just over one half, at x = 0.
        ClipCase{"NearlyFlatAcrossEverything", Shape::Line, INT_MIN, 0, INT_MAX, 1,
                 "........\n"
                 "########\n"
                 "........\n"
                 "........\n"
                 "........\n"
                 "........\n"}),
    namedCases::byName);

TEST(ClearTest, BlackensEveryPixelAndKeepsTheDrawingState) {
    openWithColors(4, 3);
    picture::setTextStyle(20, 10, u"黑体");
    picture::rectangle(0, 0, 3, 2);
    // Taken as a copy, so that it keeps the values from before the clear whatever happens to the
    // live state.
    picture::DrawingState before = picture::drawingState();

    picture::clear();

    EXPECT_EQ(drawn(),
              "....\n"
              "....\n"
              "....\n");
    const picture::DrawingState& after = picture::drawingState();
    EXPECT_EQ(after.fillColor, insideColor);
    EXPECT_EQ(after.lineColor, ringColor);
    // The text colour equals the ring colour because openWithColors sets line and text in one
    // call.
    EXPECT_EQ(after.textColor, ringColor);
    EXPECT_EQ(after.textStyle, before.textStyle);
}

TEST(OpenTest, StartsBlackWithTheStartingDrawingState) {
    // Everything checked below is first moved away from its starting value: the size, colours,
    // text style, writing position and pixels. A value that open failed to reset would otherwise
    // go unnoticed.
    openWithColors(4, 3);
    picture::setTextStyle(20, 10, u"黑体");
    picture::writeText(u"12");
    picture::rectangle(0, 0, 3, 2);

    // Both sides differ from the first picture's 4 by 3, so a kept width or height would show in
    // the text as well.
    picture::open(5, 2);

    EXPECT_EQ(picture::width(), 5);
    EXPECT_EQ(picture::height(), 2);
    EXPECT_EQ(drawn(),
              ".....\n"
              ".....\n");
    const picture::DrawingState& state = picture::drawingState();
    EXPECT_EQ(state.fillColor, 0xFFFFFFu);
    EXPECT_EQ(state.lineColor, 0xFFFFFFu);
    EXPECT_EQ(state.textColor, 0xFFFFFFu);
    EXPECT_EQ(state.backgroundColor, 0x000000u);
    EXPECT_EQ(state.textStyle, (picture::TextStyle{16, 0, u"System"}));
    EXPECT_EQ(state.textX, 0);
    EXPECT_EQ(state.textY, 0);
}

TEST(LineAndTextColorTest, OneOperationSetsBoth) {
    picture::open(2, 2);
    picture::setLineAndTextColor(0x123456);
    EXPECT_EQ(picture::drawingState().lineColor, 0x123456u);
    EXPECT_EQ(picture::drawingState().textColor, 0x123456u);
    EXPECT_EQ(picture::drawingState().fillColor, 0xFFFFFFu);
}

struct ColorCase {
    Color color;           // 0x00BBGGRR, as the game gives it
    std::uint32_t stored;  // 0x00RRGGBB, as the screen takes it
};

TEST(ColorTest, GameColoursAreStoredForTheScreenAndReadBackUnchanged) {
    // Red and blue change places and green stays. In 0x123456 red is 0x56, green 0x34 and blue
    // 0x12, stored as 0x563412; its three bytes differ, so any other exchange would show. Pure
    // green alone would pass even without a conversion.
    const std::vector<ColorCase> cases = {
        {0x0000FF, 0xFF0000}, {0x00FF00, 0x00FF00}, {0xFF0000, 0x0000FF}, {0x123456, 0x563412}};
    for (const ColorCase& c : cases) {
        picture::open(3, 3);
        picture::setFillColor(c.color);
        // On a picture of 3 by 3 the ring takes the outer eight pixels, so 1, 1 is the one pixel
        // in the fill colour.
        picture::rectangle(0, 0, 2, 2);
        EXPECT_EQ(picture::pixelAt(1, 1), c.color) << std::hex << c.color;
        // The pixels lie row after row with no gap between rows, so x = 1, y = 1 is at index 1 * 3
        // + 1 = 4. This reads the stored form, while pixelAt turns it back into the game's.
        EXPECT_EQ(picture::pixels()[1 * 3 + 1], c.stored) << std::hex << c.color;
    }
}

TEST(RevisionTest, GrowsWhenThePixelsChange) {
    picture::open(3, 3);
    std::uint64_t opened = picture::revision();
    picture::line(0, 0, 2, 0);
    std::uint64_t afterLine = picture::revision();
    picture::clear();
    EXPECT_GT(afterLine, opened);
    // The clear makes the picture black again, just as it was when opened, yet the revision must
    // still rise: it follows changes and does not stand for the contents. The size of the step is
    // left open, so callers may compare revisions but not count with them.
    EXPECT_GT(picture::revision(), afterLine);
}

}  // namespace
