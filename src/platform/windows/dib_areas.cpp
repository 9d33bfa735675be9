#include "platform/windows/dib_areas.h"

#include <algorithm>

namespace dibAreas {

// The area's rows are handed over as a bitmap of their own, top-down (a negative height)
// and drawn from its first row to its last. Its source y and its start scan are then both
// 0; within the whole picture the source y would count from the picture's bottom row,
// even for a top-down bitmap.
void paint(HDC dc, const std::uint32_t* pixels, int width, const picture::Area& area) {
    const BITMAPINFO info = topDownBitmap(width, area.height);
    const std::uint32_t* rows = pixels + static_cast<std::ptrdiff_t>(area.top) * width;
    SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(area.width),
                      static_cast<DWORD>(area.height), area.left, 0, 0,
                      static_cast<UINT>(area.height), rows, &info, DIB_RGB_COLORS);
}

std::optional<picture::Area> within(const RECT& rect, int width, int height) {
    const int left = std::max<int>(rect.left, 0);
    const int top = std::max<int>(rect.top, 0);
    const int right = std::min<int>(rect.right, width);
    const int bottom = std::min<int>(rect.bottom, height);
    if (left >= right || top >= bottom) {
        return std::nullopt;
    }
    return picture::Area{left, top, right - left, bottom - top};
}

}  // namespace dibAreas
