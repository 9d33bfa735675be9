#include "platform/linux/x11_errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <string_view>
#include <utility>

#include "platform/posix/terminal.h"

namespace x11_errors {
namespace {

// Set before the handlers are installed.
std::string program;
std::atomic_flag ending = ATOMIC_FLAG_INIT;

[[noreturn]] void endProcess(std::string_view message) {
    // The terminal's reader meets the broken connection too, when SDL wakes the game
    // through it: the first thread here ends the process, any other waits for that.
    if (ending.test_and_set()) {
        for (;;) {
            pause();
        }
    }
    terminal::restore();
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, message.data(), message.size());
    _exit(1);
}

// Xlib's own handlers end the process through exit(), on a thread while the other goes
// on using what exit() tears down: the process ends here instead, and says so once.
int endAtConnectionLoss(Display*) {
    endProcess("\n" + program + ": the connection to the display was lost.\n");
}

int endAtRefusedRequest(Display* display, XErrorEvent* error) {
    std::array<char, 256> description{};
    XGetErrorText(display, error->error_code, description.data(), description.size());
    endProcess("\n" + program + ": the display refused a request of the window (" +
               description.data() + ").\n");
}

}  // namespace

void endProcessAtDisplayFailure(std::string programName) {
    program = std::move(programName);
    XSetIOErrorHandler(endAtConnectionLoss);
    XSetErrorHandler(endAtRefusedRequest);
}

}  // namespace x11_errors
