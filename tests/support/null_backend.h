#pragma once
// The null backend: every function of platform/backend.h with nothing behind it. There is
// no window (what the game draws stays in the picture), the keys are the ones a test
// gives, the clock moves only while the game waits or sleeps, and the console streams are
// in memory. A new backend starts as a copy of null_backend.cpp. The seam's tests read
// here what the seam asked of its backend.

#include <cstdint>
#include <string>
#include <vector>

namespace nullBackend {

// Back to a fresh process: clock 0, no keys, nothing asked, empty console streams.
void reset();
// A key code that becomes waiting once the clock reaches atNanoseconds.
void scriptKey(std::int64_t atNanoseconds, int code);
// The calls that show or block, in the order the seam made them: "publish", "readKey",
// "waitForKey", "sleepMilliseconds", and "openWindow WxH" with the picture's size then.
const std::vector<std::string>& calls();

}  // namespace nullBackend
