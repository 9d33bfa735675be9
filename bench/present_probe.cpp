// A window of the worst picture's size (1100 x 900) on the real platform, for
// bench/measure_game.py to watch from the X server's side while this program publishes
// pictures the way the game does: by waiting. It first publishes a run of changed
// pictures, one every 50 ms, then waits as long again without changing anything.
//
// Standard output, one line per event, times from the monotonic clock in nanoseconds:
//   open                                   the window exists; a line on standard input starts
//   changed <k> <before> <after>           picture k published between before and after
//   unchanged <from> <to>                  nothing published between from and to

#include <cstdint>
#include <iostream>
#include <string>

#include "seam/graphics.h"
#include "seam/system.h"

namespace {

constexpr int pictureWidth = 1100;
constexpr int pictureHeight = 900;
constexpr int changedCount = 120;
constexpr std::int64_t spacing = 50'000'000;

// A new colour for every picture, so that each one differs from the last in every pixel.
Color colourOf(int picture) {
    return static_cast<Color>(0x203040 + 0x050301 * (picture % 40));
}

void publishChangedPictures() {
    for (int picture = 0; picture < changedCount; ++picture) {
        setFillColor(colourOf(picture));
        setLineAndTextColor(colourOf(picture));
        drawRectangle(0, 0, pictureWidth - 1, pictureHeight - 1);
        const std::int64_t before = monotonicNanoseconds();
        // A deadline already past: the wait publishes and returns at once.
        waitForKeyOrDeadline(before - 1);
        const std::int64_t after = monotonicNanoseconds();
        std::cout << "changed " << picture << ' ' << before << ' ' << after << std::endl;
        waitForKeyOrDeadline(before + spacing);
    }
}

void waitWithoutChanges() {
    const std::int64_t from = monotonicNanoseconds();
    for (int wait = 0; wait < changedCount; ++wait) {
        waitForKeyOrDeadline(monotonicNanoseconds() + spacing);
    }
    std::cout << "unchanged " << from << ' ' << monotonicNanoseconds() << std::endl;
}

}  // namespace

int main() {
    startPlatform();
    openWindow(pictureWidth, pictureHeight, 0);
    waitForKeyOrDeadline(monotonicNanoseconds() - 1);
    std::cout << "open" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    publishChangedPictures();
    waitWithoutChanges();
    return 0;
}
