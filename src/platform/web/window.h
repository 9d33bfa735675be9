#pragma once
// The game window on the page: a canvas that shows the picture whenever the game waits.

namespace window {

// Shows the canvas at width x height CSS pixels and hands it the keyboard.
void open(int width, int height);
// Shows on the canvas the areas of the picture that changed since it was last shown, and
// the picture's texts in the page's text of the window.
void publish();

// The browser window's inner size in CSS pixels.
int screenWidth();
int screenHeight();

}  // namespace window
