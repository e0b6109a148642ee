/*
 * Checks every link of playback once on the first mounted disc and writes one report line per
 * link. It prints the volume, fills the disc cache from the eighth track, or the one startTrack
 * picks, and reports the sample peak. It then runs a speech session whose callbacks feed a shared
 * Box, and finally does three dictionary lookups and prints the library path. Each failure before
 * speech writes a FAIL line and returns 1 at once. Every return after the cache is made stops its
 * reader first. selfTest runs all of this through runMode so the event loop keeps turning
 * meanwhile.
 */
#include "diagnostics/SelfTest.h"

#include "diagnostics/ModeThread.h"

#include "common/Frames.h"
#include "common/TextFormat.h"
#include "library/Library.h"
#include "lookup/MacDictionary.h"
#include "transcription/DiscCacheReader.h"

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace harkwell {
namespace {

constexpr std::size_t kListedTracks = 3;
constexpr std::size_t kPreferredStart = 7; // the eighth track
constexpr std::int64_t kWantedSeconds = 30;
constexpr std::int64_t kPeakFrames = 441'000; // 10 s
constexpr std::size_t kEnoughWords = 24;      // the wait ends once more have come
constexpr std::size_t kListedWords = 10;
constexpr const char *kProbeWords[] = {"values", "continuum", "Therapy's"};

// The speech session's results, written by its callbacks on the session's thread and read by
// the waiting loop.
class Box {
public:
    // A status of nullopt clears the stored status; any other value replaces it.
    void setStatus(std::optional<std::string> status)
    {
        const std::lock_guard lock(mutex_);
        status_ = std::move(status);
    }
    void add(const std::vector<Word> &batch)
    {
        const std::lock_guard lock(mutex_);
        words_.insert(words_.end(), batch.begin(), batch.end());
    }
    std::size_t count() const
    {
        const std::lock_guard lock(mutex_);
        return words_.size();
    }
    std::pair<std::vector<Word>, std::optional<std::string>> snapshot() const
    {
        const std::lock_guard lock(mutex_);
        // Both values are copied under one lock, so the words and the status come from the same
        // moment.
        return {words_, status_};
    }

private:
    // It is mutable so that the const readers can lock too.
    mutable std::mutex mutex_;
    std::vector<Word> words_;
    std::optional<std::string> status_;
};

void printDisc(const DiscVolume &volume, std::ostream &out)
{
    out << "disc    " << volume.title << '\n';
    out << "id      " << volume.id << "   tracks " << volume.tracks.size() << "   length "
        << clock(volume.totalFrames()) << '\n';
    // At most three tracks are listed; a disc with fewer tracks lists them all.
    for (std::size_t i = 0; i < std::min(kListedTracks, volume.tracks.size()); ++i) {
        const TrackInfo &track = volume.tracks[i];
        out << "        " << track.number << ". " << track.title << "  " << clock(track.frameCount()) << "  offset "
            << track.dataOffset << " le=" << (track.littleEndian ? "true" : "false") << '\n';
    }
}

std::string dictionaryLine(const char *probe, const std::optional<DictEntry> &entry)
{
    std::string line = std::string("dict    ") + probe + " -> ";
    // A word with no entry prints as, for example, "dict    continuum -> nothing".
    if (!entry)
        return line + "nothing";
    // A missing pronunciation prints as "-". Only the number of definition lines is shown, not
    // their text.
    return line + entry->head.toStdString() + " | " + entry->pronunciation.value_or(QStringLiteral("-")).toStdString() +
           " | " + std::to_string(entry->lines.size()) + " lines";
}

// This is the lookup used when the setup supplies none. It passes an empty QString as define's
// second argument.
std::optional<DictEntry> defineInAll(const QString &word) { return MacDictionary::define(word, QString()); }

} // namespace

int runSelfTest(const SelfTestSetup &setup, std::ostream &out)
{
    const std::optional<DiscVolume> volume = firstDisc(setup.mounted);
    if (!volume) {
        out << "FAIL: no audio CD in the drive" << std::endl;
        return 1;
    }
    printDisc(*volume, out);
    out.flush();

    const TrackInfo &track = volume->tracks[startTrack(*volume, kPreferredStart)];
    // The track's first frame in the disc stream. Every wait, count and word time below is
    // measured from it.
    const std::int64_t s = track.startFrame();
    const std::shared_ptr<DiscAudio> audio = setup.makeCache(*volume, s);
    // A null cache from makeCache is reported as a lack of memory.
    if (!audio) {
        out << "FAIL: no memory" << std::endl;
        return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    // A start track that begins less than 30 s before the end of the disc can never show 30
    // cached seconds; the wait is then for every second up to the end.
    const std::int64_t wanted = reachableSeconds(*audio, s, kWantedSeconds);
    waitForCache(*audio, s, wanted, setup.driveWait, setup.poll);
    // The count of consecutive one-second chunks cached from s. It is printed even when the wait
    // timed out, and only then compared with the target.
    const std::int64_t n = audio->secondsAhead(s);
    out << formatted("read    %lld s of audio from track %d in %.1f s", static_cast<long long>(n), track.number,
                     secondsSince(t0))
        << std::endl;
    if (n < wanted) {
        out << "FAIL: the drive did not deliver" << std::endl;
        audio->stopReading();
        return 1;
    }

    // The peak is taken over the first 441,000 frames from s.
    out << "peak    " << peak(*audio, s, kPeakFrames)
        << " of 32767 in the first 10 s (0 would mean silence or a wrong read)" << std::endl;

    // Each callback holds its own share of the box, so the box lives as long as any of them does.
    const auto box = std::make_shared<Box>();
    SpeechRun run;
    run.audio = std::make_shared<const DiscCacheReader>(audio);
    run.from = s;
    run.unlimited = true;
    // The playhead stays fixed at the track start, unlike in the speech timing test. The session
    // is also unlimited, so it may run ahead as far as the cache allows.
    run.playhead = [s] { return s; };
    run.onStatus = [box](std::optional<std::string> status) { box->setStatus(std::move(status)); };
    run.onWords = [box](std::vector<Word> batch) { box->add(batch); };
    SpeechTask task(setup.speech, std::move(run));
    const auto t1 = std::chrono::steady_clock::now();
    // Polls until the 25th word arrives or speechWait runs out; with the defaults, that is at most
    // 60 s.
    while (box->count() <= kEnoughWords && std::chrono::steady_clock::now() - t1 < setup.speechWait)
        std::this_thread::sleep_for(setup.poll);
    // This only requests the stop. SpeechTask's destructor joins the thread when the function
    // returns.
    task.cancel();
    // Words that arrive after the snapshot are not reported.
    const auto [words, status] = box->snapshot();
    out << formatted("speech  %zu words in %.1f s", words.size(), secondsSince(t1))
        << (status ? "  status: " + *status : std::string()) << '\n';
    for (std::size_t i = 0; i < std::min(kListedWords, words.size()); ++i) {
        // Times are relative to the track start. With 44,100 frames per second (441,000 frames
        // being 10 s), a word starting at s + 88,200 prints as 2.00.
        const double start = static_cast<double>(words[i].start - s) / kFramesPerSecond;
        const double end = static_cast<double>(words[i].end - s) / kFramesPerSecond;
        out << formatted("        %6.2f\u2013%6.2f  ", start, end) << words[i].text << '\n';
    }
    out.flush();

    const auto define = setup.define ? setup.define : &defineInAll;
    for (const char *probe : kProbeWords)
        out << dictionaryLine(probe, define(MacDictionary::clean(QString::fromUtf8(probe)))) << std::endl;
    out << "library " << Library::file().string() << std::endl;

    audio->stopReading();
    // Only speech decides the status: the dictionary and library lines are reported but never fail
    // the test.
    return words.empty() ? 1 : 0;
}

[[noreturn]] void selfTest(int argc, char **argv)
{
    runMode(argc, argv, [] { return runSelfTest(SelfTestSetup{}, std::cout); });
}

} // namespace harkwell
