// The backend's console on the page (platform/backend.h): the console element and its
// input line for the streams, the page's key queue, and waits that give the browser its
// turn.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/shared/flushed_text.h"
#include "seam/key_codes.h"

namespace {

EM_JS(void, pageWrite, (const char* text, int length), { page.write(UTF8ToString(text, length)); });
EM_JS(int, pageTypedCount, (), { return page.typedCount(); });
EM_JS(int, pageTakeTyped, (char* buffer, int size), {
    const bytes = page.takeTyped(size);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});
EM_JS(void, pageLearnKey, (const char* name, bool hasPrefix, int prefix, int code), {
    page.learnKey(UTF8ToString(name), hasPrefix ? [ prefix, code ] : [code]);
});
EM_JS(int, pageKeyCount, (), { return page.keyCount(); });
EM_JS(int, pageTakeKey, (), { return page.takeKey(); });
// The page's clock, in milliseconds: it stands still while the page is hidden.
EM_JS(double, pageNow, (), { return page.now(); });
// Gives the browser its turn: returns on the next typed line or key, or after the
// milliseconds when they are not negative. The event that ends the wait runs the program on
// there and then, with no promise in between (an import Asyncify knows of by the link's
// ASYNCIFY_IMPORTS).
EM_JS(void, pageWait, (double milliseconds),
      { Asyncify.handleSleep(function(wakeUp) { page.nextEvent(milliseconds, wakeUp); }); });

constexpr double forever = -1;

// The console's output element. A terminal shows a text once it is flushed, and so does
// the page: the prompt stands there before its answer is typed.
class PageOutput : public FlushedTextBuffer {
  protected:
    bool deliver(const std::string& text) override {
        if (!text.empty()) {
            pageWrite(text.data(), static_cast<int>(text.size()));
        }
        return true;
    }
};

// The lines typed into the console's input. A page has no end of input: a read waits
// until the player has typed another line.
class PageInput : public std::streambuf {
  protected:
    int_type underflow() override {
        while (pageTypedCount() == 0) {
            pageWait(forever);
        }
        const int count = pageTakeTyped(buffer_, sizeof buffer_);
        setg(buffer_, buffer_, buffer_ + count);
        return traits_type::to_int_type(*gptr());
    }

  private:
    char buffer_[256];
};

// Tied to the output, as a terminal's input is: what was written shows before a read waits.
std::istream& tiedInput() {
    static PageInput typed;
    static std::istream input(&typed);
    input.tie(&backend::consoleOutput());
    return input;
}

}  // namespace

namespace backend {

// The page starts main with the program's name alone: a page has no command line.
std::vector<std::string> programArguments(int, char**) {
    return {};
}

// Never asked for: the page has no command line.
std::vector<std::string> helpArguments() {
    return {"--help"};
}

std::string furtherReading() {
    return "More in the README.";
}

// The page is ready before main runs, and there is always a canvas for the window; the
// page only learns the codes its named keys are to give, the desktops' own.
void start() {
    for (const keyCode::NamedKey& key : keyCode::named::all) {
        pageLearnKey(key.name, key.prefix != keyCode::noPrefix, key.prefix, key.code);
    }
}

bool keyWaiting() {
    return pageKeyCount() > 0;
}

int readKey() {
    while (!keyWaiting()) {
        pageWait(forever);
    }
    return pageTakeKey();
}

void waitForKey(std::int64_t deadlineNanoseconds) {
    while (!keyWaiting()) {
        const std::int64_t now = monotonicNanoseconds();
        if (now > deadlineNanoseconds) {
            return;
        }
        pageWait(static_cast<double>(deadlineNanoseconds - now) / 1e6);
    }
}

std::int64_t monotonicNanoseconds() {
    return std::llround(pageNow() * 1e6);
}

void sleepMilliseconds(int milliseconds) {
    emscripten_sleep(static_cast<unsigned>(std::max(milliseconds, 0)));
}

std::istream& consoleInput() {
    static std::istream& input = tiedInput();
    return input;
}

std::ostream& consoleOutput() {
    static PageOutput page;
    static std::ostream output(&page);
    return output;
}

// A terminal shows the errors among the output, and so does the page's console.
std::ostream& consoleErrors() {
    static PageOutput page;
    static std::ostream errors(&page);
    return errors;
}

}  // namespace backend
