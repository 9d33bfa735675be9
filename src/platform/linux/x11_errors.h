#pragma once
// What the window thread does when the X server breaks its connection or refuses one of
// its requests.

#include <string>

namespace x11_errors {

// From now on either ends the process at once with status 1: the terminal put back as
// it was found, then one line on standard error that starts with programName.
void endProcessAtDisplayFailure(std::string programName);
// Once the program ends of itself: SDL's teardown may still meet a window already gone
// (BadWindow), which changes nothing for a process on its way out, so such a refusal no
// longer turns the program's own status into 1. A broken connection still ends it.
void ignoreRefusedRequests();

}  // namespace x11_errors
