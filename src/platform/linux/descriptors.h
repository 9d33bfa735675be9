#pragma once
// The process's limit on open files (ulimit -n) named as the cause of a failure that a
// library reports as something else: SDL, for one, tells a display it had no descriptor
// left to connect to as no display at all.

#include <optional>
#include <string>

namespace descriptors {

// When the process cannot open `needed` more files now: why, in the player's words, with
// the limit and how to raise it (`what` is what the files were for). Nothing when it can.
std::optional<std::string> tooFewFor(int needed, const std::string& what);

}  // namespace descriptors
