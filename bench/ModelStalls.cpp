// How long the main thread is held up while the model runs on the program's real parts: the
// library of ten years' listening, a spoken disc playing for a minute (twelve saves of the
// position, one every 5 s), ten lookups in the dictionaries, the transcription following. A 1 ms
// timer on the main thread notes how late each of its turns comes; the stalls are those delays,
// counted from the moment the disc plays (start-up, the library's loading included, is not).
//
// It needs what the program needs: a sound server for the output, the dictionaries, a session
// bus. tests/harness/run-tests starts a private sound server and bus for the tests; run this the
// same way, or in a desktop session.

#include "WidgetBenchMain.h"
#include "app/Application.h"
#include "common/Frames.h"
#include "disc/SystemVolume.h"
#include "fixtures/DiscFixtures.h"
#include "fixtures/LibraryFixtures.h"
#include "fixtures/SpokenAudio.h"
#include "library/AtomicFile.h"
#include "library/Library.h"
#include "lookup/MacDictionary.h"
#include "model/AppModel.h"
#include "model/Playback.h"
#include "platform/desktop/KeepAwake.h"
#include "platform/desktop/MediaControls.h"
#include "platform/network/MetadataService.h"
#include "transcription/SentenceFollower.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace harkwell;
namespace fs = std::filesystem;

// About two minutes of speech in four tracks.
fs::path spokenDisc()
{
    std::vector<std::int16_t> speech;
    for (const char *text : {"The family had been settled at Norland for many years.",
                             "Their estate was large, and their residence was at Norland Park.",
                             "In the middle of their property they had lived in so respectable a manner."}) {
        const auto said = fixtures::spokenAudio(text);
        speech.insert(speech.end(), said.begin(), said.end());
    }
    return fixtures::writeLongDisc(bench::privateHome() / "disc", speech, 120 * kFramesPerSecond, 4).folder;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void MainThreadWhileADiscPlays(benchmark::State &state)
{
    const LibraryStore years = fixtures::tenYearsOfListening();
    replaceFileAtomically(Library::file(), encodeLibrary(years.discs, years.listened, years.lookupLog));
    const fs::path disc = spokenDisc();

    for (auto _ : state) {
        MacDictionary::prepare();
        AppModel model(realParts());
        model.start();
        model.load(disc);
        model.send(Handover::MacPlay{});
        if (!model.isPlaying()) {
            state.SkipWithError("the disc does not play: no sound server?");
            return;
        }

        // The probe: each turn of the 1 ms timer notes how late it comes.
        std::vector<double> lateness;
        lateness.reserve(70'000);
        QElapsedTimer clock;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(1);
        qint64 last = 0;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            lateness.push_back(std::max(0.0, static_cast<double>(now - last) / 1e6 - 1.0));
            last = now;
        });

        // Ten lookups, one every 5.5 s, so that they fall at other moments than the saves.
        const char *words[] = {"virtue",  "ethics", "reason",  "duty",       "happiness",
                               "justice", "wisdom", "courage", "temperance", "prudence"};
        int lookups = 0;
        for (int i = 0; i < 10; ++i) {
            QTimer::singleShot(2'500 + 5'500 * i, &model, [&, word = words[i]] {
                model.lookUp(QString::fromUtf8(word), false, std::nullopt, false);
                ++lookups;
            });
        }
        QEventLoop minute;
        QTimer::singleShot(60'000, &minute, &QEventLoop::quit);
        clock.start();
        probe.start();
        minute.exec();
        probe.stop();

        state.counters["stall_max_ms"] = *std::max_element(lateness.begin(), lateness.end());
        state.counters["stall_p99_ms"] = percentile(lateness, 0.99);
        state.counters["stall_p50_ms"] = percentile(lateness, 0.5);
        state.counters["turns"] = static_cast<double>(lateness.size());
        state.counters["lookups"] = lookups;
        state.counters["still_playing"] = model.isPlaying() ? 1 : 0;
        model.unload(Outcome::stopped);
    }
}
BENCHMARK(MainThreadWhileADiscPlays)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) { return harkwell::bench::runWithWidgets(argc, argv); }
