#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <system_error>
#include <thread>

#include "platform/linux/console.h"
#include "platform/linux/terminal.h"
#include "platform/linux/window.h"
#include "seam/system.h"

namespace {

// A descriptor of 0, 1 or 2 that was closed when the program started would go to the
// next file opened, the display's connection among them: the texts would be written
// into it, or the answers read from it. Each is given /dev/null instead.
void openNullOnClosedStandardStreams() {
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // open() takes the lowest free descriptor, this very one: those below it are open.
        if (open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY) != stream) {
            std::fprintf(stderr,
                         "blockfall: descriptor %d is closed and /dev/null cannot be opened\n",
                         stream);
            _exit(1);
        }
    }
}

// Standard input through read(2): a failed read throws, where stdio, under std::cin,
// would report it as the end of the input.
class StandardInputBuffer : public std::streambuf {
  protected:
    int_type underflow() override {
        for (;;) {
            ssize_t count = read(STDIN_FILENO, bytes_.data(), bytes_.size());
            if (count >= 0) {
                setg(bytes_.data(), bytes_.data(), bytes_.data() + count);
                return count == 0 ? traits_type::eof() : traits_type::to_int_type(bytes_[0]);
            }
            if (errno == EIO && fromTerminal_) {
                // What a terminal that went away (its window closed) reads as: the end
                // of its input.
                return traits_type::eof();
            }
            if (errno == EAGAIN) {
                // Standard input left non-blocking by whoever shares it.
                pollfd readable{STDIN_FILENO, POLLIN, 0};
                poll(&readable, 1, -1);
            } else if (errno != EINTR) {
                throw std::system_error(errno, std::generic_category());
            }
        }
    }

  private:
    // Asked when the input is first wanted, before its first read.
    const bool fromTerminal_ = isatty(STDIN_FILENO) == 1;
    std::array<char, 4096> bytes_{};
};

}  // namespace

void startPlatform() {
    openNullOnClosedStandardStreams();
    terminal::useSignalStack();
    window::start();
}

KeyQueue& consoleKeys() {
    // Never destroyed: the window and terminal threads push into it until the very end.
    static KeyQueue& keys = *new KeyQueue;
    return keys;
}

bool keyWaiting() {
    return consoleKeys().keyWaiting();
}

int readKey() {
    if (!consoleKeys().keyWaiting()) {
        window::publish();
    }
    return consoleKeys().read();
}

// The frame is complete whenever the game waits, also when a waiting key ends the
// wait at once: under a stream of keys every frame is still handed to the window.
void waitForKeyOrDeadline(std::int64_t deadlineNanoseconds) {
    window::publish();
    consoleKeys().waitUntil(deadlineNanoseconds);
}

std::int64_t monotonicNanoseconds() {
    return monotonicClockNanoseconds();
}

std::int64_t calendarSeconds() {
    return static_cast<std::int64_t>(time(nullptr));
}

void sleepMilliseconds(int milliseconds) {
    window::publish();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::istream& consoleInput() {
    // Never destroyed, like std::cin: a thread that ends the process may find the game
    // thread still reading.
    static std::istream& input = []() -> std::istream& {
        auto& stream = *new std::istream(new StandardInputBuffer);
        stream.tie(&std::cout);
        return stream;
    }();
    return input;
}
std::ostream& consoleOutput() {
    return std::cout;
}
std::ostream& consoleErrors() {
    return std::cerr;
}
