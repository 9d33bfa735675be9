// Texts in the picture: the opaque box, the current text position, the text style, and
// the glyphs behind them.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "named_cases.h"
#include "picture/glyphs.h"
#include "picture/picture.h"

namespace {

using namedCases::PrintTo;

// Blue and green are chosen so that one mask tells them apart. Each test lays the blue down first,
// draws green text over it, then reads pixels back: blue means the text never reached that pixel,
// while black, green or a shade between means its box did.
constexpr Color previousContent = 0x0000FF;
constexpr Color textColor = 0x00FF00;

// A picture covered in one colour that no text pixel can have, with green texts.
void openCovered(int width, int height) {
    // The fill colour and the line colour are both set to blue, so the rectangle's outline leaves
    // no differently coloured rim. Its corners are inclusive, hence the minus one. The line colour
    // turns green last, because it is also the colour of the texts that follow.
    picture::open(width, height);
    picture::setFillColor(previousContent);
    picture::setLineAndTextColor(previousContent);
    picture::rectangle(0, 0, width - 1, height - 1);
    picture::setLineAndTextColor(textColor);
}

// Measures with the style the picture holds at the moment of the call, so call it after the
// picture is opened and before the style changes, or the width won't be that of the text drawn.
int boxWidth(std::u16string_view text) {
    return glyphs::renderText(picture::drawingState().textStyle, text).width;
}

// A text pixel mixes black and the text colour, so it has neither red nor blue.
bool isTextPixel(Color color) {
    return (color & 0xFF00FF) == 0;
}

// The right and bottom bounds are exclusive. Only pure green counts, so a box holding nothing but
// blended edge pixels gives false, as does an empty range.
bool hasGlyphPixel(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (picture::pixelAt(x, y) == textColor) {
                return true;
            }
        }
    }
    return false;
}

