// The faces behind the game's texts on Windows: whatever fallback the system picks for
// the face the game names, every character the window shows is drawn as its own glyph.

#include "platform/windows/fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/texts.h"
#include "picture/glyphs.h"
#include "seam/panel_labels.h"

namespace {

// The style the game sets for its texts.
const picture::TextStyle gameStyle{20, 10, u"黑体"};
const std::u16string panelDigits = u"0123456789";

std::u16string summary() {
    return gameText::summaryLine(1234567890, -98);
}

// A missing glyph is drawn as the same box (or as nothing) whatever the character: ten
// digits drawn as ten different images are glyphs.
TEST(FontsTest, TheTenDigitsAreTenDifferentGlyphs) {
    std::vector<std::vector<std::uint8_t>> images;
    for (char16_t digit : panelDigits) {
        const glyphs::TextImage& image = glyphs::renderText(gameStyle, std::u16string(1, digit));
        ASSERT_GT(image.width, 0) << static_cast<char>(digit);
        for (std::size_t other = 0; other < images.size(); ++other) {
            EXPECT_NE(image.coverage, images[other])
                << "digits " << other << " and " << images.size();
        }
        images.push_back(image.coverage);
    }
}

// Where one face has them all, as here, the labels, the numbers and the summary line
// share it.
TEST(FontsTest, EveryCharacterTheWindowShowsHasAGlyphInOneFace) {
    const std::wstring labelFace = fonts::drawingFace(gameStyle, panelLabel::score);
    EXPECT_FALSE(labelFace.empty());
    for (const std::u16string& text :
         {std::u16string(panelLabel::score), std::u16string(panelLabel::level), panelDigits + u"-",
          summary()}) {
        EXPECT_TRUE(fonts::hasGlyphs(gameStyle, text));
        EXPECT_EQ(fonts::drawingFace(gameStyle, text), labelFace);
    }
}

// A character no installed face has is drawn as the system draws a missing glyph, and
// the digits beside it still as their own glyphs, as they are drawn alone.
TEST(FontsTest, AMissingCharacterLeavesTheDigitsTheirGlyphs) {
    const std::u16string missing = u"\U000F0000";
    EXPECT_FALSE(fonts::hasGlyphs(gameStyle, missing));
    std::vector<std::vector<std::uint8_t>> digitImages;
    for (const std::u16string digit : {u"1", u"7"}) {
        const glyphs::TextImage alone = glyphs::renderText(gameStyle, digit);
        const glyphs::TextImage& mixed = glyphs::renderText(gameStyle, digit + missing);
        ASSERT_GT(mixed.width, alone.width);
        for (int y = 0; y < mixed.height; ++y) {
            for (int x = 0; x < alone.width; ++x) {
                ASSERT_EQ(mixed.coverage[static_cast<std::size_t>(y * mixed.width + x)],
                          alone.coverage[static_cast<std::size_t>(y * alone.width + x)])
                    << x << "," << y;
            }
        }
        digitImages.push_back(alone.coverage);
    }
    EXPECT_NE(digitImages[0], digitImages[1]);
}

}  // namespace
