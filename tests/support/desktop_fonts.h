#pragma once
// fonts::hasGlyphs of the build's backend, for the tests that skip what no installed font
// can show: the header its CMakeLists.txt names when it adds the game's suites
// (blockfall_add_game_suites in the top CMakeLists.txt).

#include BLOCKFALL_FONTS_HEADER
