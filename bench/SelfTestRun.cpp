// The self-test on a generated ten-track spoken disc, start to end with a cold disc cache each
// time: the read, the speech session on the eighth track, the dictionary lookups. The target is
// a whole run in under 20 s with status 0 (the "status" counter).

#include "diagnostics/SelfTest.h"

#include "diagnostics/SpokenDisc.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <sstream>

namespace harkwell {
namespace {

void selfTestOnSpokenDisc(benchmark::State &state)
{
    // A private home, so that neither the cache nor the library of the user is touched.
    static QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
        setenv(name, home.filePath(name).toUtf8().constData(), 1);
    const auto disc = test::writeSpokenDisc(home.filePath("disc").toStdString());
    SelfTestSetup setup;
    setup.mounted = [&] { return std::vector<std::filesystem::path>{disc.folder}; };
    int status = -1;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(home.filePath("XDG_CACHE_HOME").toStdString());
        state.ResumeTiming();
        std::ostringstream report;
        status = runSelfTest(setup, report);
    }
    state.counters["status"] = status;
}

BENCHMARK(selfTestOnSpokenDisc)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace harkwell

BENCHMARK_MAIN();
