/*
 * Wraps the body in a lambda that readies the new thread's signal stack before running it, and
 * turns a refused thread into a program exit.
 */
#include "platform/posix/threads.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/posix/terminal.h"

namespace threads {

std::thread start(const char* name, std::function<void()> body) {
    try {
        return std::thread([body = std::move(body)] {
            terminal::useSignalStack();
            body();
        });
    } catch (const std::system_error& failure) {
        // Comes before the message, so that the text is printed on a restored terminal.
        terminal::restore();
        std::fprintf(stderr,
                     "%s could not start its %s (%s): the system is short of memory or of "
                     "threads.\n",
                     program_invocation_short_name, name, failure.code().message().c_str());
        std::exit(1);
    }
}

}  // namespace threads
