#pragma once
// fonts::hasGlyphs of the build's desktop backend, for the tests that skip what no
// installed font can show. Only the desktops run the suites.

#ifdef _WIN32
#include "platform/windows/fonts.h"
#else
#include "platform/linux/fonts.h"
#endif
