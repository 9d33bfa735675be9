#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "seam/system.h"

namespace {

constexpr char version[] = "blockfall " BLOCKFALL_VERSION "\n";

constexpr char usage[] =
    "Usage: blockfall [--help | --version]\n"
    "\n"
    "A falling-block puzzle game. It asks on the console for the height and the width of\n"
    "the board (10 to 300 cells each), then plays in a window of its own.\n"
    "\n"
    "Keys, in the window or on the console:\n"
    "  Up           turn the piece a quarter turn clockwise\n"
    "  Left, Right  shift the piece one column\n"
    "  Down         hurry the fall\n"
    "  s            drop the piece straight down\n"
    "  Esc          quit, once the game is over\n"
    "\n"
    "Options:\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "More in the manual page (man 6 blockfall) and in the README.\n";

// What command-line programs answer when their arguments make no sense.
constexpr int misuseStatus = 2;

int answer(const char* text) {
    std::ostream& output = consoleOutput();
    output << text << std::flush;
    if (output.good()) {
        return 0;
    }
    consoleErrors() << "blockfall: the answer could not be written to the standard output\n"
                    << std::flush;
    return 1;
}

}  // namespace

// As command-line programs read their options: the first argument decides, and nothing
// after it is looked at.
std::optional<int> answerCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    const std::string& first = arguments.front();
    if (first == "--help") {
        return answer(usage);
    }
    if (first == "--version") {
        return answer(version);
    }
    consoleErrors() << "blockfall: unknown argument '" << first
                    << "'\nTry 'blockfall --help' for the options.\n"
                    << std::flush;
    return misuseStatus;
}
