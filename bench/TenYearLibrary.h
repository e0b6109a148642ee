/*
 * Writes made-up library files for the benchmarks and hands out their paths. benchFolder makes one
 * temporary folder per run. writeLibrary builds discs, their sessions and lookups, a lookup log
 * and per-day listening from a fixed-seed generator, then encodes them into one file in that
 * folder. tenYears, tenYearsToToday and typical each write their file on the first call and return
 * the same path afterwards.
 */
#pragma once

// Library files for the benchmarks: ten years of listening, and a typical year, written once per
// run into a private folder that main() removes.

#include "library/AtomicFile.h"
#include "library/DayFormat.h"
#include "library/LibraryFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace harkwell::bench {

inline const std::filesystem::path &benchFolder()
{
    // The lambda runs once, on the first call, so every library of a run lands in one folder;
    // mkdtemp fills in the XXXXXX inside the string's own buffer, and if it fails the process
    // aborts.
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "harkwell-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// `discCount` discs over `dayCount` days up to `end`: 20 sessions and 50 looked-up words per
// disc, each lookup also in the log, and two discs heard on every day.
inline std::filesystem::path writeLibrary(const std::string &name, int discCount, int dayCount,
                                          TimePoint end = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1})
{
    using namespace std::chrono;
    // The fixed seed gives the same times and picks on every run for the same discCount, dayCount
    // and end.
    std::mt19937 random(7);
    const TimePoint begin = end - days{dayCount};
    // A whole number of seconds within [begin, end): for 3,650 days the modulus is 315,360,000,
    // which still fits in an unsigned int.
    const auto someTime = [&] { return begin + seconds{random() % (static_cast<unsigned>(dayCount) * 86'400u)}; };

    Discs discs;
    LookupLog log;
    std::vector<std::string> ids;
    for (int d = 0; d < discCount; ++d) {
        char id[21];
        // The multiply wraps in unsigned arithmetic, and the result is zero-padded to 20 hex
        // digits; 21 chars hold those and the terminator.
        std::snprintf(id, sizeof id, "%020x", static_cast<unsigned>(d * 2654435761u));
        DiscRecord disc;
        disc.id = id;
        disc.title = "Lectures on the History of Philosophy, volume " + std::to_string(d);
        for (int t = 0; t < 12; ++t) {
            disc.trackTitles.push_back("Lecture " + std::to_string(t + 1));
            // Tracks start 13,230,000 frames apart, so the 12 of them make up the 158,760,000
            // total set below.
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
            // Sessions start 1,000,000 frames apart but each spans 105,840,000, so they overlap; s
            // = 0, 4, 8, 12 and 16 finish, 5 of 20.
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
            // Every third word, w = 0, 3, …, 48, carries an origin: 17 of the 50.
            disc.lookups.push_back({word, when, w % 3 == 0 ? std::optional<std::string>("origin") : std::nullopt});
            log.push_back({word, id, when});
        }
        ids.push_back(id);
        discs.emplace(id, std::move(disc));
    }
    // The log is filled disc by disc, so it is sorted by date here; each disc's own lookups stay
    // in the order they were made.
    std::sort(log.begin(), log.end(), [](const LookupEvent &a, const LookupEvent &b) { return a.date < b.date; });
    Listened listened;
    for (int day = 0; day < dayCount; ++day) {
        auto &perDisc = listened[dayFormat::key(begin + days{day} + hours{12})];
        // Both picks may hit the same disc, which then gets 2,700 that day.
        perDisc[ids[random() % ids.size()]] += 1'800;
        perDisc[ids[random() % ids.size()]] += 900;
    }
    const auto file = benchFolder() / name;
    replaceFileAtomically(file, encodeLibrary(discs, listened, log));
    return file;
}

inline const std::filesystem::path &tenYears()
{
    static const std::filesystem::path file = writeLibrary("ten-years.json", 3'000, 3'650);
    return file;
}

// The same ten years up to this day, so that the charts of the statistics have their every day.
inline const std::filesystem::path &tenYearsToToday()
{
    static const std::filesystem::path file =
        writeLibrary("ten-years-to-today.json", 3'000, 3'650, std::chrono::system_clock::now());
    return file;
}

inline const std::filesystem::path &typical()
{
    static const std::filesystem::path file = writeLibrary("typical.json", 50, 365);
    return file;
}

} // namespace harkwell::bench
