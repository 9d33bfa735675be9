#pragma once
// Areas of the picture the window shows, painted from a buffer in the picture's own
// format: its 0x00RRGGBB words are in memory the blue, green, red and unused bytes of a
// 32-bit device-independent bitmap, rows top to bottom.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "picture/picture.h"

namespace dibAreas {

// The description of a width x height bitmap in that format (the glyphs draw into one too).
inline BITMAPINFO topDownBitmap(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // Negative: the first row is the top one.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Paints the area of the width x height picture in pixels at the same place of the
// device context.
void paint(HDC dc, const std::uint32_t* pixels, int width, const picture::Area& area);

// The part of the rectangle that lies in a width x height picture; none when no pixel does.
std::optional<picture::Area> within(const RECT& rect, int width, int height);

}  // namespace dibAreas
