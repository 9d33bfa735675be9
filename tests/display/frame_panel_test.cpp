// The side panel of a frame: the preview, the shape sequence, the score and the level.

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "desktop_fonts.h"
#include "frame_fixture.h"
#include "picture/glyphs.h"

namespace frameTest {
namespace {

using namedCases::PrintTo;

// The side in pixels of a preview cell, and also the preview's offset from the panel's left edge
// and from the top. Cell (m, n) starts at (panelLeft() + 25 + 25 * n, 25 + 25 * m), so the fourth
// row spans y 100 to 125.
constexpr int previewCell = 25;

// The preview's 4 x 3 cells read at their centres, drawn like a board: 'X' for the fill
// colour, '.' for black.
std::string previewPicture(Color fill) {
    std::string rows;
    for (int m = 0; m < 4; ++m) {
        for (int n = 0; n < 3; ++n) {
            // An offset of 12 lands in the middle of a 25-pixel cell, clear of the borders: cell
            // (0, 0) is read at (panelLeft() + 37, 37).
            Color centre = picture::pixelAt(panelLeft() + previewCell + previewCell * n + 12,
                                            previewCell + previewCell * m + 12);
            // A colour that is neither the fill nor black becomes '?', so a piece in the wrong
            // colour fails the comparison instead of passing for an empty cell.
            rows += centre == fill ? 'X' : centre == black ? '.' : '?';
        }
        rows += '\n';
    }
    return rows;
}

// The shape's cells in the preview's 4 x 3 box.
std::string maskPicture(int shape) {
    const Shape& mask = shapeTable[static_cast<std::size_t>(shape)];
    std::string rows;
    for (std::size_t m = 0; m < 4; ++m) {
        for (std::size_t n = 0; n < 3; ++n) {
            // Shapes have their own sizes, so both bounds are tested before the cell is read; the
            // part of the box outside the shape counts as empty.
            rows += m < mask.size() && n < mask[m].size() && mask[m][n] ? 'X' : '.';
        }
        rows += '\n';
    }
    return rows;
}

// Seeding again restarts the sequence, so this gives the first draw after srand(seed). It matches
// a frame only if the test seeded with the same value just before it and the frame drew once,
// modulo 7. The generator is left one draw past the seed.
int nextRandomShape(unsigned seed) {
    std::srand(seed);
    return std::rand() % 7;
}

// Builds the log entry that sameCall compares by operation, position and text.
testPlatform::DrawCall textCall(int x, int y, std::u16string text) {
    return {"drawText", {x, y}, std::move(text)};
}

TEST_F(FrameTest, FrameBeforeTheFirstSpawn) {
    openBoard(emptyBoard);
    nextShape = 4;
    // spawnedNow is true on purpose: with serial 0 even a spawn frame must leave both shapes as
    // they are.
    drawFrame(0, 0, 0, true);

    EXPECT_EQ(currentShape, 0);
    EXPECT_EQ(nextShape, 4);
    EXPECT_TRUE(testPlatform::callsNamed("drawRectangle").empty());
    int wrongPixels = 0;
    // On this 10 x 10 board the last vertical grid line, x = 200, is the panel's first column and
    // is checked too. The last horizontal one, y = 200, falls just below the picture. Wrong pixels
    // are counted, so a bad picture gives one failure instead of thousands.
    for (int y = 0; y < boardRows * cs; ++y) {
        for (int x = 0; x <= panelLeft(); ++x) {
            bool onGrid = x % cs == 0 || y % cs == 0;
            wrongPixels += picture::pixelAt(x, y) != (onGrid ? grey : black);
        }
    }
    EXPECT_EQ(wrongPixels, 0);
    // The panel must be black down to y = 124, the row above the score's text.
    EXPECT_EQ(colorsAlong(panelLeft() + 1, 0, panelLeft() + 199, 124), std::set<Color>{black});

    int p = panelLeft();
    std::vector<testPlatform::DrawCall> expectedTexts = {
        textCall(p + 25, 125, u"分数："), textCall(p + 85, 125, u"0"),
        textCall(p + 25, 150, u"等级："), textCall(p + 85, 150, u"0")};
    auto texts = testPlatform::callsNamed("drawText");
    ASSERT_EQ(texts.size(), expectedTexts.size());
    EXPECT_TRUE(std::equal(texts.begin(), texts.end(), expectedTexts.begin(), sameCall));
    // The texts come before the grid in a frame, so they still have the new window's white; the
    // grey checked next is what the grid leaves, with no piece drawn after it.
    EXPECT_EQ(lineColorsAt("drawText"), std::vector<Color>(4, white));
    EXPECT_EQ(picture::drawingState().lineColor, grey);
    EXPECT_EQ(picture::drawingState().textColor, grey);
}

TEST_F(FrameTest, NoPreviewAndNoAdvanceWithoutAPositiveSerial) {
    for (std::int32_t serial : {0, -1}) {
        for (bool spawnedNow : {true, false}) {
            SCOPED_TRACE(testing::Message() << "serial " << serial << " spawnedNow " << spawnedNow);
            openBoard(emptyBoard);
            currentShape = 5;
            nextShape = 6;
            drawFrame(serial, 0, 0, spawnedNow);
            EXPECT_EQ(currentShape, 5);
            EXPECT_EQ(nextShape, 6);
            EXPECT_TRUE(testPlatform::callsNamed("setFillColor").empty());
            // White here only selects which colour would read as 'X'. Any other colour would read
            // as '?', so all dots means that every centre is black.
            EXPECT_EQ(previewPicture(white),
                      "...\n"
                      "...\n"
                      "...\n"
                      "...\n");
        }
    }
}

TEST_F(FrameTest, SpawnFrameShowsTheNewPieceThenTheShapesAdvance) {
    openBoard(
        "....77....\n"
        ".....77...\n"
        "..........\n"
        "..........\n"
        "..........\n"
        "..........\n"
        "..........\n"
        "..........\n"
        "..........\n"
        "..........\n");
    currentShape = 0;
    nextShape = 2;
    std::srand(1234);
    // The preview is drawn before the shapes advance, so this frame shows shape 0 although
    // currentShape is 2 once it returns. Its colour is the piece's own: (7 - 1) % 6 = 0.
    drawFrame(7, 0, 0, true);

    EXPECT_EQ(previewPicture(colorTable[0]),
              "XX.\n"
              ".XX\n"
              "...\n"
              "...\n");
    EXPECT_EQ(currentShape, 2);
    EXPECT_EQ(nextShape, nextRandomShape(1234));

    // A later frame must not draw another random shape, so the value is kept for comparison. Its
    // preview is the new current shape in the colour of serial 8: 7 % 6 = 1.
    int drawnNext = nextShape;
    drawFrame(7, 0, 0, false);
    EXPECT_EQ(previewPicture(colorTable[1]),
              "X..\n"
              "X..\n"
              "X..\n"
              "X..\n");
    EXPECT_EQ(currentShape, 2);
    EXPECT_EQ(nextShape, drawnNext);
}

struct PreviewColorCase {
    const char* name;
    std::int32_t serial;
    bool spawnedNow;
    // The expected index in colorTable: (serial - 1) % 6 in a spawn frame, serial % 6 in a later
    // one.
    std::size_t colorIndex;
};

class PreviewColorTest : public FrameTest,
                         public ::testing::WithParamInterface<PreviewColorCase> {};

TEST_P(PreviewColorTest, SpawnFrameUsesThePiecesColourOtherFramesTheNextPieces) {
    openBoard(emptyBoard);
    currentShape = 3;
    // The square, shape 3, is expected in both kinds of frame, because a spawn frame replaces
    // currentShape only after drawing the preview.
    drawFrame(GetParam().serial, 0, 0, GetParam().spawnedNow);
    EXPECT_EQ(previewPicture(colorTable[GetParam().colorIndex]),
              "XX.\n"
              "XX.\n"
              "...\n"
              "...\n");
}

// Serials 6, 7 and 12 test the wrap of the six colours: serial 6 has the last colour, index 5, and
// the piece after it starts again at 0.
INSTANTIATE_TEST_SUITE_P(Serials, PreviewColorTest,
                         ::testing::Values(PreviewColorCase{"serial1SpawnFrame", 1, true, 0},
                                           PreviewColorCase{"serial1LaterFrame", 1, false, 1},
                                           PreviewColorCase{"serial6SpawnFrame", 6, true, 5},
                                           PreviewColorCase{"serial6LaterFrame", 6, false, 0},
                                           PreviewColorCase{"serial7SpawnFrame", 7, true, 0},
                                           PreviewColorCase{"serial7LaterFrame", 7, false, 1},
                                           PreviewColorCase{"serial12LaterFrame", 12, false, 0}),
                         namedCases::byName);

TEST_F(FrameTest, PreviewShowsTheCurrentShapesCells) {
    for (int shape = 0; shape < 7; ++shape) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        openBoard(emptyBoard);
        currentShape = shape;
        // Without spawnedNow the shape does not advance, so maskPicture can be given the same
        // index afterwards.
        drawFrame(2, 0, 0, false);
        EXPECT_EQ(previewPicture(colorTable[2]), maskPicture(shape));
    }
}

struct LeftColorCase {
    const char* name;
    bool frameBefore;
    const char* board;
    Color expected;
};

class LeftColorTest : public FrameTest, public ::testing::WithParamInterface<LeftColorCase> {};

// Nothing sets the line and text colour before the texts, so the preview's border and
// the texts show what the previous frame left.
TEST_P(LeftColorTest, PreviewBorderAndTextsTakeTheColourThePreviousFrameLeft) {
    openBoard(GetParam().board);
    currentShape = 3;
    // The log is not cleared between the two frames: lineColorsAt replays the first frame's colour
    // changes to know the colour the second one starts with, and keeps only the second one's
    // texts.
    if (GetParam().frameBefore) {
        drawFrame(1, 0, 0, false);
    }
    drawFrame(1, 0, 0, false);

    EXPECT_EQ(lineColorsAt("drawText"), std::vector<Color>(4, GetParam().expected));
    // This pixel is on the left border of the preview's top left cell, halfway down, which the
    // square fills.
    EXPECT_EQ(picture::pixelAt(panelLeft() + previewCell, 37), GetParam().expected);
}

// The label's glyphs are shades of the text colour over the black box: the brightest
// pixel, where a stroke covers it fully, is the colour itself.
TEST_P(LeftColorTest, LabelGlyphsAreDrawnInThatColour) {
    if (!fonts::hasGlyphs(picture::TextStyle{}, u"分数：")) {
        GTEST_SKIP() << "no installed font has the label's glyphs";
    }
    openBoard(GetParam().board);
    if (GetParam().frameBefore) {
        drawFrame(1, 0, 0, false);
    }
    drawFrame(1, 0, 0, false);

    int left = panelLeft() + 25;
    int height = picture::drawingState().textStyle.height;
    // The label starts at 25 and its number at 85, so 60 columns, left to left + 59, hold the
    // label alone.
    std::set<Color> label = colorsAlong(left, 125, left + 59, 125 + height - 1);
    // Among greys the greater number is the brighter shade, so the greatest element is the fully
    // covered pixel.
    EXPECT_EQ(*std::max_element(label.begin(), label.end()), GetParam().expected);
    for (Color color : label) {
        // Multiplying the low byte by 0x010101 repeats it in all three channels: 0x55 gives
        // 0x555555. A mix of black with grey or white must have this form.
        EXPECT_EQ(color, (color & 0xFF) * 0x010101) << "not a grey shade: " << color;
    }
}

// An empty board ends with the grey of the grid; a piece's white outline is drawn after the grid,
// so white is what remains.
const LeftColorCase leftColorCases[] = {
    {"windowJustOpened", false, emptyBoard, white},
    {"afterAnEmptyBoard", true, emptyBoard, grey},
    {"afterABoardWithAPiece", true,
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "..........\n"
     "1111......\n",
     white},
};

INSTANTIATE_TEST_SUITE_P(Frames, LeftColorTest, testing::ValuesIn(leftColorCases),
                         namedCases::byName);

struct NumberCase {
    const char* name;
    std::int32_t value;
    std::u16string text;
};

class NumberTextTest : public FrameTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberTextTest, ScoreAndLevelAreWrittenInDecimal) {
    openBoard(emptyBoard);
    // The value is the score in the first frame and the level in the second. Each frame logs four
    // texts, label and number by turns, so the score's number is entry 1 and the level's, in the
    // second frame, entry 7.
    drawFrame(0, GetParam().value, 0, false);
    drawFrame(0, 0, GetParam().value, false);

