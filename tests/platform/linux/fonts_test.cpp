// The fonts behind the picture's texts on Linux: faces resolved through fontconfig to a
// font with the game's glyphs, and the one hint when no font has them.

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "picture/glyphs.h"
#include "platform/linux/fonts.h"
#include "seam/panel_labels.h"

namespace {

// The panel's labels as the frame draws them, and the numbers beside them.
constexpr std::u16string_view gameGlyphs[] = {panelLabel::score, panelLabel::level, u"0123456789"};

class FaceTest : public testing::TestWithParam<std::u16string> {};

TEST_P(FaceTest, ResolvesToAFontWithTheGameGlyphs) {
    fonts::FontFile file = fonts::resolveFace(GetParam());
    EXPECT_FALSE(file.path.empty());
    for (std::u16string_view text : gameGlyphs) {
        EXPECT_TRUE(fonts::hasGlyphs({20, 10, GetParam()}, text)) << file.path;
        EXPECT_TRUE(fonts::hasGlyphs({16, 0, GetParam()}, text)) << file.path;
    }
    EXPECT_FALSE(fonts::hasGlyphs({20, 10, GetParam()}, u"\U0010FFFD")) << file.path;
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceTest,
                         testing::Values(u"System", u"黑体", u"No Such Face Installed"),
                         [](const testing::TestParamInfo<std::u16string>& info) {
                             return "Face" + std::to_string(info.index);
                         });

TEST(MissingGlyphTest, SaysOnceWhichPackageToInstall) {
    testing::internal::CaptureStderr();
    glyphs::renderText({20, 10, u"黑体"}, u"\U0010FFFD");
    glyphs::renderText({20, 10, u"黑体"}, u"\U0010FFFDA");
    std::string said = testing::internal::GetCapturedStderr();

    std::size_t first = said.find("fonts-wqy-zenhei");
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("fonts-wqy-zenhei", first + 1), std::string::npos) << said;
}

struct RenderedTextCase {
    const char* name;
    std::u16string text;
    bool hasWidth;
};

const RenderedTextCase renderedTextCases[] = {
    {"NoCharactersNoWidth", u"", false},
    {"DigitsAreDrawn", u"1234567", true},
    {"LabelsAreDrawn", std::u16string(panelLabel::score), true},
};

class RenderedTextTest : public testing::TestWithParam<RenderedTextCase> {};

TEST_P(RenderedTextTest, IsABoxOfTheStyleHeightWithGlyphsWhereItHasWidth) {
    const glyphs::TextImage& image = glyphs::renderText({20, 0, u"System"}, GetParam().text);
    EXPECT_EQ(image.width > 0, GetParam().hasWidth);
    EXPECT_EQ(image.coverage.size(), static_cast<std::size_t>(image.width) * image.height);
    const bool inked = std::any_of(image.coverage.begin(), image.coverage.end(),
                                   [](std::uint8_t coverage) { return coverage != 0; });
    EXPECT_EQ(inked, GetParam().hasWidth);
}

INSTANTIATE_TEST_SUITE_P(Texts, RenderedTextTest, testing::ValuesIn(renderedTextCases),
                         [](const testing::TestParamInfo<RenderedTextCase>& info) {
                             return info.param.name;
                         });

// A text of digits may be put together from the images of its digits: it must be the image
// the font renders for the whole text, in every style the picture asks for.
const picture::TextStyle digitStyles[] = {
    {16, 0, u"System"}, {20, 10, u"黑体"}, {33, 0, u"System"}, {9, 4, u"System"}, {60, 41, u"黑体"},
};

class DigitTextTest : public testing::TestWithParam<picture::TextStyle> {};

TEST_P(DigitTextTest, IsTheImageTheFontRendersForTheWholeText) {
    for (std::u16string_view digits :
         {u"10", u"0123456789", u"9081726354", u"1111111", u"2147483647", u"405", u"77"}) {
        const glyphs::TextImage expected = fonts::renderedWhole(GetParam(), digits);
        const glyphs::TextImage& drawn = glyphs::renderText(GetParam(), digits);
        EXPECT_EQ(drawn.width, expected.width) << std::string(digits.begin(), digits.end());
        EXPECT_EQ(drawn.height, expected.height) << std::string(digits.begin(), digits.end());
        EXPECT_EQ(drawn.coverage, expected.coverage) << std::string(digits.begin(), digits.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, DigitTextTest, testing::ValuesIn(digitStyles),
                         [](const testing::TestParamInfo<picture::TextStyle>& info) {
                             return std::to_string(info.param.height) + "x" +
                                    std::to_string(info.param.width);
                         });

// The paths of the process's open descriptors.
std::vector<std::string> openFiles() {
    std::vector<std::string> paths;
    DIR* descriptors = opendir("/proc/self/fd");
    if (descriptors == nullptr) {
        return paths;
    }
    while (const dirent* entry = readdir(descriptors)) {
        char target[PATH_MAX] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0) {
            paths.emplace_back(target);
        }
    }
    closedir(descriptors);
    return paths;
}

// A process near its limit of open files opens as many styles as it has fonts: every
// style of a font file reads it through the one descriptor.
TEST(FontFileTest, KeepsOneDescriptorForEveryStyleOfIt) {
    const picture::TextStyle styles[] = {
        {18, 0, u"System"}, {22, 0, u"System"}, {26, 9, u"System"}};
    for (const picture::TextStyle& style : styles) {
        glyphs::renderText(style, u"42");
    }
    const std::string path = fonts::resolveFace(u"System").path;
    ASSERT_FALSE(path.empty());
    const std::vector<std::string> files = openFiles();
    EXPECT_EQ(std::count(files.begin(), files.end(), path), 1) << path;
}

}  // namespace
