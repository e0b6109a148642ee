// The statistics page for a library of ten years' listening (3,000 discs, 150,000 lookups) up to
// today: built and painted, and switched between daily and weekly buckets. Targets: under 100 ms
// to build and paint, under 50 ms to switch.

#include "WidgetBenchMain.h"
#include "fixtures/LibraryFixtures.h"
#include "library/Library.h"
#include "ui/Controls.h"
#include "ui/StatsView.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace harkwell {
namespace {

constexpr QSize kPage(900, 1400);

// Ten years up to today, so that the charts have every one of their days. Never saved.
std::unique_ptr<Library> tenYears()
{
    static const LibraryStore store = fixtures::yearsOfListening(3'000, 3'650, std::chrono::system_clock::now());
    auto library = std::make_unique<Library>(bench::privateHome() / "never-written.json");
    library->setDiscs(store.discs);
    library->setListened(store.listened);
    library->setLookupLog(store.lookupLog);
    return library;
}

void paint(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BuildAndPaintTenYears(benchmark::State &state)
{
    const auto library = tenYears();
    for (auto _ : state) {
        StatsView page(*library);
        page.resize(kPage);
        page.show();
        paint(page);
    }
}

// A click on the switch that is not chosen: the setting is stored, the cards are made again and
// painted.
void SwitchTenYears(benchmark::State &state)
{
    const auto library = tenYears();
    StatsView page(*library);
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

int main(int argc, char **argv) { return harkwell::bench::runWithWidgets(argc, argv); }
