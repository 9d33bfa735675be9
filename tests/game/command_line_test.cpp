/*
 * Checks how answerCommandLine turns arguments into an exit status, or into no status when the
 * game is to start, and what it writes to the two console streams. A table of cases drives one
 * parameterized test that compares the status and the start of each stream; the separate tests
 * look at exact wording, the layout of the help and a failing output. The test platform captures
 * the streams and holds the help conventions as shared state, so a reset comes before the first
 * call in each test, and conventions are set between the two.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "named_cases.h"
#include "seam/system.h"
#include "test_platform.h"

namespace {

using namedCases::PrintTo;

// What the answers start with; the whole texts are read back by the end-to-end tests.
constexpr char version[] = "blockfall " BLOCKFALL_VERSION "\n";
constexpr char usageStart[] = "Usage: blockfall [--help | --version]\n";
// Stops after the opening quote, so each case adds its argument and the closing quote.
constexpr char unknownStart[] = "blockfall: unknown argument '";

// An empty outputStart or errorsStart demands a silent stream; it does not mean that the stream
// goes unchecked. A status of std::nullopt means the game should start, which differs from 0, an
// answer given successfully.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<int> status;
    std::string outputStart;
    std::string errorsStart;
};

// The cases with two arguments pin down that the first one decides: "x" before "--version" gives 2
// and no version.
const CommandLineCase commandLineCases[] = {
    {"NoArgumentsStartTheGame", {}, std::nullopt, "", ""},
    {"Version", {"--version"}, 0, version, ""},
    {"Help", {"--help"}, 0, usageStart, ""},
    {"FirstOfTwoAnswers", {"--version", "--help"}, 0, version, ""},
    {"NothingAfterTheAnswerIsRead", {"--help", "--bogus"}, 0, usageStart, ""},
    {"UnknownOption", {"--bogus"}, 2, "", std::string(unknownStart) + "--bogus'\n"},
    {"ShortOptionsAreUnknown", {"-h"}, 2, "", std::string(unknownStart) + "-h'\n"},
    {"AnotherPlatformsHelpFlagIsUnknown", {"/?"}, 2, "", std::string(unknownStart) + "/?'\n"},
    {"ABoardSizeIsUnknown", {"20"}, 2, "", std::string(unknownStart) + "20'\n"},
    {"AnEmptyArgumentIsUnknown", {""}, 2, "", std::string(unknownStart) + "'\n"},
    {"UnknownBeforeAnAnswer", {"x", "--version"}, 2, "", std::string(unknownStart) + "x'\n"},
    {"OptionsAreWholeWords", {"--versions"}, 2, "", std::string(unknownStart) + "--versions'\n"},
    {"ChineseIsEchoed", {"高度"}, 2, "", std::string(unknownStart) + "高度'\n"},
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {
  protected:
    // Without this, text captured in one case would still be there when the next one reads the
    // streams.
    void SetUp() override { testPlatform::reset(); }
};

TEST_P(CommandLine, AnswersOrStartsTheGame) {
    const CommandLineCase& c = GetParam();
    EXPECT_EQ(answerCommandLine(c.arguments), c.status);
    const std::string output = testPlatform::consoleOutputText();
    const std::string errors = testPlatform::consoleErrorText();
    EXPECT_EQ(output.substr(0, c.outputStart.size()), c.outputStart);
    // Every text starts with an empty string, so the comparison above cannot notice unwanted
    // output when none is expected; this one does.
    EXPECT_EQ(output.empty(), c.outputStart.empty());
    EXPECT_EQ(errors.substr(0, c.errorsStart.size()), c.errorsStart);
    EXPECT_EQ(errors.empty(), c.errorsStart.empty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(commandLineCases),
                         namedCases::byName);

// Compares the complete error text, including the second line that the table's cases leave out.
TEST(CommandLineTexts, UnknownArgumentNamesTheHelp) {
    testPlatform::reset();
    answerCommandLine({"--bogus"});
    EXPECT_EQ(testPlatform::consoleErrorText(),
              "blockfall: unknown argument '--bogus'\nTry 'blockfall --help' for the options.\n");
}

TEST(CommandLineTexts, HelpNamesTheKeysAndEndsWithWhereThePlatformHasMore) {
    testPlatform::reset();
    testPlatform::setHelpConventions({"--help"}, "More in the manual page (man 6 blockfall).");
    answerCommandLine({"--help"});
    const std::string usage = testPlatform::consoleOutputText();
    // The spaces are part of the search: a bare "s" would be found inside almost any word, while "
    // s " needs the key standing by itself.
    for (const char* part : {"Up ", "Left, Right", "Down ", "  s ", "Esc ", "--version"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    const std::string lastLine = "\nMore in the manual page (man 6 blockfall).\n";
    // A shorter text would make the subtraction below wrap around and substr throw.
    ASSERT_GE(usage.size(), lastLine.size());
    // The newline at the front of lastLine makes the sentence a line of its own, and comparing the
    // tail shows that nothing follows it.
    EXPECT_EQ(usage.substr(usage.size() - lastLine.size()), lastLine);
}

// As Windows' programs answer "/?": the same help, which names it.
TEST(CommandLineTexts, APlatformsOwnHelpFlagIsAnsweredWithTheHelp) {
    testPlatform::reset();
    testPlatform::setHelpConventions({"--help", "/?"}, "More in the README.");
    EXPECT_EQ(answerCommandLine({"/?"}), 0);
    const std::string usage = testPlatform::consoleOutputText();
    // Keeps the first line with its newline. Without a newline, npos + 1 wraps to 0 and the empty
    // result fails the comparison.
    EXPECT_EQ(usage.substr(0, usage.find('\n') + 1),
              "Usage: blockfall [--help | /? | --version]\n");
    // The padding is checked too: three spaces after "--help, /?" and four after "--version" start
    // both descriptions in the same column.
    EXPECT_NE(usage.find("\n  --help, /?   show this help and exit\n"), std::string::npos) << usage;
    EXPECT_NE(usage.find("\n  --version    show the version and exit\n"), std::string::npos)
        << usage;
    EXPECT_EQ(testPlatform::consoleErrorText(), "");
}

// An 80-column console wraps a line of 80: every line stops short of it.
TEST(CommandLineTexts, EveryHelpLineFitsAnEightyColumnConsole) {
    // Run with one and with two help flags, since the extra flag lengthens the lines that list
    // them.
    for (const std::vector<std::string>& help :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"--help", "/?"}}) {
        testPlatform::reset();
        testPlatform::setHelpConventions(
            help, "More in the manual page (man 6 blockfall) and in the README.");
        answerCommandLine({"--help"});
        std::istringstream usage(testPlatform::consoleOutputText());
        for (std::string line; std::getline(usage, line);) {
            // getline has removed the newline, so this counts the bytes of the visible text.
            EXPECT_LE(line.size(), 79u) << line;
        }
    }
}

TEST(CommandLineTexts, AnAnswerThatCannotBeWrittenEndsWithOne) {
    testPlatform::reset();
    // With badbit set, every insertion into the stream fails, as if the standard output could not
    // be written.
    consoleOutput().setstate(std::ios::badbit);
    EXPECT_EQ(answerCommandLine({"--version"}), 1);
    EXPECT_EQ(testPlatform::consoleErrorText(),
              "blockfall: the answer could not be written to the standard output\n");
    // Keeps the failed stream from being left behind for whatever uses the platform next.
    testPlatform::reset();
}

}  // namespace
