#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <limits>
#include <thread>

#include "platform/posix/terminal.h"
#include "platform/posix/threads.h"
#include "platform/shared/key_queue.h"

namespace {

// Deeper until the stack runs out, a kilobyte a call.
int deeper(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return depth < std::numeric_limits<int>::max() ? deeper(depth + 1) + frame[0] : 0;
}

// In the death test's child: the terminal in raw mode as the game puts it, then a thread of
// the program whose stack overflows.
void overflowAThreadWhileRaw(int terminal) {
    const rlimit noCoreFile{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);
    dup2(terminal, STDIN_FILENO);
    static KeyQueue keys;
    terminal::startReading(keys, [] {});
    threads::start("overflowing thread", [] { deeper(0); }).join();
}

TEST(CrashOnAThread, AStackOverflowStillPutsTheTerminalBack) {
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    termios before{};
    tcgetattr(terminal, &before);
    EXPECT_EXIT(overflowAThreadWhileRaw(terminal), testing::KilledBySignal(SIGSEGV), "");
    termios after{};
    tcgetattr(terminal, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    close(master);
    close(terminal);
}

}  // namespace
