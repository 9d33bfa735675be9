// The backend's window on the page (platform/backend.h): a canvas that shows the picture
// whenever the game waits.

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "picture/picture.h"
#include "platform/backend.h"
#include "platform/shared/areas.h"

namespace {

EM_JS(void, pageOpenWindow, (int width, int height), { page.openWindow(width, height); });

// The page reads each area as its four ints: left, top, width, height.
static_assert(sizeof(picture::Area) == 4 * sizeof(int));

// The image over the canvas bytes is made once and kept while the bytes stay where they
// are: growing the memory gives HEAPU8 a new buffer and leaves the old one empty. (Loose
// comparisons: clang-format would split a strict one.)
EM_JS(void, pageShow,
      (const std::uint8_t* rgba, int width, int height, const picture::Area* areas, int areaCount),
      {
          let image = Module.canvasImage;
          if (!image || image.data.buffer != HEAPU8.buffer || image.data.byteOffset != rgba ||
              image.width != width || image.height != height) {
              const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
              image = Module.canvasImage = new ImageData(bytes, width, height);
          }
          page.show(image, HEAP32.subarray(areas >> 2, (areas >> 2) + 4 * areaCount));
      });

EM_JS(void, pageShowTexts, (const char16_t* lines, int length),
      { page.showTexts(UTF16ToString(lines, 2 * length)); });

EM_JS(int, pageScreenWidth, (), { return page.screenSize()[0]; });
EM_JS(int, pageScreenHeight, (), { return page.screenSize()[1]; });

// Each area costs the page a putImageData and a drawImage; past this many, the one box
// that holds them all goes instead. A frame of play changes one or two.
constexpr std::size_t areasPerShow = 16;

// What the canvas shows: the picture's pixels as the last publish copied them, and the
// same pixels as the canvas's bytes, converted only where they changed.
struct Shown {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> canvasPixels;
    // What the pixels took of the picture; its areas are shown at once.
    areas::Pending pending;
    // The picture's texts as the page last got them.
    std::vector<picture::ShownText> texts;
};

Shown shown;

// The picture's 0x00RRGGBB as the canvas's bytes R, G, B, A, read as a little-endian word.
std::uint32_t canvasPixel(std::uint32_t pixel) {
    return 0xFF000000u | (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) | (pixel >> 16 & 0xFFu);
}

// Black, in both forms, as copyChangesTo takes a new buffer to be.
void startShown(int width, int height) {
    const std::size_t size = static_cast<std::size_t>(width) * height;
    shown.width = width;
    shown.height = height;
    shown.pixels.assign(size, 0);
    shown.canvasPixels.assign(size, canvasPixel(0));
    shown.pending = {};
    shown.texts = {};
}

void convert(const picture::Area& area) {
    for (int y = area.top; y < area.top + area.height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * shown.width + area.left;
        const std::uint32_t* from = shown.pixels.data() + rowStart;
        std::transform(from, from + area.width, shown.canvasPixels.data() + rowStart, canvasPixel);
    }
}

void show(const std::vector<picture::Area>& areas) {
    pageShow(reinterpret_cast<const std::uint8_t*>(shown.canvasPixels.data()), shown.width,
             shown.height, areas.data(), static_cast<int>(areas.size()));
}

// The texts of one row of the picture make one line, as the eye reads them: "分数：" and
// its number.
std::u16string linesOf(const std::vector<picture::ShownText>& texts) {
    std::u16string lines;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0 && texts[i].y != texts[i - 1].y) {
            lines += u'\n';
        }
        lines += texts[i].text;
    }
    return lines;
}

void showTexts() {
    if (picture::texts() != shown.texts) {
        shown.texts = picture::texts();
        const std::u16string lines = linesOf(shown.texts);
        pageShowTexts(lines.data(), static_cast<int>(lines.size()));
    }
}

}  // namespace

namespace backend {

// Shows the canvas at width x height CSS pixels and hands it the keyboard.
void openWindow(int width, int height) {
    pageOpenWindow(width, height);
}

// Shows on the canvas the areas of the picture that changed since it was last shown. A
// new buffer is compared whole and then shown whole, so that the canvas holds all of the
// picture from the first show on. The page's text of the window follows its texts.
void publish() {
    const int width = picture::width();
    const int height = picture::height();
    const bool fresh = width != shown.width || height != shown.height;
    if (fresh) {
        startShown(width, height);
    }
    areas::copyChanges(shown.pixels.data(), width, shown.pending, areasPerShow);
    std::vector<picture::Area> areas = std::exchange(shown.pending.changed, {});
    for (const picture::Area& area : areas) {
        convert(area);
    }
    if (fresh && !shown.pixels.empty()) {
        areas = {{0, 0, width, height}};
    }
    if (!areas.empty()) {
        show(areas);
    }
    showTexts();
}

// A desktop browser window's inner size in CSS pixels; a touch screen's in its device
// pixels, for the page scales the window to fit it.
int screenWidth() {
    return pageScreenWidth();
}
int screenHeight() {
    return pageScreenHeight();
}

}  // namespace backend
