#include "seam/graphics.h"

#include <windows.h>

#include "picture/picture.h"
#include "platform/windows/console.h"
#include "platform/windows/window.h"

void clearWindow() {
    picture::clear();
}
void setFillColor(Color color) {
    picture::setFillColor(color);
}
void setLineAndTextColor(Color color) {
    picture::setLineAndTextColor(color);
}
void drawRectangle(int left, int top, int right, int bottom) {
    picture::rectangle(left, top, right, bottom);
}
void drawLine(int x1, int y1, int x2, int y2) {
    picture::line(x1, y1, x2, y2);
}
void drawText(int x, int y, std::u16string_view text) {
    picture::text(x, y, text);
}

// Flags other than 0 have no meaning here; the game passes 0.
void openWindow(int width, int height, int) {
    picture::open(width, height);
    window::open(width, height);
    console::enterGame();
    window::publish();
}

void setTextStyle(int height, int width, std::u16string_view face) {
    picture::setTextStyle(height, width, face);
}
void writeText(std::u16string_view text) {
    picture::writeText(text);
}

// The process asks for no awareness of display scaling, so on a scaled display these are
// the scaled screen's pixels, the window is sized in the same pixels, and the system
// enlarges the whole window: the board keeps its proportions to the screen.
int screenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}
int screenHeight() {
    return GetSystemMetrics(SM_CYSCREEN);
}
