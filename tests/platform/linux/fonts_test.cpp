// The fonts behind the picture's texts on Linux: faces resolved through fontconfig to a
// font with the game's glyphs, and the one hint when no font has them.

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
