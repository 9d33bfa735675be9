// The drawing operations of seam/graphics.h, as every backend draws them: into the shared
// picture, which the backend's window then shows. Opening the window and the screen's
// size go through the backend (seam.cpp).

#include "picture/picture.h"
#include "seam/graphics.h"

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
void setTextStyle(int height, int width, std::u16string_view face) {
    picture::setTextStyle(height, width, face);
}
void writeText(std::u16string_view text) {
    picture::writeText(text);
}
