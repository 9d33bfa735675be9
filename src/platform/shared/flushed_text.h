#pragma once
// A console stream's buffer that keeps what is written until the stream is flushed, then
// hands the whole text on at once. The game flushes each text; a console that converts
// texts (a legacy character set) or shows them as they come (the page's console element)
// wants each of them whole, never cut where a stream's own buffer happened to fill.

#include <streambuf>
#include <string>

class FlushedTextBuffer : public std::streambuf {
  protected:
    // The text written since the last flush, empty when there was none; false when it
    // could not be handed on.
    virtual bool deliver(const std::string& text) = 0;

    int_type overflow(int_type character) override {
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            pending_ += traits_type::to_char_type(character);
        }
        return traits_type::not_eof(character);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        return count;
    }

    int sync() override {
        const bool delivered = deliver(pending_);
        pending_.clear();
        return delivered ? 0 : -1;
    }

  private:
    std::string pending_;
};
