/*
 * Matches the first argument against the platform's help arguments and --version, writes the reply
 * and yields an exit status: 0 once it is written, 1 if the output stream fails, 2 for an unknown
 * argument. The help text is put together on request from a fixed description and the same
 * helpArguments() list that the match uses, so the two agree.
 */
#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "seam/program_name.h"
#include "seam/system.h"

namespace {

constexpr char version[] = BLOCKFALL_PROGRAM_NAME " " BLOCKFALL_VERSION "\n";

// Where the options' and the keys' descriptions start.
constexpr std::size_t descriptionColumn = 15;

// The key lines are padded by hand to descriptionColumn, so a change to that constant must be
// repeated here.
constexpr char description[] =
    "\n"
    "A falling-block puzzle game. It asks on the console for the height and the\n"
    "width of the board (10 to 300 cells each), then plays in a window of its own.\n"
    "\n"
    "Keys, in the window or on the console:\n"
    "  Up           turn the piece a quarter turn clockwise\n"
    "  Left, Right  shift the piece one column\n"
    "  Down         hurry the fall\n"
    "  s            drop the piece straight down\n"
    "  Esc          quit, once the game is over\n"
    "\n"
    "Options:\n";

std::string joined(const std::vector<std::string>& words, const char* between) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : between) + word;
    }
    return text;
}

std::string option(const std::string& names, const char* meaning) {
    std::string line = "  " + names;
    // At least two spaces follow the names: "  --version" has 11 characters and is padded to 15,
    // while a line of 14 grows to 16 and its meaning starts one column late.
    line.resize(std::max(line.size() + 2, descriptionColumn), ' ');
    return line + meaning + "\n";
}

// The platform names its help arguments and where more is to be read.
std::string usage() {
    const std::vector<std::string> help = helpArguments();
    return "Usage: " BLOCKFALL_PROGRAM_NAME " [" + joined(help, " | ") + " | --version]\n" +
           description + option(joined(help, ", "), "show this help and exit") +
           option("--version", "show the version and exit") + "\n" + furtherReading() + "\n";
}

// What command-line programs answer when their arguments make no sense.
constexpr int misuseStatus = 2;

int answer(const std::string& text) {
    std::ostream& output = consoleOutput();
    output << text << std::flush;
    // Checked after the flush, because a buffered write may fail only then.
    if (output.good()) {
        return 0;
    }
    consoleErrors() << (BLOCKFALL_PROGRAM_NAME
                        ": the answer could not be written to the standard output\n")
                    << std::flush;
    return 1;
}

}  // namespace

// As command-line programs read their options: the first argument decides, and nothing
// after it is looked at.
std::optional<int> answerCommandLine(const std::vector<std::string>& arguments) {
    // Must come before front(), which is undefined on an empty vector.
    if (arguments.empty()) {
        return std::nullopt;
    }
    const std::string& first = arguments.front();
    const std::vector<std::string> help = helpArguments();
    if (std::find(help.begin(), help.end(), first) != help.end()) {
        return answer(usage());
    }
    if (first == "--version") {
        return answer(version);
    }
    // Goes to the error stream, so redirected output does not receive it.
    consoleErrors() << BLOCKFALL_PROGRAM_NAME ": unknown argument '" << first
                    << "'\nTry '" BLOCKFALL_PROGRAM_NAME " --help' for the options.\n"
                    << std::flush;
    return misuseStatus;
}
