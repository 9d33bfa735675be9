#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/charset.h"
#include "platform/posix/terminal_decoder.h"
#include "platform/posix/threads.h"

namespace terminal {
namespace {

// Read by the signal handlers: plain data, written before any handler is installed.
termios savedSettings{};
termios rawSettings{};
std::atomic<bool> settingsChanged{false};
// Cleared before the normal end puts the settings back, so that a late SIGCONT cannot
// bring raw mode back after it.
std::atomic<bool> rawWanted{false};
std::array<struct sigaction, NSIG> previousActions{};

// Every signal whose default action ends the process (SIGKILL cannot be caught); the
// real-time signals, which end it too, are added from SIGRTMIN to SIGRTMAX.
constexpr std::array<int, 22> fatalSignals{SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                           SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                           SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                           SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
// Every signal whose default action stops the process (SIGSTOP cannot be caught).
constexpr std::array<int, 3> stopSignals{SIGTSTP, SIGTTIN, SIGTTOU};

// Escape sequences arrive in one burst; an Esc with nothing after it for this long was
// the Esc key.
constexpr int loneEscapeMilliseconds = 30;

// Far more than the handlers need, and more than the system's least (SIGSTKSZ).
constexpr std::size_t signalStackBytes = 64 * 1024;

// A thread's own stack for the signal handlers; given up before the thread ends, and
// before its memory is freed.
class SignalStack {
  public:
    SignalStack() : bytes_(new std::byte[signalStackBytes]) {
        stack_t stack{};
        stack.ss_sp = bytes_.get();
        stack.ss_size = signalStackBytes;
        sigaltstack(&stack, nullptr);
    }
    ~SignalStack() {
        stack_t none{};
        none.ss_flags = SS_DISABLE;
        sigaltstack(&none, nullptr);
    }
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

  private:
    std::unique_ptr<std::byte[]> bytes_;
};

// Not destroyed at exit: stop() joins it before the process ends normally, and every
// other way out ends the process with the thread still running.
std::thread* reader = nullptr;
// The reader thread's own: the typed bytes in UTF-8, from the console's legacy set.
charset::Converter* typedText = nullptr;
int stopReadEnd = -1;
int stopWriteEnd = -1;

// The settings of a terminal belong to the job in its foreground; from the background,
// setting them would stop the process (SIGTTOU). A terminal that is not the
// controlling one has no foreground job, and is always ours to set.
bool inForeground() {
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground == -1 || foreground == getpgrp();
}

void setSettings(const termios& settings) {
    if (inForeground()) {
        tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    }
}

void restoreAndReraise(int signal) {
    restore();
    sigaction(signal, &previousActions[signal], nullptr);
    raise(signal);
}

// The shell takes the terminal back while the game is stopped, so it gets it as it was.
void restoreAndStop(int signal) {
    int savedErrno = errno;
    restore();
    struct sigaction ours {};
    sigaction(signal, &previousActions[signal], &ours);
    sigset_t justThis;
    sigemptyset(&justThis);
    sigaddset(&justThis, signal);
    sigprocmask(SIG_UNBLOCK, &justThis, nullptr);
    // The process stops here and goes on from here when it is continued, or goes on at
    // once when its process group is orphaned (no job control to continue it).
    raise(signal);
    sigaction(signal, &ours, nullptr);
    if (rawWanted) {
        setSettings(rawSettings);
    }
    errno = savedErrno;
}

// Continued after a stop: the shell has put its own settings on the terminal meanwhile.
void backToRawMode(int) {
    int savedErrno = errno;
    if (rawWanted) {
        setSettings(rawSettings);
    }
    errno = savedErrno;
}

void catchSignal(int signal, void (*handler)(int)) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) {
        return;
    }
    previousActions[signal] = previous;
    struct sigaction action {};
    action.sa_handler = handler;
    // On the thread's own signal stack, where it has one: a stack that overflowed has no
    // room left for the handler.
    action.sa_flags = SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void catchWaysOut() {
    for (int signal : fatalSignals) {
        catchSignal(signal, restoreAndReraise);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        catchSignal(signal, restoreAndReraise);
    }
    for (int signal : stopSignals) {
        catchSignal(signal, restoreAndStop);
    }
    catchSignal(SIGCONT, backToRawMode);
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

void pushKeys(KeyQueue& queue, std::vector<keys::KeyCodes>& decoded, void (*keysPushed)()) {
    if (decoded.empty()) {
        return;
    }
    for (const keys::KeyCodes& key : decoded) {
        queue.push(key);
    }
    decoded.clear();
    keysPushed();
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
    // A byte of a legacy set's character may look like a key ("s" among them): only whole
    // characters reach the decoder.
    const std::string typed =
        typedText->convert(std::string_view(reinterpret_cast<const char*>(bytes.data()), count));
    for (char byte : typed) {
        decoder.feed(static_cast<unsigned char>(byte), decoded);
    }
    return true;
}

void readTerminal(KeyQueue& queue, int stopFd, void (*keysPushed)()) {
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
        pushKeys(queue, decoded, keysPushed);
    }
}

}  // namespace

void startReading(KeyQueue& keys, void (*keysPushed)()) {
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
    rawSettings = rawFrom(savedSettings);
    catchWaysOut();
    typedText = new charset::Converter(charset::utf8, charset::consoleSet());
    settingsChanged = true;
    rawWanted = true;
    setSettings(rawSettings);
    reader = new std::thread(threads::start("terminal reader thread", [&keys, keysPushed] {
        readTerminal(keys, stopReadEnd, keysPushed);
    }));
}

void stop() {
    if (reader == nullptr) {
        return;
    }
    rawWanted = false;
    restore();
    settingsChanged = false;
    const char stopByte = 0;
    [[maybe_unused]] ssize_t written = write(stopWriteEnd, &stopByte, 1);
    reader->join();
    delete reader;
    reader = nullptr;
    close(stopReadEnd);
    close(stopWriteEnd);
}

void restore() {
    if (settingsChanged) {
        setSettings(savedSettings);
    }
}

void useSignalStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        thread_local SignalStack own;
    }
}

}  // namespace terminal
