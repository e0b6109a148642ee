// The statistics page for a library of ten years' listening (3,000 discs, 150,000 lookups):
// built and painted, and switched between daily and weekly buckets. Targets: under 100 ms to
// build and paint, under 50 ms to switch.

#include "TenYearLibrary.h"

#include "library/Library.h"
#include "stats/StatCard.h"
#include "ui/Controls.h"
#include "ui/StatsView.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace harkwell {
namespace {

constexpr QSize kPage(900, 1400);

void paint(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BuildAndPaintTenYears(benchmark::State &state)
{
    Library library(bench::tenYearsToToday());
    for (auto _ : state) {
        StatsView page(library);
        page.resize(kPage);
        page.show();
        paint(page);
    }
}

// A click on the switch that is not chosen: the cards are made again and painted.
void SwitchTenYears(benchmark::State &state)
{
    Library library(bench::tenYearsToToday());
    StatsView page(library);
    page.resize(kPage);
    page.show();
    paint(page);
    bool weekly = false;
    for (auto _ : state) {
        weekly = !weekly;
        (weekly ? page.weeklyButton() : page.dailyButton())->click();
        paint(page);
    }
}

BENCHMARK(BuildAndPaintTenYears)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(SwitchTenYears)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
} // namespace harkwell

int main(int argc, char **argv)
{
    const auto home = harkwell::bench::benchFolder();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
        std::filesystem::create_directories(home / name);
        setenv(name, (home / name).c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}
