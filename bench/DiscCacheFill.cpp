// Filling the whole-disc cache of a 74-minute disc, against a plain sequential read of the same
// source in the same run, and against a plain copy of it (read, written to a file beside the
// cache and synced), the most a fill that keeps the samples on the disk can reach: from a folder
// of AIFF tracks, and from a .cue/.bin image through libcdio. Also the growth of the process's
// private (anonymous) memory while the cache fills, which must stay small because the samples
// live in the mapped file.

#include "common/Frames.h"
#include "disc/Disc.h"
#include "disc/DiscAudio.h"
#include "fixtures/DiscFixtures.h"
#include "fixtures/SpokenAudio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace harkwell;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kDiscFrames = 74LL * 60 * kFramesPerSecond;

struct Fixture {
    std::filesystem::path dir;
    fixtures::LongDisc disc;
};

const Fixture &fixture()
{
    static const Fixture made = [] {
        Fixture f;
        const char *base = std::getenv("HARKWELL_BENCH_DIR");
        f.dir = std::filesystem::path(base && *base ? base : "/tmp") / ("harkwell-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f.dir);
        auto speech = fixtures::spokenAudio(
            "This is a long lecture about the history of spoken books, read slowly for the benchmark.");
        if (speech.empty())
            speech.assign(88'200, 1);
        f.disc = fixtures::writeLongDisc(f.dir, speech, kDiscFrames, 12);
        return f;
    }();
    return made;
}

// The process's resident anonymous memory in bytes (a counter: reading it walks no pages).
std::int64_t anonymousBytes()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("RssAnon:", 0) == 0) {
            std::istringstream fields(line.substr(8));
            std::int64_t kb = 0;
            fields >> kb;
            return kb * 1024;
        }
    }
    return 0;
}

