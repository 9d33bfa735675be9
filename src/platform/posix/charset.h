#pragma once
// The console's own character set. The program's texts are UTF-8; a terminal whose locale
// uses one of the Chinese legacy sets (GB18030, GBK, GB2312) is written and read in that
// set, and every other one in UTF-8 as it is (the C and POSIX locales among them).

#include <iconv.h>

#include <string>
#include <string_view>

namespace charset {

inline constexpr std::string_view utf8 = "UTF-8";

// The set a console is written and read in, by its locale's codeset (as nl_langinfo
// names it): the legacy set itself, else UTF-8.
std::string consoleSetOf(std::string_view codeset);

// The console's set by the locale that the environment chooses for characters (LC_ALL,
// LC_CTYPE, LANG, found through LOCPATH too). Asked once, before any other thread starts
// (by programArguments and startPlatform), since it sets the locale for a moment: the
// program's own locale stays C, so that nothing else in the process changes with it.
const std::string& consoleSet();

// Text from one set into another, piece by piece: a character cut at the end of a piece
// waits for the rest, a byte that starts no character of the source set and a character
// the target set lacks each become one replacement character (U+FFFD in UTF-8, "?" in
// the legacy sets). Not for sharing between threads.
class Converter {
  public:
    Converter(std::string_view to, std::string_view from);
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // False when the two sets are one, or when the system has no conversion between
    // them: the text then passes unchanged.
    bool converts() const;
    std::string convert(std::string_view piece);
    // The text has ended: a character still cut becomes a replacement.
    std::string finish();

  private:
    iconv_t descriptor_;
    bool fromUtf8_;
    std::string replacement_;
    std::string held_;
};

}  // namespace charset
