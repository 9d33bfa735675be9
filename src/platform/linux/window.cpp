#include "platform/linux/window.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "picture/picture.h"
#include "platform/backend.h"
#include "platform/linux/console.h"
#include "platform/linux/display_checks.h"
#include "platform/linux/display_connection.h"
#include "platform/linux/keys.h"
#include "platform/linux/x11_errors.h"
#include "platform/linux/x11_keys.h"
#include "platform/linux/x11_screen.h"
#include "platform/posix/terminal.h"
#include "platform/shared/areas.h"
#include "platform/shared/key_queue.h"
#include "platform/shared/window_pacing.h"

namespace window {
namespace {

// A display that has not answered for this long is taken as frozen (its server stopped).
constexpr unsigned displayAnswerSeconds = 5;
enum class Phase { Starting, Ready, Open, Failed };
// What the display sent that may still be held where its descriptor no longer shows it: in
// SDL (after the game has talked to the display through SDL, or at first), in the
// connection alone (SDL's queue has just been emptied), or nowhere, when the game waits on
// the descriptor without SDL.
enum class Held { MaybeInSdl, MaybeInConnection, Nothing };

// What the window shows, kept up to date when the game publishes: the window surface
// itself when it takes the picture's pixels as they are, so that nothing is copied twice
// or converted, else a copy that each present converts into the surface.
struct Shown {
    std::uint32_t* pixels = nullptr;
    std::ptrdiff_t rowPixels = 0;
    std::vector<std::uint32_t> copy;
    bool converted = false;
    // Stale with each new surface: the next copy compares the picture with it even if the
    // picture has not changed.
    areas::Pending pending;
};

// The game thread's own, but for the wake of the terminal's reader.
struct Shared {
    Phase phase = Phase::Starting;
    // What the player is told when the phase is Failed.
    std::string failure;
    int screenWidth = 0;
    int screenHeight = 0;
    int requestedWidth = 0;
    int requestedHeight = 0;
    // Set before the terminal's reader starts, which pushes the event (for SDL's own wait)
    // and writes the descriptor (for the game's wait on the display's descriptor).
    Uint32 wakeEvent = 0;
    std::atomic<bool> wakePending{false};
    int wakeDescriptor = -1;
    display_connection::Connection connection;
    Held held = Held::MaybeInSdl;
    Shown shown;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    windowPacing::Presents presents;
    bool exposed = false;
    // The window's size changed, so SDL makes it a new surface, which the allocator may
    // place where the old one was: the surface's address alone does not tell.
    bool resized = false;
    // On X11 the window hears no key releases (see x11_keys.h), and the modifiers of a
    // key come from its raw X press: held here until the key-down event that follows it.
    bool modifiersFromX = false;
    Uint16 pressModifiers = KMOD_NONE;
    // The game took a key since it last published: the next picture is that key's.
    bool keyTaken = false;
};

// Never destroyed: the terminal's reader may wake the game until the process ends.
Shared& shared() {
    static Shared& state = *new Shared;
    return state;
}

// The program file's name without its directory and extension.
std::string programName() {
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        file = program_invocation_short_name;
    }
    return file.stem().string();
}

// Written before the alarm is set, for its handler.
std::string noAnswer;

void endAtNoAnswer(int) {
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, noAnswer.data(), noAnswer.size());
    _exit(1);
}

// SDL's calls wait as long as the display does not answer them: while one of these
// lives, a display that leaves the program waiting too long ends it with status 1. Only
// before the terminal is in raw mode, and on the only thread there is then.
class AnswerLimit {
  public:
    AnswerLimit() {
        noAnswer = programName() + ": the display does not answer.\n";
        struct sigaction action {};
        action.sa_handler = endAtNoAnswer;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &previousAction_);
        sigset_t justAlarm;
        sigemptyset(&justAlarm);
        sigaddset(&justAlarm, SIGALRM);
        pthread_sigmask(SIG_UNBLOCK, &justAlarm, &previousMask_);
        alarm(displayAnswerSeconds);
    }
    ~AnswerLimit() {
        alarm(0);
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        sigaction(SIGALRM, &previousAction_, nullptr);
    }
    AnswerLimit(const AnswerLimit&) = delete;
    AnswerLimit& operator=(const AnswerLimit&) = delete;

  private:
    struct sigaction previousAction_ {};
    sigset_t previousMask_{};
};

