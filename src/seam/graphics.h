#pragma once
// The drawing operations the game may call, and the screen size. The real platform
// shows them in a desktop window; the test platform keeps them in memory.

#include <cstdint>
#include <string_view>

// 0x00BBGGRR: red in the lowest byte.
using Color = std::uint32_t;

// Every pixel becomes the background colour (black); colours and text style stay.
void clearWindow();
void setFillColor(Color color);
// One operation with two effects: later lines, rectangle borders and texts use it.
void setLineAndTextColor(Color color);
// Both bounds included: a one-pixel ring in the line colour, the inside in the fill colour.
void drawRectangle(int left, int top, int right, int bottom);
// One pixel wide, in the line colour, both ends included.
void drawLine(int x1, int y1, int x2, int y2);
// Opaque: the text's box is painted in the background colour behind the glyphs.
void drawText(int x, int y, std::u16string_view text);

// A fixed-size window with a black picture of exactly width x height client pixels.
// Starting state: fill, line and text colour white, text style 16 pixels high in "System",
// the current text position at (0, 0). The game always passes flags 0.
void openWindow(int width, int height, int flags);
// A face name longer than 31 characters is cut to 31. A width of 0 keeps the face's
// natural proportions.
void setTextStyle(int height, int width, std::u16string_view face);
// Like drawText at the current text position, which then moves right by the text's width.
void writeText(std::u16string_view text);

int screenWidth();
int screenHeight();
