#pragma once
// What the program does when the X server breaks its connection or refuses one of
// its requests.

#include <string>

namespace x11_errors {

// From now on either ends the process at once with status 1: the terminal put back as
// it was found, then one line on standard error that starts with programName.
void endProcessAtDisplayFailure(std::string programName);

}  // namespace x11_errors
