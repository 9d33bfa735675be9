// Areas of the shown buffer painted through the system's own bitmap code, into a bitmap
// whose pixels the test reads back: exactly the area's pixels, from the same place.

#include "platform/windows/dib_areas.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using picture::Area;

// Odd sizes, so that a row or a column counted from the wrong end shows.
constexpr int width = 37;
constexpr int height = 23;
constexpr std::uint32_t untouched = 0x00ABCDEF;

// A different colour at every pixel.
std::vector<std::uint32_t> shownPixels() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t index = 0; index < pixels.size(); ++index) {
        pixels[index] = static_cast<std::uint32_t>(index + 1) * 0x010203u & 0x00FFFFFFu;
    }
    return pixels;
}

// A top-down bitmap of the picture's size, every pixel untouched, selected into a memory
// device context; its pixels are read back where the system keeps them.
class Target {
  public:
    Target() {
        const BITMAPINFO info = dibAreas::topDownBitmap(width, height);
        void* bits = nullptr;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<std::uint32_t*>(bits);
        std::fill(pixels_, pixels_ + width * height, untouched);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~Target() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    HDC dc() const { return dc_; }
    std::uint32_t at(int x, int y) const {
        GdiFlush();
        return pixels_[y * width + x];
    }

  private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
};

bool inside(const Area& area, int x, int y) {
    return x >= area.left && x < area.left + area.width && y >= area.top &&
           y < area.top + area.height;
}

TEST(DibAreasTest, PaintsExactlyTheAreaFromTheSamePlace) {
    const std::vector<std::uint32_t> shown = shownPixels();
    const Area areas[] = {
        {0, 0, width, height},      // all of it
        {0, 0, width, 1},           // the top row
        {0, height - 1, width, 1},  // the bottom row
        {0, 0, 1, 1},               // the four corners
        {width - 1, 0, 1, 1},
        {0, height - 1, 1, 1},
        {width - 1, height - 1, 1, 1},
        {5, 7, 11, 3},              // inside, nearer the top
        {20, 15, 9, 6},             // inside, nearer the bottom
        {0, height - 4, width, 4},  // a band at the bottom
        {width - 1, 0, 1, height},  // the right column
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(::testing::Message() << "area at (" << area.left << ", " << area.top << ") of "
                                          << area.width << " x " << area.height);
        Target target;
        ASSERT_NE(target.dc(), nullptr);
        dibAreas::paint(target.dc(), shown.data(), width, area);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t expected =
                    inside(area, x, y) ? shown[static_cast<std::size_t>(y * width + x)] : untouched;
                if (target.at(x, y) != expected && wrong++ == 0) {
                    ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << "): " << std::hex
                                  << target.at(x, y) << " instead of " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(DibAreasTest, AskedRectangleKeepsOnlyThePictureItCovers) {
    struct Case {
        RECT asked;
        std::optional<Area> area;
    };
    const Case cases[] = {
        {{0, 0, width, height}, Area{0, 0, width, height}},
        {{3, 4, 10, 9}, Area{3, 4, 7, 5}},
        {{-5, -2, width + 8, height + 1}, Area{0, 0, width, height}},
        {{30, 20, 60, 50}, Area{30, 20, width - 30, height - 20}},
        {{width, 0, width + 5, height}, std::nullopt},
        {{4, 4, 4, 9}, std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(dibAreas::within(test.asked, width, height), test.area)
            << test.asked.left << ", " << test.asked.top << ", " << test.asked.right << ", "
            << test.asked.bottom;
    }
}

}  // namespace
