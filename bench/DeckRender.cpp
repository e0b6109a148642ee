// Rendering cost of the tape deck at phone-screen size (1,170 x 1,224 pixels): one animation
// frame with the still layers already cached, and a first frame that builds them.

#include "deck/TapeDeckCanvas.h"
#include "diagnostics/DeckBench.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_DeckFrame(benchmark::State &state)
{
    harkwell::DeckRenderer renderer;
    int i = 0;
    for (auto _ : state) {
        QImage picture = renderer.render(harkwell::benchDeck(i++ % 40), QSize(1170, 1224));
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_DeckFrame)->Unit(benchmark::kMillisecond);

void BM_DeckFirstFrame(benchmark::State &state)
{
    for (auto _ : state) {
        harkwell::DeckRenderer renderer;
        QImage picture = renderer.render(harkwell::benchDeck(0), QSize(1170, 1224));
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_DeckFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
