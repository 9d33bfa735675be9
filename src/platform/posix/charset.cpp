/*
 * Picks the character set for console text and converts text between that set and UTF-8 through
 * iconv. The locale's codeset is looked up once and cached, and a codeset outside the legacy list
 * counts as UTF-8. A converter appends each piece to the bytes held from the last one, converts
 * what it can, and keeps an unfinished character for the next call. finish() therefore has to
 * follow the last piece, or a cut character would vanish without a replacement.
 */
#include "platform/posix/charset.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>

namespace charset {
namespace {

constexpr std::array<std::string_view, 3> legacySets{"GB18030", "GBK", "GB2312"};
// iconv_open returns this same value when it fails, so one comparison covers both equal sets and
// an unavailable conversion.
const iconv_t noConversion = reinterpret_cast<iconv_t>(-1);

// The length a UTF-8 sequence announces by its first byte; 1 for a byte that starts none.
std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    return lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
}

// How many bytes at the start of bytes make the one character that iconv refused: a
// whole UTF-8 sequence (a character the target lacks), else the one byte.
std::size_t refusedLength(std::string_view bytes, bool utf8Source) {
    if (!utf8Source) {
        return 1;
    }
    std::size_t length = utf8SequenceLength(static_cast<unsigned char>(bytes[0]));
    if (length > bytes.size()) {
        return 1;
    }
    for (std::size_t index = 1; index < length; ++index) {
        // Continuation bytes have the form 10xxxxxx. For E4 41 42 the lead announces 3 bytes, but
        // 41 fails here, so only E4 is skipped and "AB" is still converted.
        if ((static_cast<unsigned char>(bytes[index]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

}  // namespace

std::string consoleSetOf(std::string_view codeset) {
    auto found = std::find(legacySets.begin(), legacySets.end(), codeset);
    return std::string(found == legacySets.end() ? utf8 : *found);
}

const std::string& consoleSet() {
    static const std::string set = [] {
        // Copied, because a later setlocale call may overwrite the string it returned.
        const std::string programs = std::setlocale(LC_CTYPE, nullptr);
        std::string chosen(utf8);
        if (std::setlocale(LC_CTYPE, "") != nullptr) {
            chosen = consoleSetOf(nl_langinfo(CODESET));
        }
        std::setlocale(LC_CTYPE, programs.c_str());
        return chosen;
    }();
    return set;
}

Converter::Converter(std::string_view to, std::string_view from)
    : descriptor_(to == from ? noConversion
                             : iconv_open(std::string(to).c_str(), std::string(from).c_str())),
      fromUtf8_(from == utf8),
      replacement_(to == utf8 ? "\xEF\xBF\xBD" : "?") {}

Converter::~Converter() {
    if (converts()) {
        iconv_close(descriptor_);
    }
}

bool Converter::converts() const {
    return descriptor_ != noConversion;
}

std::string Converter::convert(std::string_view piece) {
    if (!converts()) {
        return std::string(piece);
    }
    held_.append(piece);
    std::string converted;
    std::array<char, 1024> out{};
    // Points into held_ itself, so held_ must not change until the loop ends.
    char* in = held_.data();
    std::size_t inLeft = held_.size();
    while (inLeft > 0) {
        char* outNext = out.data();
        std::size_t outLeft = out.size();
        std::size_t result = iconv(descriptor_, &in, &inLeft, &outNext, &outLeft);
        converted.append(out.data(), outNext);
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) {
            continue;
        }
        // The input ends inside a character: its bytes stay counted in inLeft.
        if (errno == EINVAL) {
            break;
        }
        // EILSEQ: a byte that starts no character, or a character the target lacks.
        std::size_t skipped = refusedLength(std::string_view(in, inLeft), fromUtf8_);
        converted += replacement_;
        in += skipped;
        inLeft -= skipped;
    }
    // Keeps just the unread tail: with 5 bytes held and 2 left, the first 3 go.
    held_.erase(0, held_.size() - inLeft);
    return converted;
}

std::string Converter::finish() {
    if (held_.empty()) {
        return {};
    }
    held_.clear();
    return replacement_;
}

}  // namespace charset
