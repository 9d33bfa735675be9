/*
 * Carries the program's UTF-8 text to and from the standard handles through two stream buffers,
 * each of which settles once, when it is made, whether its handle is a console. Output collects in
 * a fixed array until it is full or the stream is flushed; then it is written, and for a console
 * an unfinished character is moved to the front of the array. Input is fetched a block at a time,
 * when the reader has used up the last one. Both directions share the conversions at the end,
 * which also serve callers outside.
 */
#include "platform/windows/console_text.h"

#include <algorithm>
#include <array>
#include <streambuf>

namespace consoleText {
namespace {

constexpr std::size_t bufferSize = 4096;
constexpr wchar_t endOfInputMark = L'\x1A';

// GetConsoleMode succeeds only for a console handle, so a pipe or a file is told apart by its
// failure. GetStdHandle gives null when the process has no such handle.
bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// The length a sequence announces by its first byte; 1 for a byte that starts none, so
// that a stray byte passes on (and becomes U+FFFD) instead of being held for ever.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    // 0xF5 to 0xFF, which start no UTF-8 sequence, also get here and count as 1.
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    return lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
}

class OutputBuffer : public std::streambuf {
  public:
    explicit OutputBuffer(DWORD standardHandle)
        : handle_(GetStdHandle(standardHandle)), console_(isConsole(handle_)) {
        setp(bytes_.data(), bytes_.data() + bytes_.size());
    }

  protected:
    int_type overflow(int_type next) override {
        writePending();
        // There is room for the character now: writePending leaves at most three bytes in the
        // buffer. A call with eof only writes and stores nothing.
        if (!traits_type::eq_int_type(next, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(next);
            pbump(1);
        }
        return traits_type::not_eof(next);
    }

    int sync() override {
        writePending();
        return 0;
    }

  private:
    // Writes what is buffered. A console gets only whole characters: the start of one
    // that is still coming stays in the buffer for the next write.
    void writePending() {
        std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        std::size_t ready = console_ ? completeLength(pending) : pending.size();
        write(pending.substr(0, ready));
        std::string_view rest = pending.substr(ready);
        std::copy(rest.begin(), rest.end(), bytes_.begin());
        // setp puts the write position back at the start, so pbump must follow it to keep the
        // bytes carried over.
        setp(bytes_.data(), bytes_.data() + bytes_.size());
        pbump(static_cast<int>(rest.size()));
    }

    void write(std::string_view bytes) {
        if (bytes.empty() || handle_ == INVALID_HANDLE_VALUE || handle_ == nullptr) {
            return;
        }
        DWORD written = 0;
        if (console_) {
            std::wstring wide = wideFromUtf8(bytes);
            WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        } else {
            WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        }
    }

    HANDLE handle_;
    bool console_;
    std::array<char, bufferSize> bytes_{};
};

class InputBuffer : public std::streambuf {
  public:
    InputBuffer() : handle_(GetStdHandle(STD_INPUT_HANDLE)), console_(isConsole(handle_)) {}

  protected:
    int_type underflow() override {
        // Once the input has ended the handle is not read again, even if the caller clears the
        // stream's state.
        if (ended_ || !fill()) {
            ended_ = true;
            return traits_type::eof();
        }
        // fill has replaced the string, so the old read pointers no longer hold and are set anew.
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
        return traits_type::to_int_type(bytes_[0]);
    }

  private:
    bool fill() {
        if (handle_ == INVALID_HANDLE_VALUE || handle_ == nullptr) {
            return false;
        }
        return console_ ? fillFromConsole() : fillFromFile();
    }

    bool fillFromConsole() {
        std::array<wchar_t, bufferSize> wide{};
        DWORD read = 0;
        if (!ReadConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &read, nullptr) ||
            read == 0 || wide[0] == endOfInputMark) {
            return false;
        }
        bytes_ = utf8FromWide(std::wstring_view(wide.data(), read));
        return !bytes_.empty();
    }

    bool fillFromFile() {
        std::array<char, bufferSize> raw{};
        DWORD read = 0;
        if (!ReadFile(handle_, raw.data(), static_cast<DWORD>(raw.size()), &read, nullptr) ||
            read == 0) {
            return false;
        }
        bytes_.assign(raw.data(), read);
        return true;
    }

    HANDLE handle_;
    bool console_;
    bool ended_ = false;
    std::string bytes_;
};

}  // namespace

// Steps back over continuation bytes to the last lead byte and compares the length it announces
// with the bytes there. For "a" E4 B8 the lead E4 is found at back = 2 and announces 3, so 1 is
// returned; once the third byte has come, 3 is not more than 3 and all 4 bytes count.
std::size_t completeLength(std::string_view utf8) {
    // A sequence is at most four bytes long, so only the last three can start a cut one.
    const std::size_t size = utf8.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(utf8[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        return sequenceLength(byte) > back ? size - back : size;
    }
    // Reached for an empty text, or when the last bytes are all continuation bytes: nothing is
    // held back.
    return size;
}

namespace {

std::wstring wideFromCodePage(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    // The first call, without a buffer, only measures. As the size is passed explicitly, no
    // terminating zero is counted; a size of 0 would be an error, hence the return above.
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring wideFromUtf8(std::string_view utf8) {
    return wideFromCodePage(CP_UTF8, utf8);
}

std::wstring wideFromAnsi(std::string_view ansi) {
    return wideFromCodePage(CP_ACP, ansi);
}

std::string utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// Each call makes a stream with a buffer of its own, so texts sent through two streams on one
// handle appear in the order they are flushed.
std::ostream& outputStream(DWORD standardHandle) {
    // Never destroyed: a text may still be written while the process ends.
    return *new std::ostream(new OutputBuffer(standardHandle));
}

// One stream for all callers, since input already fetched waits in its buffer, where a second
// stream would not find it.
std::istream& inputStream() {
    static std::istream& stream = *new std::istream(new InputBuffer);
    return stream;
}

}  // namespace consoleText
