// Key to wake: from a key pushed into the console key queue by another thread to the
// game thread, asleep in its wait on that queue, running again. Each iteration is one
// key. The pushing thread waits until the game thread is asleep in the kernel before it
// pushes, so that every key measures a real wake-up and never a thread that had not
// gone to sleep yet. Targets: median at most 0.2 ms, 99th percentile at most 2 ms.

#include <benchmark/benchmark.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared/key_queue.h"

namespace {

constexpr int keyCount = 10'000;
constexpr std::int64_t waitLimit = 1'000'000'000;
constexpr std::array<int, 1> letterS{115};

// The scheduler state of one thread of this process: 'R' running, 'S' asleep, ...
char threadState(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the command name, which is in parentheses and may hold spaces.
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd == std::string::npos || nameEnd + 2 >= line.size() ? '?' : line[nameEnd + 2];
}

struct Handover {
    KeyQueue queue;
    std::atomic<pid_t> waiter{0};
    std::atomic<bool> armed{false};
    std::atomic<std::int64_t> pushedAt{0};
};

void pushWhenAsleep(Handover& handover) {
    for (int key = 0; key < keyCount; ++key) {
        while (!handover.armed.load()) {
            std::this_thread::yield();
        }
        while (threadState(handover.waiter.load()) != 'S') {
            std::this_thread::yield();
        }
        handover.armed = false;
        handover.pushedAt = monotonicClockNanoseconds();
        handover.queue.push(letterS);
    }
}

double percentile(std::vector<double> samples, double fraction) {
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank),
                     samples.end());
    return samples[rank];
}

void keyToWake(benchmark::State& state) {
    Handover handover;
    handover.waiter = gettid();
    std::thread pusher(pushWhenAsleep, std::ref(handover));
    std::vector<double> wakeMilliseconds;
    wakeMilliseconds.reserve(keyCount);
    for (auto _ : state) {
        handover.armed = true;
        handover.queue.waitUntil(monotonicClockNanoseconds() + waitLimit);
        const std::int64_t awake = monotonicClockNanoseconds();
        const std::int64_t wake = awake - handover.pushedAt.load();
        if (handover.queue.read() != letterS[0]) {
            state.SkipWithError("the queue gave back another code");
            break;
        }
        state.SetIterationTime(static_cast<double>(wake) * 1e-9);
        wakeMilliseconds.push_back(static_cast<double>(wake) * 1e-6);
    }
    pusher.join();
    if (wakeMilliseconds.empty()) {
        return;
    }
    state.counters["median_ms"] = percentile(wakeMilliseconds, 0.5);
    state.counters["p99_ms"] = percentile(wakeMilliseconds, 0.99);
    state.counters["max_ms"] = *std::max_element(wakeMilliseconds.begin(), wakeMilliseconds.end());
}

BENCHMARK(keyToWake)->Iterations(keyCount)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