TEST(TextTest, PaintsAnOpaqueBoxWithGlyphsInTheTextColour) {
    openCovered(120, 40);
    const int left = 10;
    const int top = 5;
    const int width = boxWidth(u"分数：");
    const int height = picture::drawingState().textStyle.height;
    ASSERT_GT(width, 0);

    picture::text(left, top, u"分数：");

    // Both findings are needed: a black pixel shows the box is filled behind the glyphs, a green
    // one shows that glyphs were drawn at all. The pixel checks in the loop would pass on a box of
    // a single colour.
    bool sawBackground = false;
    for (int y = 0; y < picture::height(); ++y) {
        for (int x = 0; x < picture::width(); ++x) {
            bool inBox = x >= left && x < left + width && y >= top && y < top + height;
            Color color = picture::pixelAt(x, y);
            if (inBox) {
                ASSERT_TRUE(isTextPixel(color)) << "at " << x << "," << y;
                sawBackground = sawBackground || color == 0x000000;
            } else {
                ASSERT_EQ(color, previousContent) << "at " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(sawBackground);
    EXPECT_TRUE(hasGlyphPixel(left, top, left + width, top + height));
}

struct TextPlace {
    const char* name;
    int x, y;
};

class TextClipTest : public testing::TestWithParam<TextPlace> {};

TEST_P(TextClipTest, PaintsOnlyThePartOfTheBoxInsideThePicture) {
    const TextPlace& place = GetParam();
    openCovered(40, 20);
    // Held as long long so that the box's far edge can be computed for a place at INT_MAX, where
    // adding the width in int would overflow.
    const long long width = boxWidth(u"等级：12");
    const long long height = picture::drawingState().textStyle.height;

    picture::text(place.x, place.y, u"等级：12");

    for (int y = 0; y < picture::height(); ++y) {
        for (int x = 0; x < picture::width(); ++x) {
            bool inBox =
                x >= place.x && x < place.x + width && y >= place.y && y < place.y + height;
            Color color = picture::pixelAt(x, y);
            // Comparing for equality checks both directions: a box pixel left blue fails, and so
            // does a text pixel outside the box.
            ASSERT_EQ(inBox, isTextPixel(color)) << "at " << x << "," << y;
        }
    }
}

// AboveLeft and RightEdge cut the box at a border: from x = 37 in a picture 40 wide, only columns
// 37 to 39 can show. The INT_MIN and INT_MAX places leave nothing visible, and the last two do so
// while one coordinate still lies within the picture.
INSTANTIATE_TEST_SUITE_P(Extremes, TextClipTest,
                         testing::Values(TextPlace{"AboveLeft", -5, -5},
                                         TextPlace{"RightEdge", 37, 10},
                                         TextPlace{"FarAboveLeft", INT_MIN, INT_MIN},
                                         TextPlace{"FarBelowRight", INT_MAX, INT_MAX},
                                         TextPlace{"FarLeftOnTheRows", INT_MIN, 2},
                                         TextPlace{"BelowOnTheColumns", 3, INT_MAX}),
                         namedCases::byName);

TEST(WriteTextTest, StartsAtTheOriginAndMovesRightByEachTextsWidth) {
    openCovered(300, 60);
    const int labelWidth = boxWidth(u"分数：");
    const int numberWidth = boxWidth(u"120");
    ASSERT_GT(labelWidth, 0);
    ASSERT_GT(numberWidth, 0);

    picture::writeText(u"分数：");
    EXPECT_EQ(picture::drawingState().textX, labelWidth);
    picture::writeText(u"120");
    EXPECT_EQ(picture::drawingState().textX, labelWidth + numberWidth);
    EXPECT_EQ(picture::drawingState().textY, 0);

    // A text given its own place leaves the current position where writeText put it.
    picture::text(10, 30, u"等级：");
    EXPECT_EQ(picture::drawingState().textX, labelWidth + numberWidth);

    const int height = picture::drawingState().textStyle.height;
    EXPECT_TRUE(hasGlyphPixel(0, 0, labelWidth, height));
    EXPECT_TRUE(hasGlyphPixel(labelWidth, 0, labelWidth + numberWidth, height));
    // The second box's last column still belongs to the text and the column after it is still
    // blue, so the box ends exactly where the position now stands.
    EXPECT_TRUE(isTextPixel(picture::pixelAt(labelWidth + numberWidth - 1, height - 1)));
    EXPECT_EQ(picture::pixelAt(labelWidth + numberWidth, 0), previousContent);
}

struct FaceCut {
    std::size_t length;
    std::size_t kept;
};

using Shown = std::vector<picture::ShownText>;

// Drawn out of order on purpose: the list comes back by row, then by column. Seven texts go in and
// six come out, since "120" replaces the "5" at the same place.
TEST(ShownTextsTest, AreInReadingOrderAndOneTextTakesAnothersPlace) {
    picture::open(300, 200);
    picture::text(85, 150, u"0");
    picture::text(25, 150, u"等级：");
    picture::text(85, 125, u"5");
    picture::text(25, 125, u"分数：");
    picture::writeText(u"你最终");
    picture::writeText(u"放置了");
    picture::text(85, 125, u"120");

    const int secondX = boxWidth(u"你最终");
    EXPECT_EQ(picture::texts(), (Shown{{0, 0, u"你最终"},
                                       {secondX, 0, u"放置了"},
                                       {25, 125, u"分数："},
                                       {85, 125, u"120"},
                                       {25, 150, u"等级："},
                                       {85, 150, u"0"}}));
}

TEST(ShownTextsTest, AreForgottenByAClearAndANewPicture) {
    picture::open(100, 50);
    picture::text(10, 10, u"分数：");
    picture::clear();
    EXPECT_EQ(picture::texts(), Shown{});

    // Drawn again so that the new picture has a text to forget; the clear has already emptied the
    // list.
    picture::text(10, 10, u"分数：");
    picture::open(100, 50);
    EXPECT_EQ(picture::texts(), Shown{});
}

TEST(ShownTextsTest, LeaveOutATextWhollyOutsideThePicture) {
    picture::open(100, 50);
    // The first four texts miss the picture by exactly one pixel: column 100 is the first beyond a
    // width of 100, and a box starting at minus its own width ends at column -1. The fifth is
    // partly visible and is listed at the place it was given, not at the clipped one.
    picture::text(100, 10, u"1");
    picture::text(-boxWidth(u"1"), 10, u"2");
    picture::text(10, 50, u"3");
    picture::text(10, -picture::drawingState().textStyle.height, u"4");
    picture::text(-2, -3, u"5");
    EXPECT_EQ(picture::texts(), (Shown{{-2, -3, u"5"}}));
}

TEST(TextStyleTest, CutsTheFaceNameTo31Characters) {
    const std::u16string longFace = u"黑体ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The full name has 38 characters, so the length of 40 yields all 38 and still keeps 31.
    // Lengths 31 and 32 sit on either side of the cut.
    const std::vector<FaceCut> cases = {{0, 0}, {5, 5}, {30, 30}, {31, 31}, {32, 31}, {40, 31}};
    for (const FaceCut& c : cases) {
        picture::open(2, 2);
        std::u16string face = longFace.substr(0, c.length);
        picture::setTextStyle(20, 10, face);
        const picture::TextStyle& style = picture::drawingState().textStyle;
        EXPECT_EQ(style.face, face.substr(0, c.kept)) << "face of " << c.length;
        EXPECT_EQ(style.height, 20);
        EXPECT_EQ(style.width, 10);
    }
}

struct Scaling {
    int height;
    int width;
};

TEST(FontSizeTest, BoxIsTheStyleHeightAndDigitsTheAverageWidth) {
    const std::vector<Scaling> cases = {{20, 10}, {20, 5}, {16, 8}, {30, 15}, {12, 12}};
    for (const Scaling& c : cases) {
        const glyphs::TextImage& image =
            glyphs::renderText({c.height, c.width, u"黑体"}, u"0123456789");
        EXPECT_EQ(image.height, c.height) << c.height << " x " << c.width;
        // Ten digits should take ten average widths, give or take half a width plus one pixel for
        // rounding: 100 ± 6 at width 10, 50 ± 3 at width 5.
        EXPECT_NEAR(image.width, 10 * c.width, c.width / 2 + 1) << c.height << " x " << c.width;
    }
}

TEST(FontSizeTest, NaturalWidthKeepsTheBoxAtTheStyleHeight) {
    for (int height : {8, 12, 16, 20, 30, 48}) {
        // A width of 0 leaves the width to the font. Three full-width characters and a digit must
        // then come out wider than the style is high.
        const glyphs::TextImage& image = glyphs::renderText({height, 0, u"System"}, u"分数：0");
        EXPECT_EQ(image.height, height);
        EXPECT_GT(image.width, height) << height;
    }
}

// The glyphs are asked only for the heights and widths they make: a style outside them is
// drawn at the nearest, in a box exactly that high.
TEST(FontSizeTest, StylesOutsideTheUsableRangeAreDrawnAtTheNearest) {
    const std::vector<Scaling> cases = {{0, 0},    {-20, -3},     {INT_MIN, INT_MIN}, {INT_MAX, 0},
                                        {2049, 5}, {20, INT_MAX}, {1, INT_MIN},       {2048, 0}};
    // The spare rows below the highest box let one that grew too high be measured as such, rather
    // than being cut off at the picture's edge.
    const int pictureHeight = glyphs::maxTextHeight + 8;
    for (const Scaling& c : cases) {
        openCovered(4, pictureHeight);
        picture::setTextStyle(c.height, c.width, u"System");
        picture::text(0, 0, u"10000");
        // The box is opaque, so counting down column 0 to the first blue pixel gives its height; a
        // picture 4 pixels wide is enough for that.
        int boxHeight = 0;
        while (boxHeight < pictureHeight && picture::pixelAt(0, boxHeight) != previousContent) {
            ++boxHeight;
        }
        // Heights of 0, -20 and INT_MIN all give a box one row high, and INT_MAX gives
        // maxTextHeight; an extreme width must not alter the height.
        EXPECT_EQ(boxHeight, std::clamp(c.height, 1, glyphs::maxTextHeight))
            << c.height << " x " << c.width;
    }
}

TEST(FontSizeTest, AnEmptyTextHasAnEmptyBox) {
    EXPECT_EQ(glyphs::renderText({20, 10, u"黑体"}, u"").width, 0);
}

}  // namespace
