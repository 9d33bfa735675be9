#include "platform/linux/window.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "picture/picture.h"
#include "platform/backend.h"
#include "platform/linux/console.h"
#include "platform/linux/descriptors.h"
#include "platform/linux/keys.h"
#include "platform/linux/terminal.h"
#include "platform/linux/threads.h"
#include "platform/linux/wayland_connection.h"
#include "platform/linux/x11_errors.h"
#include "platform/linux/x11_keys.h"
#include "platform/linux/x11_screen.h"
#include "platform/shared/areas.h"
#include "platform/shared/key_queue.h"
#include "platform/shared/window_pacing.h"

namespace window {
namespace {

// A display that has not answered for this long is taken as frozen (its server stopped).
constexpr auto displayAnswerLimit = std::chrono::seconds(5);
// At exit the window thread may be stuck in a call to a display that no longer answers:
// the exit waits for it no longer than this.
constexpr auto windowThreadEndLimit = std::chrono::seconds(2);
enum class Phase { Starting, Ready, Open, Failed, Finished };

// What the window shows, kept up to date by the game thread when it publishes: the
// window surface itself when it takes the picture's pixels as they are, so that nothing
// is copied twice or converted, else a copy that each present converts into the surface.
struct Shown {
    std::uint32_t* pixels = nullptr;
    std::ptrdiff_t rowPixels = 0;
    std::vector<std::uint32_t> copy;
    bool converted = false;
    // Stale with each new surface: the next publish compares the picture with it even if
    // the picture has not changed.
    areas::Pending pending;
};

// What the game thread and the window thread share, under one mutex.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    Phase phase = Phase::Starting;
    // What the player is told when the phase is Failed.
    std::string failure;
    int screenWidth = 0;
    int screenHeight = 0;
    bool openRequested = false;
    int requestedWidth = 0;
    int requestedHeight = 0;
    bool stopping = false;
    Uint32 wakeEvent = 0;
    bool wakePending = false;
    Shown shown;
    // The window thread has left SDL for good.
    bool threadEnded = false;
};

// Never destroyed: the window thread uses it until the atexit handler has joined it.
Shared& shared() {
    static Shared& state = *new Shared;
    return state;
}

// The window thread's own.
struct Viewer {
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
};

// The program file's name without its directory and extension.
std::string programName() {
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        file = program_invocation_short_name;
    }
    return file.stem().string();
}

// Wakes the window thread from its event wait. Caller holds the mutex, so the phase
// cannot leave Open (and SDL cannot be shut down) meanwhile.
void wakeWindowThread(Shared& state) {
    if (state.phase != Phase::Open || state.wakePending) {
        return;
    }
    SDL_Event wake{};
    wake.type = state.wakeEvent;
    SDL_PushEvent(&wake);
    state.wakePending = true;
}

[[noreturn]] void endProcessAtClose() {
    std::fflush(stdout);
    terminal::restore();
    // At once: the game thread may be in the middle of a frame, and nothing of the
    // process needs tearing down.
    _exit(0);
}

// As a broken connection to an X server does (x11_errors.h).
[[noreturn]] void endProcessAtDisplayLoss() {
    terminal::restore();
    std::fprintf(stderr, "\n%s: the connection to the display was lost.\n", programName().c_str());
    _exit(1);
}

// Caller holds the mutex. The picture has the size the window was asked for.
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

// Under the mutex, so that the game thread does not store into the surface while the
// X server copies from it (SDL's X11 update returns once the server has its pixels). An
// exposed window gets all of the picture again: a surface made larger than the picture
// (a window manager may size the window) has nothing to show beyond it. False when there
// is nothing to present.
bool present(Shared& state, Viewer& viewer) {
    std::lock_guard lock(state.mutex);
    Shown& shown = state.shown;
    if (!viewer.exposed && shown.pending.changed.empty()) {
        return false;
    }
    std::vector<picture::Area> areas = std::exchange(shown.pending.changed, {});
    if (viewer.exposed) {
        areas = {{0, 0, state.requestedWidth, state.requestedHeight}};
    }
    const std::vector<SDL_Rect> rects = onSurface(areas, viewer.surface);
    if (rects.empty()) {
        return true;
    }
    if (shown.converted) {
        for (const SDL_Rect& rect : rects) {
            convertIntoSurface(shown, viewer.surface, rect);
        }
    }
    SDL_UpdateWindowSurfaceRects(viewer.window, rects.data(), static_cast<int>(rects.size()));
    return true;
}

