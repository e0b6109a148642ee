// The phone link under load, over loopback, with the model answering on the main thread:
// - a 30-second piece encoded and served with one encoder thread: under 150 ms;
// - "/state" while four pieces are fetched at once: no reply slower than 20 ms;
// - "/state" from a load generator of many clients: at least 2,000 requests a second with no
//   failed request, while the main thread stays responsive (its largest lateness is shown);
// - "/state" while a crowd tries to hold every place (eight connections from each of ten
//   addresses, half silent, half trickling a head a byte a second, each reopened as soon as it
//   is dropped): every request answered, none waiting 2 s or more (median and worst shown).
// The benchmarks run on their own thread; the main thread runs the event loop the requests
// hop to, as in the program.

#include "PrivateHome.h"
#include "common/Frames.h"
#include "fixtures/SpokenAudio.h"
#include "model/ModelFakes.h"
#include "phone/Crowd.h"
#include "phone/Lossless.h"
#include "phone/Server.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace harkwell;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs `work` on the main thread and waits for it.
template <typename Work> void onMain(Work work)
{
    QMetaObject::invokeMethod(qApp, std::move(work), Qt::BlockingQueuedConnection);
}

// One request on a fresh connection: the whole reply, or nothing when it failed.
std::optional<std::string> fetch(std::uint16_t port, const std::string &target)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::optional<std::string> reply;
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: mac\r\n\r\n";
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::string bytes;
        char buffer[65'536];
        ssize_t n = 0;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        if (n == 0 && bytes.rfind("HTTP/1.1 200 OK\r\n", 0) == 0)
            reply = std::move(bytes);
    }
    ::close(fd);
    return reply;
}

