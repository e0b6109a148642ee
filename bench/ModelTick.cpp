// The model's tick with a disc loaded and playing: under 0.1 ms at the median. The 50th tick's
// save and presence check are left out of the timing (a save rewrites the library file, so
// the iterations are fixed to keep the run short).

#include "WidgetBenchMain.h"
#include "model/ModelFakes.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace harkwell;

void BM_TickWhilePlaying(benchmark::State &state)
{
    test::ModelRig rig;
    rig.insert(test::testDisc(12, 300, "Lectures"));
    rig.model->send(Handover::MacPlay{});
    for (auto _ : state) {
        rig.player->playhead += 4'410;
        if ((rig.model->ticks() + 1) % 50 == 0) {
            state.PauseTiming();
            rig.model->tick();
            state.ResumeTiming();
            continue;
        }
        rig.model->tick();
    }
}
BENCHMARK(BM_TickWhilePlaying)
    ->Iterations(5000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return harkwell::bench::runWithWidgets(argc, argv); }
