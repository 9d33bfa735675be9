/*
 * Checks which character set the console is taken to use and how text is converted between that
 * set and UTF-8. charset::Converter takes the target set first and the source set second, and
 * works on a stream: convert returns what is complete and holds back a cut character, so finish
 * has to follow the last convert to get the rest. One table of pairs runs in both directions,
 * another only into the legacy set, and the single tests cover cut, invalid and unconverted input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "named_cases.h"
#include "platform/posix/charset.h"

namespace {

using namedCases::PrintTo;

struct SetCase {
    const char* name;
    const char* codeset;
    const char* set;
};

// Only the GB sets are kept. Other legacy sets such as BIG5, and the ASCII name of the C locale,
// fall back to UTF-8.
const SetCase setCases[] = {
    {"Gb18030", "GB18030", "GB18030"},      {"Gbk", "GBK", "GBK"},
    {"Gb2312", "GB2312", "GB2312"},         {"Utf8", "UTF-8", "UTF-8"},
    {"CLocale", "ANSI_X3.4-1968", "UTF-8"}, {"OtherLegacySet", "BIG5", "UTF-8"},
    {"Latin1", "ISO-8859-1", "UTF-8"},
};

class ConsoleSet : public testing::TestWithParam<SetCase> {};

TEST_P(ConsoleSet, IsTheLegacySetOrUtf8) {
    EXPECT_EQ(charset::consoleSetOf(GetParam().codeset), GetParam().set);
}

INSTANTIATE_TEST_SUITE_P(Codesets, ConsoleSet, testing::ValuesIn(setCases), namedCases::byName);

// One text in UTF-8 and in a legacy set.
struct ConversionCase {
    const char* name;
    const char* set;
    std::string utf8;
    std::string legacy;
};

const std::string heightPrompt = "\n请输入游戏高度（大于9）：";
// The literal is broken before the 9 because a hex escape takes in every hex digit after it: \xda9
// would be read as one escape.
const std::string heightPromptInGb =
    "\n\xc7\xeb\xca\xe4\xc8\xeb\xd3\xce\xcf\xb7\xb8\xdf\xb6\xc8\xa3\xa8\xb4\xf3\xd3\xda"
    "9\xa3\xa9\xa3\xba";
// U+FFFD in UTF-8, which stands in for input bytes that form no character.
const std::string replacement = "\xEF\xBF\xBD";

// Both ways.
const ConversionCase sameBothWays[] = {
    {"PromptInGb18030", "GB18030", heightPrompt, heightPromptInGb},
    {"PromptInGbk", "GBK", heightPrompt, heightPromptInGb},
    {"PromptInGb2312", "GB2312", heightPrompt, heightPromptInGb},
    {"AsciiAsItIs", "GB18030", "20\n\t(s)", "20\n\t(s)"},
    {"EuroInGb18030", "GB18030", "€", "\xa2\xe3"},
    {"EuroInGbk", "GBK", "€", "\x80"},
    {"FourByteCharacterInGb18030", "GB18030", "😀", "\x94\x39\xfc\x36"},
    {"GbkCharacterWithAnSByte", "GBK", "皊", "\xb0s"},
};

// Into the legacy set only: what it cannot hold.
const ConversionCase intoTheSetOnly[] = {
    {"MissingFromGbkBecomesAQuestionMark", "GBK", "a😀b", "a?b"},
    {"MissingFromGb2312BecomesAQuestionMark", "GB2312", "€中", "?\xd6\xd0"},
    // U+10FFFD, of the last plane: its UTF-8 starts with the highest lead byte, 0xF4.
    {"LastPlaneMissingFromGbkBecomesOneQuestionMark", "GBK",
     "a\xf4\x8f\xbf\xbd"
     "b",
     "a?b"},
    {"BrokenUtf8BecomesAQuestionMark", "GB18030",
     "a\xff\xe4"
     "b",
     "a??b"},
};

class IntoTheSet : public testing::TestWithParam<ConversionCase> {};

TEST_P(IntoTheSet, Whole) {
    const ConversionCase& c = GetParam();
    charset::Converter toConsole(c.set, charset::utf8);
    // Without a real conversion the text would pass unchanged, and the comparison below would fail
    // without showing why.
    ASSERT_TRUE(toConsole.converts());
    EXPECT_EQ(toConsole.convert(c.utf8) + toConsole.finish(), c.legacy);
}

// Every multi-byte character arrives cut here. For the euro sign the first two bytes must give
// nothing and the third the whole legacy character, so that the sum equals the conversion in one
// piece.
TEST_P(IntoTheSet, OneByteAtATime) {
    const ConversionCase& c = GetParam();
    charset::Converter toConsole(c.set, charset::utf8);
    std::string converted;
    for (char byte : c.utf8) {
        converted += toConsole.convert(std::string(1, byte));
    }
    EXPECT_EQ(converted + toConsole.finish(), c.legacy);
}

INSTANTIATE_TEST_SUITE_P(BothWays, IntoTheSet, testing::ValuesIn(sameBothWays), namedCases::byName);
// These rows have no way back: a question mark no longer tells which character it replaced.
INSTANTIATE_TEST_SUITE_P(OneWay, IntoTheSet, testing::ValuesIn(intoTheSetOnly), namedCases::byName);

class BackIntoUtf8 : public testing::TestWithParam<ConversionCase> {};

TEST_P(BackIntoUtf8, Whole) {
    const ConversionCase& c = GetParam();
    charset::Converter fromConsole(charset::utf8, c.set);
    EXPECT_EQ(fromConsole.convert(c.legacy) + fromConsole.finish(), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(BothWays, BackIntoUtf8, testing::ValuesIn(sameBothWays),
                         namedCases::byName);

TEST(Converter, ACutCharacterWaitsForTheRest) {
    charset::Converter fromConsole(charset::utf8, "GB18030");
    // D6 is the first half of 中 and is held; D0 in the next call completes it.
    EXPECT_EQ(fromConsole.convert("1\xd6"), "1");
    EXPECT_EQ(fromConsole.convert("\xd0"
                                  "2"),
              "中2");
}

TEST(Converter, ACharacterCutByTheEndBecomesAReplacement) {
    charset::Converter fromConsole(charset::utf8, "GB18030");
    // 81 30 begins a four-byte GB18030 character. finish turns both held bytes into a single
    // replacement and forgets them, so a second finish gives nothing.
    EXPECT_EQ(fromConsole.convert("2\x81\x30"), "2");
    EXPECT_EQ(fromConsole.finish(), replacement);
    EXPECT_EQ(fromConsole.finish(), "");
}

TEST(Converter, BytesOfNoCharacterBecomeReplacements) {
    charset::Converter fromConsole(charset::utf8, "GBK");
    // FF starts no GBK character, so it alone is replaced and the 2 after it survives.
    EXPECT_EQ(fromConsole.convert("1\xff"
                                  "2"),
              "1" + replacement + "2");
}

TEST(Converter, Utf8IntoUtf8PassesUnchanged) {
    charset::Converter same(charset::utf8, charset::utf8);
    EXPECT_FALSE(same.converts());
    // The stray FF shows that equal sets skip checking as well as conversion.
    EXPECT_EQ(same.convert("\xff中"), "\xff中");
}

TEST(Converter, ASetTheSystemLacksPassesUnchanged) {
    charset::Converter unknown("NO-SUCH-SET", charset::utf8);
    // converts is how a caller can tell that the set was not available; convert itself gives no
    // sign of it.
    EXPECT_FALSE(unknown.converts());
    EXPECT_EQ(unknown.convert("中"), "中");
}

}  // namespace
