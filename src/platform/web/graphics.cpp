#include "seam/graphics.h"

#include "picture/picture.h"
#include "platform/web/window.h"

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
    window::publish();
}

void setTextStyle(int height, int width, std::u16string_view face) {
    picture::setTextStyle(height, width, face);
}
void writeText(std::u16string_view text) {
    picture::writeText(text);
}

int screenWidth() {
    return window::screenWidth();
}
int screenHeight() {
    return window::screenHeight();
}