// SDL makes a new surface when the old one no longer fits the window; the game thread's
// next publish then fills it. Under the mutex: making the new surface frees the old one,
// which a publish may be storing into.
void followSurface(Shared& state, Viewer& viewer) {
    std::lock_guard lock(state.mutex);
    SDL_Surface* surface = SDL_GetWindowSurface(viewer.window);
    if (surface == nullptr || (surface == viewer.surface && !viewer.resized)) {
        return;
    }
    viewer.surface = surface;
    viewer.resized = false;
    viewer.exposed = true;
    attachSurface(state, surface);
}

void presentWhenDue(Shared& state, Viewer& viewer) {
    followSurface(state, viewer);
    const bool due = viewer.presents.due(monotonicClockNanoseconds());
    if ((viewer.exposed || due) && present(state, viewer)) {
        viewer.presents.presented(monotonicClockNanoseconds());
        viewer.exposed = false;
    }
}

// How long the event wait may last: none while the window waits to be drawn again.
int waitLimitMilliseconds(Shared& state, const Viewer& viewer) {
    if (viewer.exposed) {
        return 0;
    }
    bool somethingToShow = false;
    {
        std::lock_guard lock(state.mutex);
        somethingToShow = !state.shown.pending.changed.empty();
    }
    return viewer.presents.waitLimitMilliseconds(somethingToShow, monotonicClockNanoseconds());
}

void pushKey(const keys::KeyCodes& codes) {
    if (!codes.empty()) {
        consoleKeys().push(codes);
    }
}

// SDL's own modifier state, except on X11 where SDL never sees a modifier let go.
Uint16 modifiersOfKeyDown(Viewer& viewer, const SDL_KeyboardEvent& key) {
    if (!viewer.modifiersFromX) {
        return key.keysym.mod;
    }
    return std::exchange(viewer.pressModifiers, KMOD_NONE);
}

void handleEvent(Shared& state, Viewer& viewer, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            if (wayland_connection::broken(viewer.window)) {
                endProcessAtDisplayLoss();
            }
            endProcessAtClose();
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                endProcessAtClose();
            }
            viewer.exposed = viewer.exposed || event.window.event == SDL_WINDOWEVENT_EXPOSED;
            viewer.resized = viewer.resized || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
            break;
        case SDL_SYSWMEVENT:
            if (std::optional<Uint16> modifiers = x11_keys::modifiersOfKeyPress(*event.syswm.msg)) {
                viewer.pressModifiers = *modifiers;
            }
            break;
        case SDL_KEYDOWN:
            pushKey(
                keys::codesForKeyDown(event.key.keysym.sym, modifiersOfKeyDown(viewer, event.key)));
            break;
        case SDL_TEXTINPUT:
            for (const keys::KeyCodes& key : keys::codesForText(event.text.text)) {
                pushKey(key);
            }
            break;
        default:
            if (event.type == state.wakeEvent) {
                std::lock_guard lock(state.mutex);
                state.wakePending = false;
            }
            break;
    }
}

void handleEvents(Shared& state, Viewer& viewer) {
    SDL_Event event;
    int limit = waitLimitMilliseconds(state, viewer);
    if (limit != 0) {
        bool arrived = limit == windowPacing::Presents::forever
                           ? SDL_WaitEvent(&event)
                           : SDL_WaitEventTimeout(&event, limit);
        if (arrived) {
            handleEvent(state, viewer, event);
        }
    }
    for (int handled = 0; handled < windowPacing::eventsPerRound && SDL_PollEvent(&event);
         ++handled) {
        handleEvent(state, viewer, event);
    }
}

bool stopRequested(Shared& state) {
    std::lock_guard lock(state.mutex);
    if (state.stopping) {
        state.phase = Phase::Finished;
    }
    return state.stopping;
}

void runEventLoop(Shared& state, Viewer& viewer) {
    while (!stopRequested(state)) {
        handleEvents(state, viewer);
        presentWhenDue(state, viewer);
    }
    SDL_DestroyWindow(viewer.window);
}

void setPhase(Shared& state, Phase phase, std::string failure = {}) {
    std::lock_guard lock(state.mutex);
    state.phase = phase;
    state.failure = std::move(failure);
    state.changed.notify_all();
}

// What SDL says went wrong, or, where it says nothing, what failed in the player's words.
std::string reasonOf(const char* whatFailed) {
    const char* error = SDL_GetError();
    return *error == '\0' ? whatFailed : "SDL reported: " + std::string(error);
}

std::string failureText(const std::string& what, const std::string& reason) {
    return programName() + " " + what + "\n" + reason + "\n";
}

std::string noDisplay(const std::string& reason) {
    return failureText(
        "needs a graphical display (X11 or Wayland) for its window, and none could be opened.",
        reason);
}