// The model over fakes with the real server in front of it, a 10-minute disc of speech loaded
// and wholly cached, and a transcription with words.
struct Link {
    explicit Link(int encoders)
    {
        onMain([&] {
            PhoneServerOptions options;
            options.port = 0;
            options.encoders = encoders;
            auto server = std::make_unique<PhoneServer>(options);
            link = server.get();
            rig = std::make_unique<test::ModelRig>(nullptr, std::move(server));
            for (int i = 0; i < 40; ++i)
                rig->spokenWords.push_back(Word::make(i % 9 == 8 ? "word." : "word", i * 30'000, i * 30'000 + 20'000));
            rig->insert(test::testDisc(1, 600, "Lectures"));
            const auto &audio = rig->model->audio();
            const auto speech = fixtures::spokenFrames(
                "A lecture on the history of the printed book, read at an even pace for the phone.", kChunkFrames * 60);
            for (std::int64_t chunk = 0; chunk < audio->chunkCount(); ++chunk)
                audio->storeChunk(chunk, speech.data() + 2 * kChunkFrames * (chunk % 60));
            rig->model->send(Handover::MacPlay{});
            rig->player->playhead = 441'000;
            rig->model->tick();
        });
        const std::string code = rig->model->pairCode();
        state = "/state?token=" + code + "&device=bench";
        piece = "/piece?token=" + code + "&disc=" + rig->model->volume()->id + "&n=";
    }
    ~Link()
    {
        onMain([&] { rig.reset(); });
    }

    std::unique_ptr<test::ModelRig> rig;
    PhoneServer *link = nullptr;
    std::string state;
    std::string piece;
};

void BM_PieceEncodedAndServed(benchmark::State &bench)
{
    Link link(1);
    std::size_t bytes = 0;
    for (auto _ : bench) {
        const auto reply = fetch(link.link->port(), link.piece + "1");
        if (!reply) {
            bench.SkipWithError("a piece failed");
            break;
        }
        bytes = reply->size();
    }
    bench.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PieceEncodedAndServed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

void BM_StateWhileFourPiecesAreFetched(benchmark::State &bench)
{
    Link link(2);
    std::atomic<bool> stop{false};
    std::atomic<int> pieces{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> fetchers;
    for (int i = 0; i < 4; ++i) {
        fetchers.emplace_back([&, i] {
            while (!stop.load()) {
                if (fetch(link.link->port(), link.piece + std::to_string(i)))
                    pieces.fetch_add(1);
                else
                    failed.fetch_add(1);
            }
        });
    }
    std::vector<double> latencies;
    for (auto _ : bench) {
        const auto start = Clock::now();
        if (!fetch(link.link->port(), link.state))
            failed.fetch_add(1);
        const std::chrono::duration<double> took = Clock::now() - start;
        bench.SetIterationTime(took.count());
        latencies.push_back(took.count() * 1e3);
        std::this_thread::sleep_for(5ms); // a phone polls; it does not hammer
    }
    stop = true;
    for (auto &fetcher : fetchers)
        fetcher.join();
    std::sort(latencies.begin(), latencies.end());
    bench.counters["max_ms"] = latencies.back();
    bench.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    bench.counters["pieces_meanwhile"] = pieces.load();
    bench.counters["failed"] = failed.load();
}
BENCHMARK(BM_StateWhileFourPiecesAreFetched)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

// Arguments: the clients, and the rate they keep together (requests a second; 0: each sends
// its next request as soon as its last is answered, which finds the most the link can serve).
void BM_StateUnderALoadGenerator(benchmark::State &bench)
{
    Link link(2);
    const int clients = static_cast<int>(bench.range(0));
    const double rate = static_cast<double>(bench.range(1));
    // The main thread's lateness: a 10 ms timer that notes how late it fires.
    std::atomic<std::int64_t> worstLateUs{0};
    QTimer *watch = nullptr;
    onMain([&] {
        watch = new QTimer;
        watch->setTimerType(Qt::PreciseTimer);
        watch->setInterval(10);
        auto last = std::make_shared<Clock::time_point>(Clock::now());
        QObject::connect(watch, &QTimer::timeout, [&worstLateUs, last] {
            const auto now = Clock::now();
            const auto late = std::chrono::duration_cast<std::chrono::microseconds>(now - *last - 10ms).count();
            worstLateUs.store(std::max<std::int64_t>(worstLateUs.load(), late));
            *last = now;
        });
        watch->start();
    });
    std::int64_t served = 0;
    std::int64_t failed = 0;
    double seconds = 0;
    for (auto _ : bench) {
        std::atomic<std::int64_t> ok{0};
        std::atomic<std::int64_t> bad{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&, i] {
                const auto every = std::chrono::duration<double>(rate > 0 ? clients / rate : 0);
                auto next = start + std::chrono::duration_cast<Clock::duration>(every * i / clients);
                while (!stop.load()) {
                    if (rate > 0) {
                        std::this_thread::sleep_until(next);
                        next += std::chrono::duration_cast<Clock::duration>(every);
                    }
                    (fetch(link.link->port(), link.state) ? ok : bad).fetch_add(1);
                }
            });
        }
        std::this_thread::sleep_for(3s);
        stop = true;
        for (auto &thread : threads)
            thread.join();
        const std::chrono::duration<double> took = Clock::now() - start;
        bench.SetIterationTime(took.count());
        served += ok.load();
        failed += bad.load();
        seconds += took.count();
    }
    onMain([&] { delete watch; });
    bench.counters["requests_per_s"] = static_cast<double>(served) / seconds;
    bench.counters["failed"] = static_cast<double>(failed);
    bench.counters["main_late_max_ms"] = static_cast<double>(worstLateUs.load()) / 1e3;
}
BENCHMARK(BM_StateUnderALoadGenerator)
    ->Args({0, 0})
    ->Args({8, 2'000})
    ->Args({16, 0})
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(2);

void BM_StateInACrowd(benchmark::State &bench)
{
    Link link(2);
    test::Crowd crowd(link.link->port());
    // Measuring starts once the places have run out.
    if (!crowd.fills(PhoneServerOptions{}.maxConnections)) {
        bench.SkipWithError("the crowd never filled the places");
        return;
    }
    const int droppedBefore = crowd.dropped();
    const auto crowdStart = Clock::now();
    std::vector<double> waits;
    int failed = 0;
    for (auto _ : bench) {
        const auto start = Clock::now();
        if (!fetch(link.link->port(), link.state))
            ++failed;
        const std::chrono::duration<double> took = Clock::now() - start;
        bench.SetIterationTime(took.count());
        waits.push_back(took.count() * 1e3);
        std::this_thread::sleep_for(100ms); // a phone polls; the crowd meanwhile goes on
    }
    const std::chrono::duration<double> crowdTime = Clock::now() - crowdStart;
    std::sort(waits.begin(), waits.end());
    bench.counters["median_ms"] = waits[waits.size() / 2];
    bench.counters["worst_ms"] = waits.back();
    bench.counters["failed"] = failed;
    bench.counters["crowd_dropped_per_s"] = (crowd.dropped() - droppedBefore) / crowdTime.count();
}
BENCHMARK(BM_StateInACrowd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(80);

} // namespace

int main(int argc, char **argv)
{
    harkwell::bench::privateHome();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::thread runner([] {
        benchmark::RunSpecifiedBenchmarks();
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    QApplication::exec();
    runner.join();
    benchmark::Shutdown();
    return 0;
}
