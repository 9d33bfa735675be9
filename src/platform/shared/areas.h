#pragma once
// The picture's changed areas as a backend hands them to the screen: each costs a call
// and a copy of its own, so that past a few the one area that holds them all costs less.

#include <cstddef>
#include <vector>

#include "picture/picture.h"

namespace areas {

// The areas as they are when there are at most `most`, else the one that holds them all.
std::vector<picture::Area> atMost(std::vector<picture::Area> areas, std::size_t most);

}  // namespace areas
