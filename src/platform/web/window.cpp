#include "platform/web/window.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace {

EM_JS(void, pageOpenWindow, (int width, int height), { page.openWindow(width, height); });

EM_JS(void, pageShow, (const std::uint8_t* rgba, int width, int height), {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    page.show(new ImageData(bytes, width, height));
});

EM_JS(int, pageInnerWidth, (), { return window.innerWidth; });
EM_JS(int, pageInnerHeight, (), { return window.innerHeight; });

std::uint64_t shownRevision = 0;
bool shownOnce = false;
std::vector<std::uint32_t> canvasPixels;

// The picture's 0x00RRGGBB as the canvas's bytes R, G, B, A, read as a little-endian word.
std::uint32_t canvasPixel(std::uint32_t pixel) {
    return 0xFF000000u | (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) | (pixel >> 16 & 0xFFu);
}

}  // namespace

namespace window {

void open(int width, int height) {
    pageOpenWindow(width, height);
}

void publish() {
    const std::uint64_t revision = picture::revision();
    if (shownOnce && revision == shownRevision) {
        return;
    }
    const int width = picture::width();
    const int height = picture::height();
    const std::uint32_t* pixels = picture::pixels();
    canvasPixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < canvasPixels.size(); ++i) {
        canvasPixels[i] = canvasPixel(pixels[i]);
    }
    if (!canvasPixels.empty()) {
        pageShow(reinterpret_cast<const std::uint8_t*>(canvasPixels.data()), width, height);
    }
    shownRevision = revision;
    shownOnce = true;
}

int screenWidth() {
    return pageInnerWidth();
}
int screenHeight() {
    return pageInnerHeight();
}

}  // namespace window