[[noreturn]] void endProcessAtClose() {
    std::fflush(stdout);
    terminal::restore();
    // At once: nothing of the process needs tearing down.
    _exit(0);
}

// As a broken connection to an X server does (x11_errors.h).
[[noreturn]] void endProcessAtDisplayLoss() {
    terminal::restore();
    std::fprintf(stderr, "\n%s: the connection to the display was lost.\n", programName().c_str());
    _exit(1);
}

// The picture has the size the window was asked for.
void attachSurface(Shared& state, SDL_Surface* surface) {
    Shown& shown = state.shown;
    const int width = state.requestedWidth;
    const int height = state.requestedHeight;
    shown.converted = surface->format->format != SDL_PIXELFORMAT_RGB888 || surface->w != width ||
                      surface->h != height || surface->pitch % 4 != 0;
    if (shown.converted) {
        shown.copy.assign(static_cast<std::size_t>(width) * height, 0);
        shown.pixels = shown.copy.data();
        shown.rowPixels = width;
    } else {
        shown.copy = {};
        shown.pixels = static_cast<std::uint32_t*>(surface->pixels);
        shown.rowPixels = surface->pitch / 4;
    }
    shown.pending.stale = true;
}

// The comparison stores only what changed into what the window shows: a piece that moves
// a row costs a few rows' copy, not the picture's.
void copyChanges(Shared& state) {
    Shown& shown = state.shown;
    areas::copyChanges(shown.pixels, shown.rowPixels, shown.pending, windowPacing::areasPerPresent);
}

// The areas as SDL takes them, clipped to the surface.
std::vector<SDL_Rect> onSurface(const std::vector<picture::Area>& areas,
                                const SDL_Surface* surface) {
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    std::vector<SDL_Rect> clipped;
    for (const picture::Area& area : areas) {
        const SDL_Rect rect{area.left, area.top, area.width, area.height};
        SDL_Rect inside;
        if (SDL_IntersectRect(&rect, &whole, &inside)) {
            clipped.push_back(inside);
        }
    }
    return clipped;
}

void convertIntoSurface(const Shown& shown, SDL_Surface* surface, const SDL_Rect& area) {
    const std::uint32_t* from = shown.pixels + area.y * shown.rowPixels + area.x;
    auto* to = static_cast<Uint8*>(surface->pixels) + area.y * surface->pitch +
               area.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGB888, from,
                      static_cast<int>(shown.rowPixels * 4), surface->format->format, to,
                      surface->pitch);
}

bool somethingToShow(const Shared& state) {
    return state.exposed || !state.shown.pending.changed.empty();
}

// An exposed window gets all of the picture again: a surface made larger than the picture
// (a window manager may size the window) has nothing to show beyond it. SDL's X11 update
// returns once the server has the pixels.
void present(Shared& state) {
    Shown& shown = state.shown;
    std::vector<picture::Area> areas = std::exchange(shown.pending.changed, {});
    if (state.exposed) {
        areas = {{0, 0, state.requestedWidth, state.requestedHeight}};
    }
    state.exposed = false;
    const std::vector<SDL_Rect> rects = onSurface(areas, state.surface);
    if (!rects.empty()) {
        if (shown.converted) {
            for (const SDL_Rect& rect : rects) {
                convertIntoSurface(shown, state.surface, rect);
            }
        }
        SDL_UpdateWindowSurfaceRects(state.window, rects.data(), static_cast<int>(rects.size()));
        state.held = Held::MaybeInSdl;
    }
    state.presents.presented(monotonicClockNanoseconds());
}

