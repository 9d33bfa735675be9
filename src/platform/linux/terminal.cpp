#include "platform/linux/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>
#include <vector>

#include "platform/linux/keys.h"

namespace terminal {
namespace {

// Read by the signal handlers: plain data, written before any handler is installed.
termios savedSettings{};
std::atomic<bool> settingsChanged{false};
std::array<struct sigaction, NSIG> previousActions{};

// Each ends the process; each must leave the terminal as it was found.
constexpr std::array<int, 8> waysOut{SIGINT, SIGTERM, SIGHUP, SIGSEGV,
                                     SIGBUS, SIGFPE,  SIGILL, SIGABRT};

// Escape sequences arrive in one burst; an Esc with nothing after it for this long was
// the Esc key.
constexpr int loneEscapeMilliseconds = 30;

// Not destroyed at exit: stop() joins it before the process ends normally, and every
// other way out ends the process with the thread still running.
std::thread* reader = nullptr;
int stopReadEnd = -1;
int stopWriteEnd = -1;

void restoreAndReraise(int signal) {
    restore();
    sigaction(signal, &previousActions[signal], nullptr);
    raise(signal);
}

void catchWaysOut() {
    for (int signal : waysOut) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        previousActions[signal] = previous;
        struct sigaction action {};
        action.sa_handler = restoreAndReraise;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

termios rawFrom(const termios& settings) {
    termios raw = settings;
    // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+V become keys of the game, and Enter stays a
    // carriage return, as the console gives them. Output is left alone, so "\n" still
    // returns the carriage.
    raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

void pushKeys(KeyQueue& queue, std::vector<keys::KeyCodes>& decoded) {
    for (const keys::KeyCodes& key : decoded) {
        queue.push(key);
    }
    decoded.clear();
}

// False once the terminal has nothing more to give (hang-up, end of input).
bool readBytes(keys::TerminalDecoder& decoder, std::vector<keys::KeyCodes>& decoded) {
    std::array<unsigned char, 256> bytes{};
    ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        return true;
    }
    if (count <= 0) {
        decoder.flush(decoded);
        return false;
    }
    for (ssize_t index = 0; index < count; ++index) {
        decoder.feed(bytes[index], decoded);
    }
    return true;
}

void readTerminal(KeyQueue& queue, int stopFd) {
    keys::TerminalDecoder decoder;
    std::vector<keys::KeyCodes> decoded;
    bool open = true;
    while (open) {
        std::array<pollfd, 2> sources{{{STDIN_FILENO, POLLIN, 0}, {stopFd, POLLIN, 0}}};
        int timeout = decoder.holdsBytes() ? loneEscapeMilliseconds : -1;
        int ready = poll(sources.data(), sources.size(), timeout);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0 || sources[1].revents != 0) {
            return;
        }
        if (ready == 0) {
            decoder.flush(decoded);
        } else {
            open = readBytes(decoder, decoded);
        }
        pushKeys(queue, decoded);
    }
}

}  // namespace

void startReading(KeyQueue& keys) {
    if (reader != nullptr || !isatty(STDIN_FILENO) ||
        tcgetattr(STDIN_FILENO, &savedSettings) != 0) {
        return;
    }
    std::array<int, 2> stopPipe{};
    if (pipe2(stopPipe.data(), O_CLOEXEC) != 0) {
        return;
    }
    stopReadEnd = stopPipe[0];
    stopWriteEnd = stopPipe[1];
    catchWaysOut();
    settingsChanged = true;
    termios raw = rawFrom(savedSettings);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    reader = new std::thread(readTerminal, std::ref(keys), stopReadEnd);
}

void stop() {
    if (reader == nullptr) {
        return;
    }
    const char stopByte = 0;
    [[maybe_unused]] ssize_t written = write(stopWriteEnd, &stopByte, 1);
    reader->join();
    delete reader;
    reader = nullptr;
    close(stopReadEnd);
    close(stopWriteEnd);
    restore();
    settingsChanged = false;
}

void restore() {
    if (settingsChanged) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    }
}

}  // namespace terminal