// SDL's X11 driver opens two connections to the X server; without a descriptor for
// each, SDL finds no display.
constexpr int descriptorsForDisplay = 2;
// Once SDL has started on Wayland, the window takes descriptors of its own (shared
// memory pools, the renderer's driver, the keymap, libdecor's plugin): with fewer than 6
// left, as measured on weston, SDL and Mesa fail, or crash, as the window opens; 8
// leaves some to spare for another desktop's plugin.
constexpr int descriptorsForWaylandWindow = 8;

std::string noDisplayFound() {
    if (std::optional<std::string> tooFew =
            descriptors::tooFewFor(descriptorsForDisplay, "its connections to the display")) {
        return failureText("could not connect to the display.", *tooFew);
    }
    return noDisplay(reasonOf("SDL found no display."));
}

std::string noWindow(const std::string& reason) {
    return failureText("could not open its window.", reason);
}

std::optional<std::string> tooFewForWindow() {
    if (std::string_view(SDL_GetCurrentVideoDriver()) != "wayland") {
        return std::nullopt;
    }
    return descriptors::tooFewFor(descriptorsForWaylandWindow, "its window on Wayland");
}

// SDL_VIDEODRIVER in the environment outweighs the drivers the game asks for, and may
// choose one that shows no window anywhere (dummy, offscreen) or none on a desktop.
bool onDesktop() {
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return driver == "x11" || driver == "wayland";
}

std::string notOnDesktop() {
    return "SDL_VIDEODRIVER=" + std::string(SDL_GetHint(SDL_HINT_VIDEODRIVER)) + " chooses SDL's " +
           SDL_GetCurrentVideoDriver() +
           " driver, which shows no window on a desktop: unset SDL_VIDEODRIVER, or set it to "
           "x11 or wayland.";
}

// SDL's X11 driver has a window surface of its own wherever it knows the screen's pixel
// format: one copy to the X server, where a texture would add a renderer. Elsewhere (on
// Wayland, on an X screen of 30-bit colour) SDL shows the surface through a texture.
bool drawsItsOwnSurface(const SDL_DisplayMode& desktop) {
    return std::string_view(SDL_GetCurrentVideoDriver()) == "x11" &&
           desktop.format != SDL_PIXELFORMAT_UNKNOWN;
}

// Whether SDL can give a window anything to draw on, found before the game asks its
// questions: without a surface of the driver's own, only a window tells (a screen of
// 8-bit colours has neither that nor a renderer). The window stays hidden.
std::optional<std::string> whyNothingToDrawOn() {
    SDL_ClearError();
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1,
                                          1, SDL_WINDOW_HIDDEN);
    std::optional<std::string> reason;
    if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
        reason = reasonOf("SDL found no way to draw into a window on this display.");
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    return reason;
}

bool startVideo(Shared& state) {
    // Before SDL's own error handler, which hands every error on to the one it found.
    x11_errors::endProcessAtDisplayFailure(programName());
    SDL_DisplayMode desktop{};
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        setPhase(state, Phase::Failed, noDisplayFound());
        return false;
    }
    if (!onDesktop()) {
        setPhase(state, Phase::Failed, noDisplay(notOnDesktop()));
        return false;
    }
    if (std::optional<std::string> tooFew = tooFewForWindow()) {
        setPhase(state, Phase::Failed, noWindow(*tooFew));
        return false;
    }
    if (drawsItsOwnSurface(desktop)) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else if (std::optional<std::string> reason = whyNothingToDrawOn()) {
        setPhase(state, Phase::Failed,
                 failureText("cannot draw its window on this display.", *reason));
        return false;
    }
    std::lock_guard lock(state.mutex);
    state.screenWidth = desktop.w;
    state.screenHeight = desktop.h;
    state.phase = Phase::Ready;
    state.changed.notify_all();
    return true;
}

// False when the process ends before the game asks for its window.
bool waitForOpenRequest(Shared& state) {
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&] { return state.openRequested || state.stopping; });
    return !state.stopping;
}