// A picture a key asked for goes at once; the pacing holds only the others (and a flood's).
void presentWhenDue(Shared& state, bool forKey) {
    if (!somethingToShow(state)) {
        return;
    }
    const std::int64_t now = monotonicClockNanoseconds();
    if (state.exposed || state.presents.due(now) || (forKey && state.presents.dueForKey(now))) {
        present(state);
    }
}

// SDL makes a new surface when the old one no longer fits the window. This runs only
// while the game blocks, so the picture is complete: all of it goes into the new surface.
// True when there is a new one.
bool followSurface(Shared& state) {
    SDL_Surface* surface = SDL_GetWindowSurface(state.window);
    if (surface == nullptr || (surface == state.surface && !state.resized)) {
        return false;
    }
    state.surface = surface;
    state.resized = false;
    state.exposed = true;
    attachSurface(state, surface);
    copyChanges(state);
    return true;
}

void pushKey(const keys::KeyCodes& codes) {
    if (!codes.empty()) {
        consoleKeys().push(codes);
    }
}

// SDL's own modifier state, except on X11 where SDL never sees a modifier let go.
Uint16 modifiersOfKeyDown(Shared& state, const SDL_KeyboardEvent& key) {
    if (!state.modifiersFromX) {
        return key.keysym.mod;
    }
    return std::exchange(state.pressModifiers, KMOD_NONE);
}

void handleEvent(Shared& state, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            if (state.connection.broken()) {
                endProcessAtDisplayLoss();
            }
            endProcessAtClose();
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                endProcessAtClose();
            }
            state.exposed = state.exposed || event.window.event == SDL_WINDOWEVENT_EXPOSED;
            state.resized = state.resized || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
            break;
        case SDL_SYSWMEVENT:
            if (std::optional<Uint16> modifiers = x11_keys::modifiersOfKeyPress(*event.syswm.msg)) {
                state.pressModifiers = *modifiers;
            }
            break;
        case SDL_KEYDOWN:
            pushKey(
                keys::codesForKeyDown(event.key.keysym.sym, modifiersOfKeyDown(state, event.key)));
            break;
        case SDL_TEXTINPUT:
            for (const keys::KeyCodes& key : keys::codesForText(event.text.text)) {
                pushKey(key);
            }
            break;
        default:
            if (event.type == state.wakeEvent) {
                state.wakePending = false;
            }
            break;
    }
}

// The events already in SDL's queue, without asking the display for more: a wait or a
// pump has just done that. However fast they come, the window is presented after so many.
// True when the queue is empty.
bool handleQueuedEvents(Shared& state) {
    SDL_Event event;
    for (int handled = 0; handled < windowPacing::eventsPerRound; ++handled) {
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
            return true;
        }
        handleEvent(state, event);
    }
    return false;
}

// What the display has sent and SDL holds, taken through SDL.
void serveThroughSdl(Shared& state) {
    SDL_PumpEvents();
    const bool emptied = handleQueuedEvents(state);
    const bool newSurface = followSurface(state);
    state.held = emptied && !newSurface ? Held::MaybeInConnection : Held::MaybeInSdl;
}

// How long the event wait may last: until the deadline is past, and no longer than the
// next present allows; both waits take whole milliseconds.
int waitLimitMilliseconds(const Shared& state, std::int64_t deadline) {
    const std::int64_t now = monotonicClockNanoseconds();
    const int presentLimit = state.presents.waitLimitMilliseconds(somethingToShow(state), now);
    if (deadline == forever) {
        return presentLimit;
    }
    constexpr std::int64_t millisecond = 1'000'000;
    constexpr std::int64_t longestWait = std::numeric_limits<int>::max();
    const int deadlineLimit =
        static_cast<int>(std::min((deadline - now) / millisecond + 1, longestWait));
    return presentLimit == windowPacing::Presents::forever ? deadlineLimit
                                                           : std::min(presentLimit, deadlineLimit);
}

