#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backend.h"
#include "platform/linux/console.h"
#include "platform/linux/window.h"
#include "platform/posix/charset.h"
#include "platform/posix/terminal.h"
#include "platform/shared/flushed_text.h"
#include "seam/program_name.h"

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
                         BLOCKFALL_PROGRAM_NAME
                         ": descriptor %d is closed and /dev/null cannot be opened\n",
                         stream);
            _exit(1);
        }
    }
}

// Standard input through read(2): a failed read throws, where stdio, under std::cin,
// would report it as the end of the input. A console in a legacy set is read in UTF-8.
class StandardInputBuffer : public std::streambuf {
  protected:
    // Called once all of text_ has been taken.
    int_type underflow() override {
        text_.clear();
        while (text_.empty() && !ended_) {
            readMore();
        }
        if (text_.empty()) {
            return traits_type::eof();
        }
        setg(text_.data(), text_.data(), text_.data() + text_.size());
        return traits_type::to_int_type(text_[0]);
    }

  private:
    void readMore() {
        for (;;) {
            ssize_t count = read(STDIN_FILENO, bytes_.data(), bytes_.size());
            if (count > 0) {
                takeRead(static_cast<std::size_t>(count));
                return;
            }
            // A terminal that went away (its window closed) reads as the end of its input.
            if (count == 0 || (errno == EIO && fromTerminal_)) {
                text_.assign(fromConsole_.finish());
                ended_ = true;
                return;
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

    // Into text_, which keeps its storage from read to read: however much is read, the
    // memory stays that of one read.
    void takeRead(std::size_t count) {
        const std::string_view read(bytes_.data(), count);
        if (fromConsole_.converts()) {
            text_.assign(fromConsole_.convert(read));
        } else {
            text_.assign(read);
        }
    }

    // Asked when the input is first wanted, before its first read.
    const bool fromTerminal_ = isatty(STDIN_FILENO) == 1;
    charset::Converter fromConsole_{charset::utf8, charset::consoleSet()};
    std::array<char, 4096> bytes_{};
    std::string text_;
    bool ended_ = false;
};

// The program's UTF-8 texts in the console's legacy set, converted as they are flushed
// (the game flushes each text) and handed to the standard stream's own buffer.
class LegacySetOutputBuffer : public FlushedTextBuffer {
  public:
    explicit LegacySetOutputBuffer(std::streambuf& standard)
        : standard_(standard), toConsole_(charset::consoleSet(), charset::utf8) {}

  protected:
    bool deliver(const std::string& text) override {
        const std::string bytes = toConsole_.convert(text);
        const auto size = static_cast<std::streamsize>(bytes.size());
        return standard_.sputn(bytes.data(), size) == size && standard_.pubsync() == 0;
    }

  private:
    std::streambuf& standard_;
    charset::Converter toConsole_;
};

// Never destroyed, like std::cout: a text may still be written while the process ends.
std::ostream& inConsoleSet(std::ostream& standard) {
    if (charset::consoleSet() == charset::utf8) {
        return standard;
    }
    return *new std::ostream(new LegacySetOutputBuffer(*standard.rdbuf()));
}

}  // namespace

namespace backend {

std::vector<std::string> programArguments(int argc, char** argv) {
    const std::string& set = charset::consoleSet();
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index) {
        charset::Converter fromConsole(charset::utf8, set);
        arguments.push_back(fromConsole.convert(argv[index]) + fromConsole.finish());
    }
    return arguments;
}

std::vector<std::string> helpArguments() {
    return {"--help"};
}

std::string furtherReading() {
    return "More in the manual page (man 6 blockfall) and in the README.";
}

void start() {
    openNullOnClosedStandardStreams();
    // Before any other thread starts: asking it sets the locale for a moment.
    charset::consoleSet();
    terminal::useSignalStack();
    window::start();
}

bool keyWaiting() {
    return consoleKeys().keyWaiting();
}

int readKey() {
    while (!consoleKeys().keyWaiting()) {
        window::serveUntil(window::forever, true);
    }
    window::keyTaken();
    return consoleKeys().read();
}

void waitForKey(std::int64_t deadlineNanoseconds) {
    window::serveUntil(deadlineNanoseconds, true);
}

std::int64_t monotonicNanoseconds() {
    return monotonicClockNanoseconds();
}

void sleepMilliseconds(int milliseconds) {
    constexpr std::int64_t millisecond = 1'000'000;
    window::serveUntil(monotonicClockNanoseconds() + milliseconds * millisecond, false);
}

std::istream& consoleInput() {
    // Never destroyed, like std::cin: a thread that ends the process may find the game
    // thread still reading.
    static std::istream& input = []() -> std::istream& {
        auto& stream = *new std::istream(new StandardInputBuffer);
        stream.tie(&consoleOutput());
        return stream;
    }();
    return input;
}
std::ostream& consoleOutput() {
    static std::ostream& output = inConsoleSet(std::cout);
    return output;
}
std::ostream& consoleErrors() {
    static std::ostream& errors = inConsoleSet(std::cerr);
    return errors;
}

}  // namespace backend

KeyQueue& consoleKeys() {
    // Never destroyed: the terminal's reader pushes into it until the very end.
    static KeyQueue& keys = *new KeyQueue;
    return keys;
}
