#pragma once
// The picture's changed areas as a backend hands them to the screen: each costs a call
// and a copy of its own, so that past a few the one area that holds them all costs less.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace areas {

// The areas as they are when there are at most `most`, else the one that holds them all.
std::vector<picture::Area> atMost(std::vector<picture::Area> areas, std::size_t most);

// What a window's buffer of the picture's size and format (see picture::copyChangesTo)
// has taken of the picture, and where it changed since the screen last got it.
struct Pending {
    // A new buffer, or one that may hold anything: the next copy compares all of it.
    bool stale = true;
    // The picture's revision the buffer took last.
    std::uint64_t revision = 0;
    // At most the `most` that copyChanges was given.
    std::vector<picture::Area> changed;
};

// Publishing: when the picture changed since the buffer took it last, or the buffer is
// stale, brings the buffer up to date and adds where it changed to pending.changed, more
// than `most` areas becoming the one that holds them. True when it added any.
bool copyChanges(std::uint32_t* shown, std::ptrdiff_t rowPixels, Pending& pending,
                 std::size_t most);

}  // namespace areas