// Where SDL has work of its own between the display's events (a held key's repeats).
void waitInSdl(Shared& state, int limitMilliseconds) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, limitMilliseconds) != 0) {
        handleEvent(state, event);
        handleQueuedEvents(state);
    }
    followSurface(state);
    state.held = Held::MaybeInSdl;
}

void takeWake(const Shared& state) {
    eventfd_t wakes = 0;
    [[maybe_unused]] int taken = eventfd_read(state.wakeDescriptor, &wakes);
}

// The display sending something (or closing) and the terminal's reader waking the game both
// end the wait; SDL is left alone.
void waitOnDescriptors(Shared& state, int limitMilliseconds) {
    std::array<pollfd, 2> sources{
        {{state.connection.descriptor(), POLLIN, 0}, {state.wakeDescriptor, POLLIN, 0}}};
    if (poll(sources.data(), sources.size(), limitMilliseconds) <= 0) {
        return;
    }
    if (sources[0].revents != 0) {
        state.held = Held::MaybeInSdl;
    }
    if (sources[1].revents != 0) {
        takeWake(state);
    }
}

void waitForEvents(Shared& state, std::int64_t deadline) {
    // A connection SDL did not name can be waited on only through SDL.
    if (state.connection.descriptor() < 0 || state.connection.repeatsAHeldKey()) {
        waitInSdl(state, waitLimitMilliseconds(state, deadline));
        return;
    }
    // One step at a time: the events SDL hands over may end the game's wait or call for
    // a present before the next step.
    if (state.held == Held::MaybeInSdl) {
        serveThroughSdl(state);
    } else if (state.held == Held::MaybeInConnection) {
        state.held = state.connection.holdsUnread() ? Held::MaybeInSdl : Held::Nothing;
    } else {
        waitOnDescriptors(state, waitLimitMilliseconds(state, deadline));
    }
}

void setPhase(Shared& state, Phase phase, std::string failure = {}) {
    state.phase = phase;
    state.failure = std::move(failure);
}

bool startVideo(Shared& state) {
    // Before SDL's own error handler, which hands every error on to the one it found.
    x11_errors::endProcessAtDisplayFailure(programName());
    SDL_DisplayMode desktop{};
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        setPhase(state, Phase::Failed, display_checks::noDisplayFound(programName()));
        return false;
    }
    if (std::optional<std::string> failure = display_checks::whyNotOnDesktop(programName())) {
        setPhase(state, Phase::Failed, *failure);
        return false;
    }
    if (std::optional<std::string> failure = display_checks::whyTooFewForWindow(programName())) {
        setPhase(state, Phase::Failed, *failure);
        return false;
    }
    if (display_checks::drawsItsOwnSurface(desktop)) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else if (std::optional<std::string> failure =
                   display_checks::whyNothingToDrawOn(programName())) {
        setPhase(state, Phase::Failed, *failure);
        return false;
    }
    state.screenWidth = desktop.w;
    state.screenHeight = desktop.h;
    state.phase = Phase::Ready;
    return true;
}

bool createWindow(Shared& state) {
    SDL_ClearError();
    // Shown once it has its surface: where SDL draws through its renderer, making the
    // surface makes the window anew, and the desktop would show the first one come and go.
    state.window =
        SDL_CreateWindow(programName().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         state.requestedWidth, state.requestedHeight, SDL_WINDOW_HIDDEN);
    if (state.window == nullptr) {
        setPhase(state, Phase::Failed,
                 display_checks::noWindow(programName(), "The display did not make the window."));
        return false;
    }
    state.surface = SDL_GetWindowSurface(state.window);
    if (state.surface == nullptr) {
        setPhase(state, Phase::Failed,
                 display_checks::noWindow(
                     programName(), "SDL found no way to draw into the window on this display."));
        return false;
    }
    SDL_ShowWindow(state.window);
    // Before the terminal's reader starts, so that no other thread pushes SDL events
    // while SDL's event settings change.
    state.modifiersFromX = x11_keys::hearKeyPressesOnly(state.window);
    SDL_StartTextInput();
    attachSurface(state, state.surface);
    state.wakeEvent = SDL_RegisterEvents(1);
    // One descriptor more: a process at its limit of open files goes without (see
    // backend::openWindow).
    state.wakeDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    state.connection = display_connection::Connection(state.window);
    state.phase = Phase::Open;
    return true;
}

