// Loading, saving and querying a library of ten years' listening, next to a plain parse and
// dump of the same document with nlohmann-json; and loading and saving a typical library. The
// model saves every 5 s while something plays; what a save costs the main thread is SaveTenYears
// and SaveTypical, what it costs until the file is on the disk the ...ToDisk ones.

#include "PrivateHome.h"
#include "fixtures/LibraryFixtures.h"
#include "library/AtomicFile.h"
#include "library/Library.h"
#include "library/LibraryFile.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace harkwell {
namespace {

namespace fs = std::filesystem;
fs::path writeLibrary(const std::string &name, const LibraryStore &store)
{
    const auto file = bench::privateHome() / name;
    replaceFileAtomically(file, encodeLibrary(store.discs, store.listened, store.lookupLog));
    return file;
}

const fs::path &tenYears()
{
    static const fs::path file = writeLibrary("ten-years.json", fixtures::tenYearsOfListening());
    return file;
}

const fs::path &typical()
{
    static const fs::path file = writeLibrary("typical.json", fixtures::yearsOfListening(50, 365));
    return file;
}

std::string bytesOf(const fs::path &file)
{
    std::string bytes;
    readWholeFile(file, bytes);
    return bytes;
}

void LoadTenYears(benchmark::State &state)
{
    tenYears(); // made once, outside the timing
    for (auto _ : state) {
        Library library(tenYears());
        benchmark::DoNotOptimize(library.discs().size());
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(tenYears())) / 1e6;
}

void PlainParseTenYears(benchmark::State &state)
{
    const auto &file = tenYears();
    for (auto _ : state) {
        const auto document = nlohmann::json::parse(bytesOf(file));
        benchmark::DoNotOptimize(document.size());
    }
}

// What the caller waits for: a copy of the library is handed to the writer thread, which makes
// the text and writes the file.
void SaveTenYears(benchmark::State &state)
{
    Library library(tenYears());
    for (auto _ : state)
        library.save();
}

// A save and the change of the playing disc's record that follows it while the writer still
// holds the copy: the change copies the index of the discs (pointers) and the one record first.
void SaveThenEditTenYears(benchmark::State &state)
{
    Library library(tenYears());
    const std::string someDisc = library.discs().begin()->first;
    const TimePoint now = std::chrono::system_clock::now();
    for (auto _ : state) {
        library.save();
        library.editDiscs([&](Discs &discs) { ++discs.at(someDisc).position; });
        library.addListening(5, someDisc, now);
    }
}

// Until the file is on the disk (written and flushed).
void SaveTenYearsToDisk(benchmark::State &state)
{
    Library library(tenYears());
    for (auto _ : state) {
        library.save();
        library.waitForSaves();
    }
}

void EncodeTenYears(benchmark::State &state)
{
    Library library(tenYears());
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeLibrary(library.discs(), library.listened(), library.lookupLog()).size());
}

void PlainDumpTenYears(benchmark::State &state)
{
    const auto document = nlohmann::json::parse(bytesOf(tenYears()));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.dump(2).size());
}

void QueriesTenYears(benchmark::State &state)
{
    Library library(tenYears());
    const std::string someDisc = library.discs().begin()->first;
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.days().size());
        benchmark::DoNotOptimize(library.minutesByDay().size());
        benchmark::DoNotOptimize(library.completionsByDay().size());
        benchmark::DoNotOptimize(library.wordsByDay().size());
        benchmark::DoNotOptimize(library.secondsForDisc(someDisc));
    }
}

// One query at a time: 0 days(), 1 minutesByDay(), 2 completionsByDay(), 3 wordsByDay(),
// 4 secondsForDisc().
void QueryTenYears(benchmark::State &state)
{
    Library library(tenYears());
    const std::string someDisc = library.discs().begin()->first;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(library.days().size());
            break;
        case 1:
            benchmark::DoNotOptimize(library.minutesByDay().size());
            break;
        case 2:
            benchmark::DoNotOptimize(library.completionsByDay().size());
            break;
        case 3:
            benchmark::DoNotOptimize(library.wordsByDay().size());
            break;
        default:
            benchmark::DoNotOptimize(library.secondsForDisc(someDisc));
            break;
        }
    }
}

void LoadTypical(benchmark::State &state)
{
    typical(); // made once, outside the timing
    for (auto _ : state) {
        Library library(typical());
        benchmark::DoNotOptimize(library.discs().size());
    }
}

void SaveTypical(benchmark::State &state)
{
    Library library(typical());
    for (auto _ : state)
        library.save();
    state.counters["KB"] = static_cast<double>(fs::file_size(typical())) / 1e3;
}

void SaveTypicalToDisk(benchmark::State &state)
{
    Library library(typical());
    for (auto _ : state) {
        library.save();
        library.waitForSaves();
    }
}

BENCHMARK(LoadTenYears)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(PlainParseTenYears)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(SaveTenYears)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(SaveThenEditTenYears)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(SaveTenYearsToDisk)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(EncodeTenYears)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(PlainDumpTenYears)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(QueriesTenYears)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(QueryTenYears)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTypical)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SaveTypical)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SaveTypicalToDisk)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
} // namespace harkwell

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