    auto texts = testPlatform::callsNamed("drawText");
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_TRUE(sameCall(texts[1], textCall(panelLeft() + 85, 125, GetParam().text)));
    EXPECT_TRUE(sameCall(texts[7], textCall(panelLeft() + 85, 150, GetParam().text)));
}

INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextTest,
    ::testing::Values(
        NumberCase{"zero", 0, u"0"}, NumberCase{"oneDigit", 7, u"7"},
        NumberCase{"fourDigits", 1200, u"1200"}, NumberCase{"negative", -35, u"-35"},
        NumberCase{"largest", std::numeric_limits<std::int32_t>::max(), u"2147483647"},
        NumberCase{"smallest", std::numeric_limits<std::int32_t>::min(), u"-2147483648"}),
    namedCases::byName);

TEST_F(FrameTest, TallShapeReachesTheScoreLineBeforeTheLabelIsDrawn) {
    openBoard(emptyBoard);
    currentShape = 2;
    drawFrame(3, 0, 0, false);

    int p = panelLeft();
    EXPECT_EQ(previewPicture(colorTable[3]),
              "X..\n"
              "X..\n"
              "X..\n"
              "X..\n");
    // The last row of the cell's inside, just above its bottom border at y = 125, where the
    // label's box begins.
    EXPECT_EQ(picture::pixelAt(p + 37, 124), colorTable[3]);
    const auto& log = testPlatform::drawLog();
    auto lowest = std::find_if(log.begin(), log.end(), [&](const auto& call) {
        // The bar's fourth cell: its top is 25 + 3 * 25 = 100 and its bottom, bound included, 125.
        return sameCall(call, {"drawRectangle", {p + 25, 100, p + 50, 125}, u""});
    });
    auto label = std::find_if(log.begin(), log.end(), [&](const auto& call) {
        return sameCall(call, textCall(p + 25, 125, u"分数："));
    });
    ASSERT_NE(lowest, log.end());
    // The log keeps the order of drawing, so an earlier position means the cell was drawn first
    // and the label painted over it.
    EXPECT_LT(lowest, label);
}

