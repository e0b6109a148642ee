// The statistics page for a library of ten years' listening (3,000 discs, 150,000 lookups) up to
// today: built and painted, and switched between daily and weekly buckets. Targets: under 100 ms
// to build and paint, under 50 ms to switch.

#include "fixtures/LibraryFixtures.h"
#include "library/Library.h"
#include "ui/Controls.h"
#include "ui/StatsView.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace harkwell {
namespace {

namespace fs = std::filesystem;

constexpr QSize kPage(900, 1400);

// The benchmark's own folders (the switch stores its setting); removed at the end.
const fs::path &home()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "harkwell-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

// Ten years up to today, so that the charts have every one of their days. Never saved.
std::unique_ptr<Library> tenYears()
{
    static const LibraryStore store = fixtures::yearsOfListening(3'000, 3'650, std::chrono::system_clock::now());
    auto library = std::make_unique<Library>(home() / "never-written.json");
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

int main(int argc, char **argv)
{
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
        std::filesystem::create_directories(harkwell::home() / name);
        setenv(name, (harkwell::home() / name).c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(harkwell::home(), ignored);
}
