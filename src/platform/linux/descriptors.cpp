/*
 * Finds out by trial how many descriptors are left: opens /dev/null up to the needed number of
 * times, closes them all again, then words the failure.
 */
#include "platform/linux/descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace descriptors {

std::optional<std::string> tooFewFor(int needed, const std::string& what) {
    std::vector<int> opened;
    int error = 0;
    while (static_cast<int>(opened.size()) < needed && error == 0) {
        const int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            error = errno;
        } else {
            opened.push_back(descriptor);
        }
    }
    // Closed on success too, since the window needs these descriptors next.
    for (int descriptor : opened) {
        close(descriptor);
    }
    rlimit limit{};
    // With 8 needed and 5 left, the sixth open fails with EMFILE. Other errors, such as the
    // system-wide ENFILE, give nothing: a higher ulimit would not cure them.
    if (error != EMFILE || getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return std::nullopt;
    }
    const std::string most = std::to_string(limit.rlim_cur);
    return std::string(std::strerror(EMFILE)) + ": it may have only " + most +
           " files open at once (ulimit -n " + most + "), too few for " + what +
           ". Start it again with a higher limit, such as ulimit -n 1024.";
}

}  // namespace descriptors
