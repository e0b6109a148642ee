// GCIDE's longest entry in use, "run", shown in the inspector: laid out and painted, the part in
// view and the whole of it. Target: under 30 ms for the part in view.

#include "WidgetBenchMain.h"
#include "lookup/DictionaryLookup.h"
#include "platform/dictionary/DictdService.h"
#include "ui/EntryView.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace harkwell {
namespace {

constexpr int kWidth = 664; // the inspector's remembered width less its padding
constexpr int kInView = 1100;

const DictEntry &run()
{
    static const DictEntry entry = [] {
        dictionary::DictdService service{dictionary::DictdOptions{}};
        const auto found = DictionaryLookup(service).define("run", "");
        if (!found)
            std::abort(); // the dictionaries are missing: nothing to measure
        return *found;
    }();
    return entry;
}

void layOutAndPaint(benchmark::State &state, bool whole)
{
    run();
    for (auto _ : state) {
        EntryView view;
        view.setEntry(run());
        const int height = view.heightForWidth(kWidth);
        view.resize(kWidth, height);
        const QRect shown(0, 0, kWidth, whole ? height : std::min(height, kInView));
        QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        view.render(&image, {}, shown);
        benchmark::DoNotOptimize(image.constBits());
        state.counters["height"] = height;
    }
}

void RunInView(benchmark::State &state) { layOutAndPaint(state, false); }
void RunWhole(benchmark::State &state) { layOutAndPaint(state, true); }

BENCHMARK(RunInView)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(RunWhole)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
} // namespace harkwell

int main(int argc, char **argv) { return harkwell::bench::runWithWidgets(argc, argv); }
