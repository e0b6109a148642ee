// Loading, saving and querying a library of ten years' listening, next to a plain parse and
// dump of the same document; and the save of a typical library, which the model repeats every
// 5 s on the main thread while something plays.

#include "library/AtomicFile.h"
#include "library/DayFormat.h"
#include "library/Library.h"
#include "library/LibraryFile.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace harkwell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

const fs::path &benchFolder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "harkwell-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

// `discCount` discs over `dayCount` days up to 2026-01-01: 20 sessions and 50 looked-up words
// per disc, each lookup also in the log, and two discs heard on every day.
fs::path writeLibrary(const std::string &name, int discCount, int dayCount)
{
    std::mt19937 random(7);
    const TimePoint end = sys_days{year{2026} / 1 / 1};
    const TimePoint begin = end - days{dayCount};
    const auto someTime = [&] { return begin + seconds{random() % (static_cast<unsigned>(dayCount) * 86'400u)}; };

    Discs discs;
    LookupLog log;
    std::vector<std::string> ids;
    for (int d = 0; d < discCount; ++d) {
        char id[21];
        std::snprintf(id, sizeof id, "%020x", static_cast<unsigned>(d * 2654435761u));
        DiscRecord disc;
        disc.id = id;
        disc.title = "Lectures on the History of Philosophy, volume " + std::to_string(d);
        for (int t = 0; t < 12; ++t) {
            disc.trackTitles.push_back("Lecture " + std::to_string(t + 1));
            disc.trackStarts.push_back(t * 13'230'000LL);
        }
        disc.totalFrames = 12 * 13'230'000LL;
        disc.firstSeen = someTime();
        disc.lastHeard = someTime();
        disc.position = 4'410'000;
        disc.completions = 3;
        for (int s = 0; s < 20; ++s) {
            ListenSession session;
            session.start = someTime();
            session.end = session.start + minutes{40};
            session.startFrame = s * 1'000'000LL;
            session.endFrame = session.startFrame + 105'840'000;
            session.outcome = s % 4 == 0 ? Outcome::finished : Outcome::stopped;
            session.lookups = 2;
            if (s % 5 == 0)
                session.device = "Anna's iPhone";
            disc.sessions.push_back(session);
        }
        for (int w = 0; w < 50; ++w) {
            const std::string word = "word" + std::to_string(d) + "x" + std::to_string(w);
            const TimePoint when = someTime();
            disc.lookups.push_back({word, when, w % 3 == 0 ? std::optional<std::string>("origin") : std::nullopt});
            log.push_back({word, id, when});
        }
        ids.push_back(id);
        discs.emplace(id, std::move(disc));
    }
    std::sort(log.begin(), log.end(), [](const LookupEvent &a, const LookupEvent &b) { return a.date < b.date; });
    Listened listened;
    for (int day = 0; day < dayCount; ++day) {
        auto &perDisc = listened[dayFormat::key(begin + days{day} + hours{12})];
        perDisc[ids[random() % ids.size()]] += 1'800;
        perDisc[ids[random() % ids.size()]] += 900;
    }
    const auto file = benchFolder() / name;
    replaceFileAtomically(file, encodeLibrary(discs, listened, log));
    return file;
}

const fs::path &tenYears()
{
    static const fs::path file = writeLibrary("ten-years.json", 3'000, 3'650);
    return file;
}

const fs::path &typical()
{
    static const fs::path file = writeLibrary("typical.json", 50, 365);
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

// What the caller waits for: the text is made, the file is written on the writer thread.
void SaveTenYears(benchmark::State &state)
{
    Library library(tenYears());
    for (auto _ : state)
        library.save();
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
BENCHMARK(SaveTenYearsToDisk)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(EncodeTenYears)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(PlainDumpTenYears)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(QueriesTenYears)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(QueryTenYears)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveTypical)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SaveTypicalToDisk)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
} // namespace harkwell

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(harkwell::benchFolder(), ignored);
}
