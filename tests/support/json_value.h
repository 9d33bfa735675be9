#pragma once
// A reader of the JSON the test facts are written in: objects, arrays, strings and
// integers. Anything else, or a name or index the file lacks, throws with where it was.

#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace json {

struct Value {
    enum class Kind { Object, Array, String, Integer };

    explicit Value(Kind of) : kind(of) {}

    Kind kind;
    std::vector<std::string> names;  // an object's, in the order of its values
    std::vector<Value> values;       // an object's or an array's
    std::string text;                // a string's, in UTF-8
    long long integer = 0;

    const Value& operator[](const std::string& name) const {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return values[i];
            }
        }
        throw std::runtime_error("no value named \"" + name + "\"");
    }
    const Value& operator[](std::size_t index) const { return values.at(index); }
    std::size_t size() const { return values.size(); }
};

class Reader {
  public:
    explicit Reader(std::string text) : text_(std::move(text)) {}

    Value document() {
        Value value = next();
        skipSpace();
        if (at_ != text_.size()) {
            fail("text after the document");
        }
        return value;
    }

  private:
    std::string text_;
    std::size_t at_ = 0;

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(what + " at byte " + std::to_string(at_));
    }

    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }

    char peek() {
        skipSpace();
        if (at_ == text_.size()) {
            fail("end of the text");
        }
        return text_[at_];
    }

    void expect(char wanted) {
        if (peek() != wanted) {
            fail(std::string("not a '") + wanted + "'");
        }
        ++at_;
    }

    // After an element: true at the closing character, false after a comma.
    bool closes(char closing) {
        if (peek() == closing) {
            ++at_;
            return true;
        }
        expect(',');
        return false;
    }

    Value next() {
        const char first = peek();
        if (first == '{') {
            return object();
        }
        if (first == '[') {
            return array();
        }
        if (first == '"') {
            Value value{Value::Kind::String};
            value.text = string();
            return value;
        }
        if (first == '-' || (first >= '0' && first <= '9')) {
            return integer();
        }
        fail("not a value the test facts use");
    }

    Value object() {
        Value value{Value::Kind::Object};
        expect('{');
        if (peek() == '}') {
            ++at_;
            return value;
        }
        do {
            skipSpace();
            value.names.push_back(string());
            expect(':');
            value.values.push_back(next());
        } while (!closes('}'));
        return value;
    }

    Value array() {
        Value value{Value::Kind::Array};
        expect('[');
        if (peek() == ']') {
            ++at_;
            return value;
        }
        do {
            value.values.push_back(next());
        } while (!closes(']'));
        return value;
    }

    Value integer() {
        Value value{Value::Kind::Integer};
        std::size_t length = 0;
        value.integer = std::stoll(text_.substr(at_), &length);
        at_ += length;
        return value;
    }

    std::string string() {
        expect('"');
        std::string text;
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] != '\\') {
                text += text_[at_++];
                continue;
            }
            if (++at_ == text_.size()) {
                break;
            }
            text += escaped(text_[at_++]);
        }
        if (at_ == text_.size()) {
            fail("a string without its end");
        }
        ++at_;
        return text;
    }

    // The escapes the facts need: a \u escape would only spell a character the file can
    // hold as it is.
    char escaped(char letter) {
        switch (letter) {
            case '"':
            case '\\':
            case '/':
                return letter;
            case 'n':
                return '\n';
            case 't':
                return '\t';
            case 'r':
                return '\r';
            default:
                fail(std::string("an escape \\") + letter + " the test facts do not use");
        }
    }
};

// The file's document; a file that cannot be read throws with its path.
inline Value readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    try {
        return Reader(std::move(text)).document();
    } catch (const std::exception& failure) {
        throw std::runtime_error(path + ": " + failure.what());
    }
}

}  // namespace json