bool createWindow(Shared& state, Viewer& viewer) {
    SDL_ClearError();
    // Shown once it has its surface: where SDL draws through its renderer, making the
    // surface makes the window anew, and the desktop would show the first one come and go.
    viewer.window =
        SDL_CreateWindow(programName().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         state.requestedWidth, state.requestedHeight, SDL_WINDOW_HIDDEN);
    if (viewer.window == nullptr) {
        setPhase(state, Phase::Failed, noWindow(reasonOf("The display did not make the window.")));
        return false;
    }
    viewer.surface = SDL_GetWindowSurface(viewer.window);
    if (viewer.surface == nullptr) {
        setPhase(state, Phase::Failed,
                 noWindow(reasonOf("SDL found no way to draw into the window on this display.")));
        return false;
    }
    SDL_ShowWindow(viewer.window);
    // While the window is not yet Open, so that no other thread pushes SDL events
    // while SDL's event settings change.
    viewer.modifiersFromX = x11_keys::hearKeyPressesOnly(viewer.window);
    SDL_StartTextInput();
    std::lock_guard lock(state.mutex);
    attachSurface(state, viewer.surface);
    state.wakeEvent = SDL_RegisterEvents(1);
    state.phase = Phase::Open;
    state.changed.notify_all();
    return true;
}

void runVideo(Shared& state) {
    // Signals are the terminal's business: SDL must not turn SIGINT into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A desktop or nothing: SDL would otherwise fall back to drawing off screen, or
    // take over a text console's frame buffer (SDL_VIDEODRIVER still may: see onDesktop).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    x11_screen::keepToNamedScreen();
    if (!startVideo(state)) {
        SDL_Quit();
        return;
    }
    if (waitForOpenRequest(state)) {
        Viewer viewer;
        if (createWindow(state, viewer)) {
            runEventLoop(state, viewer);
        }
    }
    SDL_Quit();
}

void runWindowThread(Shared& state) {
    runVideo(state);
    std::lock_guard lock(state.mutex);
    state.threadEnded = true;
    state.changed.notify_all();
}

void stopAtExit() {
    x11_errors::ignoreRefusedRequests();
    // The player gets the terminal back first, whatever the display does.
    terminal::stop();
    Shared& state = shared();
    std::unique_lock lock(state.mutex);
    state.stopping = true;
    wakeWindowThread(state);
    state.changed.notify_all();
    // exit() called on the window thread, by a library it calls into, cannot wait for
    // that thread's own end.
    if (!state.thread.joinable() || state.thread.get_id() == std::this_thread::get_id()) {
        return;
    }
    if (state.changed.wait_for(lock, windowThreadEndLimit, [&] { return state.threadEnded; })) {
        lock.unlock();
        state.thread.join();
    } else {
        // Stuck in a call to the display: the process ends around it.
        state.thread.detach();
    }
}

// Waits until ready holds, and ends the program with status 1 when the display
// leaves it waiting too long. The terminal is not in raw mode yet.
template <typename Ready>
void waitForDisplay(std::unique_lock<std::mutex>& lock, Ready ready) {
    if (!shared().changed.wait_for(lock, displayAnswerLimit, ready)) {
        std::fprintf(stderr, "%s: the display does not answer.\n", programName().c_str());
        _exit(1);
    }
}

}  // namespace

void start() {
    Shared& state = shared();
    state.thread = threads::start("window thread", [&state] { runWindowThread(state); });
    std::unique_lock lock(state.mutex);
    waitForDisplay(lock, [&] { return state.phase != Phase::Starting; });
    if (state.phase == Phase::Failed) {
        lock.unlock();
        state.thread.join();
        std::fputs(state.failure.c_str(), stderr);
        _exit(1);
    }
    std::atexit(stopAtExit);
}

void open(int width, int height) {
    Shared& state = shared();
    std::unique_lock lock(state.mutex);
    state.requestedWidth = width;
    state.requestedHeight = height;
    state.openRequested = true;
    state.changed.notify_all();
    waitForDisplay(lock,
                   [&] { return state.phase == Phase::Open || state.phase == Phase::Failed; });
    if (state.phase == Phase::Failed) {
        std::fputs(state.failure.c_str(), stderr);
        lock.unlock();
        std::exit(1);
    }
}

}  // namespace window

namespace backend {

using window::Phase;
using window::Shared;
using window::shared;
using window::Shown;

void openWindow(int width, int height) {
    window::open(width, height);
    terminal::startReading(consoleKeys());
}

// The comparison stores only what changed into what the window shows, and tells the
// window thread where: a piece that moves a row costs a few rows' copy, not the picture's.
void publish() {
    Shared& state = shared();
    std::lock_guard lock(state.mutex);
    Shown& shown = state.shown;
    if (state.phase == Phase::Open &&
        areas::copyChanges(shown.pixels, shown.rowPixels, shown.pending,
                           windowPacing::areasPerPresent)) {
        window::wakeWindowThread(state);
    }
}

int screenWidth() {
    std::lock_guard lock(shared().mutex);
    return shared().screenWidth;
}

int screenHeight() {
    std::lock_guard lock(shared().mutex);
    return shared().screenHeight;
}

}  // namespace backend
