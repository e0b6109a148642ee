// The player's render step for one 512-frame buffer from a fully cached disc: the work the
// real-time audio thread does per callback. Target: under 2 µs (median).

#include "disc/Render.h"
#include "disc/CachedDisc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace harkwell;

void renderOneBuffer(benchmark::State &bench)
{
    constexpr std::int64_t total = 60 * kFramesPerSecond;
    constexpr std::size_t frames = 512;
    const auto audio = test::cachedDisc(total, test::rampSample);
    PlayerState state;
    state.playing = true;
    std::vector<float> left(frames);
    std::vector<float> right(frames);
    for (auto _ : bench) {
        if (state.frame.load() + static_cast<std::int64_t>(frames) > total)
            state.frame = 0;
        const bool silent = renderFrames(state, *audio, total, frames, left.data(), right.data());
        benchmark::DoNotOptimize(silent);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(renderOneBuffer)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
