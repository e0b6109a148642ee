// A word looked up in all dictionaries through the private dictd: once the server runs, and
// with the server's start included. Targets: under 20 ms median running, under 200 ms with start.

#include "lookup/DictionaryLookup.h"
#include "platform/dictionary/DictdService.h"

#include <benchmark/benchmark.h>

namespace {

using namespace harkwell;

// A short entry, a long one (GCIDE's "run"), an inflected form found through its head, and a
// word no dictionary has, which asks every dictionary.
const char *const words[] = {"apposition", "run", "brought", "zzxqjv"};

void lookupWithServerRunning(benchmark::State &state)
{
    dictionary::DictdService service{dictionary::DictdOptions{}};
    DictionaryLookup lookup(service);
    const QString word = words[state.range(0)];
    const bool known = lookup.define(word, "").has_value(); // starts the server
    int answered = 0;
    for (auto _ : state)
        answered += lookup.define(word, "").has_value() == known ? 1 : 0;
    // Every lookup must give what the first gave, or the figures measure failures.
    state.counters["same"] = benchmark::Counter(answered, benchmark::Counter::kAvgIterations);
    state.SetLabel(word.toStdString());
}
BENCHMARK(lookupWithServerRunning)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void lookupIncludingServerStart(benchmark::State &state)
{
    const QString word = words[state.range(0)];
    for (auto _ : state) {
        dictionary::DictdService service{dictionary::DictdOptions{}};
        DictionaryLookup lookup(service);
        benchmark::DoNotOptimize(lookup.define(word, ""));
    }
    state.SetLabel(word.toStdString());
}
BENCHMARK(lookupIncludingServerStart)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
