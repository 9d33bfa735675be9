// The floor every figure of the record is measured against: one memset of the largest
// picture (1100 x 900 pixels, a 300 x 300 board in 3-pixel cells), the least any way of
// making a new picture of that size costs. Each benchmark program measures it again in
// its own run, so that a figure and its floor share the machine's state.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t pictureWidth = 1100;
constexpr std::size_t pictureHeight = 900;

void memsetOfThePicture(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(pictureWidth * pictureHeight);
    for (auto _ : state) {
        std::memset(pixels.data(), 0, pixels.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(memsetOfThePicture)->Unit(benchmark::kMillisecond);

}  // namespace
