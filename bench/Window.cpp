// The main window at its default size, 1800 by 1130, over a model whose disc is cached with
// speech. Two targets: one full repaint of the window under 16 ms (paused, with the three
// sentences showing), and, with the disc playing and the deck animating, the main thread busy
// at most 25 % of the wall time over 10 s (the deck at 30 pictures a second, the 0.1 s tick,
// the scrubber and the texts that follow the playhead). Run the second under a display server
// (Xvfb) to count the cost of putting the pictures on screen; without DISPLAY it runs on the
// offscreen platform.
//
// With the library of ten years' listening (about 3,000 discs), the Library tab: the main
// thread's time for the first showing of the tab, and for each change the library makes while a
// disc plays (a second of listening credited, about once a second; the position saved, every
// 5 s; another disc coming to the top; an entry opened or closed). Target: a change under 16 ms.

#include "fixtures/LibraryFixtures.h"
#include "fixtures/SpokenAudio.h"
#include "library/Library.h"
#include "model/ModelFakes.h"
#include "ui/ContentView.h"
#include "ui/LibraryList.h"
#include "ui/SidebarView.h"

#include "PrivateHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace harkwell;

constexpr std::int64_t kChunk = 44'100;

// Runs the event loop for a while.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A model with a 12-track disc whose first five minutes are cached speech, the playhead a
// minute in, and the sentences there transcribed.
struct Scene {
    test::ModelRig rig;
    std::unique_ptr<ContentView> view;

    Scene()
    {
        std::vector<Word> words;
        const char *text[] = {"The",   "river", "drops",  "the",   "sand", "it",      "carries,", "and",
                              "the",   "bank",  "grows.", "Water", "that", "moves",   "quickly",  "cuts",
                              "into",  "the",   "bank",   "on",    "the",  "outside", "of",       "every",
                              "bend.", "Over",  "many",   "years", "the",  "bends",   "wander."};
        std::int64_t at = 55 * kChunk;
        for (const char *w : text) {
            words.push_back(Word::make(w, at, at + 15'000));
            at += 16'000;
        }
        rig.spokenWords = words;
        rig.model->setShowingStats(false);
        rig.insert(test::testDisc(12, 300, "Lectures on Rivers"));
        const std::vector<std::int16_t> speech = fixtures::spokenFrames(
            "Water that moves slowly drops the sand it carries, and the bank grows.", 300 * kChunk);
        for (std::int64_t chunk = 0; chunk < 300 && std::size_t((chunk + 1) * kChunk * 2) <= speech.size(); ++chunk)
            rig.model->audio()->storeChunk(chunk, speech.data() + chunk * kChunk * 2);
        rig.player->playhead = 60 * kChunk;
        for (int i = 0; i < 20 && rig.model->current().empty(); ++i) {
            wait(20);
            rig.model->tick();
        }
        view = std::make_unique<ContentView>(*rig.model);
        view->resize(1800, 1130);
        view->show();
        wait(500); // shown, laid out and painted once
    }
};

void BM_RepaintWindow(benchmark::State &state)
{
    Scene scene;
    QImage image(scene.view->size() * scene.view->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scene.view->devicePixelRatio());
    for (auto _ : state) {
        QPainter p(&image);
        scene.view->render(&p);
    }
    state.counters["sentence words"] = double(scene.rig.model->current().size());
}
BENCHMARK(BM_RepaintWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MainThreadWhilePlaying(benchmark::State &state)
{
    Scene scene;
    scene.rig.model->start();
    scene.rig.model->send(Handover::MacPlay{});
    // The fake player moves on with the clock, as the real one does.
    QElapsedTimer clock;
    QTimer player;
    std::int64_t from = scene.rig.player->playhead;
    clock.start();
    QObject::connect(&player, &QTimer::timeout,
                     [&] { scene.rig.player->playhead = from + clock.elapsed() * 441 / 10; });
    player.start(10);
    for (auto _ : state) {
        const double cpu = threadSeconds();
        QElapsedTimer wall;
        wall.start();
        wait(10'000);
        const double busy = (threadSeconds() - cpu) / (double(wall.nsecsElapsed()) / 1e9);
        state.counters["busy %"] = busy * 100;
    }
    state.counters["frames advanced"] = double(scene.rig.model->frame() - from);
}
BENCHMARK(BM_MainThreadWhilePlaying)->Iterations(1)->Unit(benchmark::kSecond);

// Lets the window lay out and paint what the last change asked for.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The window at its default size over the library of ten years' listening and one more disc,
// in the drive and a minute in, the Tracks tab showing.
struct LibraryScene {
    test::ModelRig rig;
    std::unique_ptr<ContentView> view;
    std::string inDrive;

    LibraryScene()
    {
        const LibraryStore years = fixtures::tenYearsOfListening();
        rig.model->setShowingStats(false);
        rig.model->setTab(SidebarTab::tracks);
        rig.library->setDiscs(years.discs);
        rig.library->setListened(years.listened);
        rig.library->setLookupLog(years.lookupLog);
        DiscVolume disc = test::testDisc(12, 300, "Lectures on Rivers");
        inDrive = disc.id;
        rig.insert(disc);
        rig.player->playhead = 60 * kChunk;
        rig.model->tick();
        view = std::make_unique<ContentView>(*rig.model);
        view->resize(1800, 1130);
        view->show();
        wait(500);
    }
};

void BM_ShowLibraryTab(benchmark::State &state)
{
    LibraryScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.rig.model->setTab(SidebarTab::tracks);
        settle();
        state.ResumeTiming();
        scene.rig.model->setTab(SidebarTab::library);
        settle();
    }
    state.counters["discs"] = double(scene.rig.library->discs().size());
}
BENCHMARK(BM_ShowLibraryTab)->Unit(benchmark::kMillisecond)->Iterations(10);

// 0: a second of listening credited; 1: the position of the disc in the drive saved; 2: an old
// disc heard again, so that it comes to the top; 3: an entry opened or closed.
void BM_LibraryChange(benchmark::State &state)
{
    LibraryScene scene;
    scene.rig.model->setTab(SidebarTab::library);
    settle();
    LibraryList *list = scene.view->sidebar()->libraryList();
    list->toggle(scene.inDrive); // the detail of the disc in the drive shows
    settle();
    std::vector<std::string> ids;
    for (const auto &[id, record] : scene.rig.library->discs())
        ids.push_back(id);
    std::size_t next = 0;
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer change;
        change.start();
        scene.rig.clock += std::chrono::seconds(1);
        switch (state.range(0)) {
        case 0:
            scene.rig.library->addListening(1, scene.inDrive, scene.rig.clock);
            break;
        case 1:
            scene.rig.library->editDiscs([&](Discs &discs) { discs.at(scene.inDrive).position += kChunk; });
            break;
        case 2:
            scene.rig.library->editDiscs(
                [&](Discs &discs) { discs.at(ids[next++ % ids.size()]).lastHeard = scene.rig.clock; });
            break;
        default:
            list->toggle(ids[next++ % 2 ? 0 : ids.size() / 2]);
            break;
        }
        settle();
        slowest = std::max(slowest, double(change.nsecsElapsed()) / 1e6);
    }
    state.counters["slowest ms"] = slowest;
}
BENCHMARK(BM_LibraryChange)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    harkwell::bench::privateHome();
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