// Where the glyphs leave the label's top row uncovered, its opaque box shows black over
// the bottom border of the preview's lowest cell.
TEST_F(FrameTest, ScoreLabelsBoxCoversThePreviewsBottomBorder) {
    const std::u16string label = u"分数：";
    if (!fonts::hasGlyphs(picture::TextStyle{}, label)) {
        GTEST_SKIP() << "no installed font has the label's glyphs";
    }
    openBoard(emptyBoard);
    currentShape = 2;
    drawFrame(3, 0, 0, false);

    int left = panelLeft() + 25;
    const glyphs::TextImage& image = glyphs::renderText(picture::drawingState().textStyle, label);
    // The loop below reads columns 0 to 25 of the image's top row; a narrower image would make it
    // run into the next row.
    ASSERT_GT(image.width, previewCell);
    int uncovered = 0;
    for (int x = left; x <= left + previewCell; ++x) {
        // With no row offset, the index stays in the image's first row, which is y = 125 on the
        // screen.
        if (image.coverage[static_cast<std::size_t>(x - left)] == 0) {
            ++uncovered;
            EXPECT_EQ(picture::pixelAt(x, 125), black) << "x " << x;
        }
    }
    // Without a single uncovered pixel the loop would have checked nothing and the test would pass
    // without proof.
    EXPECT_GT(uncovered, 0);
}

}  // namespace
}  // namespace frameTest