// Before the window opens there is nothing to serve.
void waitWithoutWindow(std::int64_t deadline, bool untilKey) {
    if (untilKey) {
        consoleKeys().waitUntil(deadline);
    } else {
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(deadline - monotonicClockNanoseconds() + 1));
    }
}

void stopAtExit() {
    // The player gets the terminal back. SDL is left as it is: the display may no longer
    // answer, and the process's end closes the connection all the same.
    terminal::stop();
}

}  // namespace

void start() {
    // Signals are the terminal's business: SDL must not turn SIGINT into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A desktop or nothing: SDL would otherwise fall back to drawing off screen, or
    // take over a text console's frame buffer (SDL_VIDEODRIVER still may: see
    // display_checks::whyNotOnDesktop).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    x11_screen::keepToNamedScreen();
    Shared& state = shared();
    bool started = false;
    {
        const AnswerLimit limit;
        started = startVideo(state);
    }
    if (!started) {
        SDL_Quit();
        std::fputs(state.failure.c_str(), stderr);
        _exit(1);
    }
    std::atexit(stopAtExit);
}

void open(int width, int height) {
    Shared& state = shared();
    state.requestedWidth = width;
    state.requestedHeight = height;
    bool created = false;
    {
        const AnswerLimit limit;
        created = createWindow(state);
    }
    if (!created) {
        std::fputs(state.failure.c_str(), stderr);
        std::exit(1);
    }
}

void serveUntil(std::int64_t deadline, bool untilKey) {
    Shared& state = shared();
    auto done = [&] {
        return (untilKey && consoleKeys().keyWaiting()) ||
               (deadline != forever && monotonicClockNanoseconds() > deadline);
    };
    if (state.phase != Phase::Open) {
        while (!done()) {
            waitWithoutWindow(deadline, untilKey);
        }
        return;
    }
    if (done()) {
        // Under a stream of keys the game never waits: the window is served all the same.
        serveThroughSdl(state);
        presentWhenDue(state, false);
        return;
    }
    while (!done()) {
        waitForEvents(state, deadline);
        presentWhenDue(state, false);
    }
}

void keyTaken() {
    shared().keyTaken = true;
}

void wakeForKey() {
    Shared& state = shared();
    eventfd_write(state.wakeDescriptor, 1);
    if (state.wakePending.exchange(true)) {
        return;
    }
    SDL_Event wake{};
    wake.type = state.wakeEvent;
    // A full queue takes no wake: the next key tries again.
    if (SDL_PushEvent(&wake) != 1) {
        state.wakePending = false;
    }
}

}  // namespace window

namespace backend {

using window::Phase;
using window::Shared;
using window::shared;

void openWindow(int width, int height) {
    window::open(width, height);
    // Keys that could not end the game's waits would be as good as lost: without its wake
    // the terminal is left as it is, as it is when the reader cannot make its own pipe.
    if (shared().wakeDescriptor >= 0) {
        terminal::startReading(consoleKeys(), window::wakeForKey);
    }
}

void publish() {
    Shared& state = shared();
    if (state.phase != Phase::Open) {
        return;
    }
    window::copyChanges(state);
    window::presentWhenDue(state, std::exchange(state.keyTaken, false));
}

int screenWidth() {
    return shared().screenWidth;
}

int screenHeight() {
    return shared().screenHeight;
}

}  // namespace backend