// Drops the files from the page cache, so that every run reads them from the disk as a disc
// that was never read before would be.
void evict(const std::vector<std::filesystem::path> &files)
{
    for (const auto &file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double plainRead(const std::vector<std::filesystem::path> &files)
{
    evict(files);
    std::vector<char> buffer(1 << 20);
    const auto start = Clock::now();
    std::int64_t total = 0;
    for (const auto &file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += n;
        if (fd >= 0)
            ::close(fd);
    }
    benchmark::DoNotOptimize(total);
    return seconds(Clock::now() - start);
}

// Reads the files in turn into one file at `copy`, then syncs it; the time until it is on disk.
double plainCopy(const std::vector<std::filesystem::path> &files, const std::filesystem::path &copy)
{
    evict(files);
    std::vector<char> buffer(1 << 20);
    const auto start = Clock::now();
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (const auto &file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        for (ssize_t n; fd >= 0 && out >= 0 && (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
            if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
                break;
        }
        if (fd >= 0)
            ::close(fd);
    }
    if (out >= 0) {
        ::fsync(out);
        ::close(out);
    }
    const double taken = seconds(Clock::now() - start);
    std::filesystem::remove(copy);
    return taken;
}

struct FillResult {
    double seconds = 0; // until every chunk is marked
    double durable = 0; // until the reader ended with the map and samples on disk
    std::int64_t anonymousGrowth = 0;
    bool complete = false;
};

FillResult fill(const DiscVolume &volume, const std::filesystem::path &cacheDir,
                const std::vector<std::filesystem::path> &sourceFiles)
{
    evict(sourceFiles);
    std::filesystem::remove_all(cacheDir);
    std::filesystem::create_directories(cacheDir);
    DiscAudioEnvironment env;
    env.cacheDir = cacheDir;
    FillResult result;
    const std::int64_t before = anonymousBytes();
    std::int64_t peak = before;
    const auto start = Clock::now();
    {
        const auto audio = DiscAudio::create(volume, 0, env);
        if (!audio)
            return result;
        while (audio->isReading()) {
            peak = std::max(peak, anonymousBytes());
            if (result.seconds == 0 && audio->filledCount.load() == audio->chunkCount())
                result.seconds = seconds(Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        result.durable = seconds(Clock::now() - start);
        if (result.seconds == 0)
            result.seconds = result.durable;
        result.complete = audio->filledCount.load() == audio->chunkCount();
    }
    result.anonymousGrowth = peak - before;
    std::filesystem::remove_all(cacheDir);
    return result;
}

void compare(benchmark::State &state, const char *name, const std::filesystem::path &url,
             const std::vector<std::filesystem::path> &plainFiles, double target, double copyTarget)
{
    const auto &f = fixture();
    const auto volume = DiscVolume::open(url);
    if (!volume) {
        state.SkipWithError("the disc does not open");
        return;
    }
    const double megabytes = static_cast<double>(volume->totalBytes()) / 1e6;
    // The machine is shared: plain reads, copies and fills alternate, and the medians are compared.
    constexpr int kRounds = 3;
    for (auto _ : state) {
        std::vector<double> plain;
        std::vector<double> copies;
        std::vector<FillResult> fills;
        plain.push_back(plainRead(plainFiles));
        for (int round = 0; round < kRounds; ++round) {
            fills.push_back(fill(*volume, f.dir / "cache", plainFiles));
            plain.push_back(plainRead(plainFiles));
            copies.push_back(plainCopy(plainFiles, f.dir / "copy.pcm"));
            if (!fills.back().complete) {
                state.SkipWithError("the cache did not fill");
                return;
            }
        }
        std::sort(plain.begin(), plain.end());
        std::sort(copies.begin(), copies.end());
        const double copyTime = copies[copies.size() / 2];
        std::sort(fills.begin(), fills.end(), [](const auto &a, const auto &b) { return a.seconds < b.seconds; });
        const double plainTime = plain[plain.size() / 2];
        const FillResult &filled = fills[fills.size() / 2];
        std::int64_t growth = 0;
        for (const auto &one : fills)
            growth = std::max(growth, one.anonymousGrowth);
        const double ratio = plainTime / filled.seconds;
        std::vector<double> durable;
        for (const auto &one : fills)
            durable.push_back(one.durable);
        std::sort(durable.begin(), durable.end());
        const double copyRatio = copyTime / durable[durable.size() / 2];
        state.counters["plain_MBps"] = megabytes / plainTime;
        state.counters["fill_MBps"] = megabytes / filled.seconds;
        state.counters["ratio"] = ratio;
        state.counters["durable_s"] = filled.durable;
        state.counters["copy_MBps"] = megabytes / copyTime;
        state.counters["ratio_to_copy"] = copyRatio;
        state.counters["anon_growth_MB"] = static_cast<double>(growth) / (1 << 20);
        std::printf("%s: %.0f MB, medians of %d: plain read %.2f s (%.0f MB/s), cache fill %.2f s (%.0f MB/s; on disk "
                    "after %.2f s), "
                    "ratio %.2f (target %.2f) %s; private memory growth at most %.1f MB (target < 64) %s\n",
                    name, megabytes, kRounds, plainTime, megabytes / plainTime, filled.seconds,
                    megabytes / filled.seconds, filled.durable, ratio, target, ratio >= target ? "met" : "MISSED",
                    static_cast<double>(growth) / (1 << 20), growth < (64 << 20) ? "met" : "MISSED");
        std::printf("%s: plain copy (read, write, sync) %.2f s (%.0f MB/s), cache fill on disk after %.2f s: ratio "
                    "%.2f (target %.2f) %s\n",
                    name, copyTime, megabytes / copyTime, durable[durable.size() / 2], copyRatio, copyTarget,
                    copyRatio >= copyTarget ? "met" : "MISSED");
    }
}

void BM_FillFromFolder(benchmark::State &state)
{
    compare(state, "folder", fixture().disc.folder, fixture().disc.trackFiles, 0.8, 0.8);
}

void BM_FillFromImage(benchmark::State &state)
{
    compare(state, "image", fixture().disc.cue, {fixture().disc.bin}, 0.5, 0.8);
}

BENCHMARK(BM_FillFromFolder)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillFromImage)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(fixture().dir, ignored);
    return 0;
}
