/*
 * Starts a PhoneServer on a free port with EchoRequests as its model and drives it with raw TCP
 * peers, a crowd and curl. EchoRequests echoes the path and query back as JSON and serves pieces
 * of one cached disc. The cases cover reading one head per connection, the code check and its
 * lockout, log lines, the head deadline, which place gives way when all are taken, vanishing
 * peers, a failing encoder, a descriptor shortage, a port in use and stopping. Peer work runs
 * through whileServing, so the main thread's event loop keeps running the hops that reach the
 * model.
 */
#include "phone/Server.h"

#include "Crowd.h"
#include "Peers.h"
#include "Tools.h"
#include "disc/CachedDisc.h"
#include "phone/Lossless.h"
#include "phone/Pairing.h"
#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <thread>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

// The pairing code every server here starts with; a request passes only when its token equals it.
constexpr const char *kCode = "024680";

// Answers with the path and the query it was given; "/missing" is not served. Pieces come
// from one cached disc, whose id is "d".
struct EchoRequests final : PhoneRequests {
    // Counts each call, so tests can tell whether a request reached the model. The query's names
    // come out sorted, so "?token=024680&a=1" echoes as "/echo a=1 token=024680".
    Reply answer(const std::string &path, const Query &query) override
    {
        answers.fetch_add(1);
        if (path == "/missing")
            return jsonReply(404, "{}");
        std::string body = path;
        for (const auto &[name, value] : query)
            body += " " + name + "=" + value;
        return jsonReply(200, body);
    }
    // Also counted. Any disc other than "d" has no source, and a missing n means piece 0.
    std::optional<PieceSource> pieceSource(const Query &query) override
    {
        pieces.fetch_add(1);
        if (queryValue(query, "disc") != "d")
            return std::nullopt;
        return PieceSource{audio, std::stoll(queryValue(query, "n", "0"))};
    }
    std::shared_ptr<DiscAudio> audio;
    std::atomic<int> answers{0};
    std::atomic<int> pieces{0};
};

class Server : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, which is read back once start has not failed.
    void serve(PhoneServerOptions options = {})
    {
        options.port = 0;
        server = std::make_unique<PhoneServer>(std::move(options));
        server->start(requests, kCode);
        ASSERT_EQ(server->failure(), std::nullopt);
        port = server->port();
        ASSERT_NE(port, 0);
    }

    // Sends the parts with a short pause between them and collects what comes back.
    test::Peer::Received exchange(const std::vector<std::string> &parts, bool finishSending = false)
    {
        return test::whileServing([&] {
            test::Peer peer(port);
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (i)
                    std::this_thread::sleep_for(1ms);
                peer.send(parts[i]);
            }
            // Shutting the write side tells the server no more bytes will come, as the
            // end-of-stream cases need.
            if (finishSending)
                peer.finishSending();
            return peer.receive();
        });
    }

    std::string get(const std::string &target) { return exchange({"GET " + target + " HTTP/1.1\r\n\r\n"}).bytes; }

    EchoRequests requests;
    std::unique_ptr<PhoneServer> server;
    std::uint16_t port = 0;
};

// One part per byte, to feed a head one character at a time.
std::vector<std::string> bytesOf(const std::string &text)
{
    std::vector<std::string> parts;
    for (const char c : text)
        parts.emplace_back(1, c);
    return parts;
}

TEST_F(Server, ReadsOneHeadPerConnectionAndAnswersOnceOrClosesSilently)
{
    serve();
    const std::string state = "GET /echo?token=024680&a=1 HTTP/1.1\r\nHost: mac\r\n\r\n";
    // Every case must end with the server closing. Cases with a body must get exactly one full
    // reply and one model call; the rest get no bytes and no call.
    const struct {
        const char *name;
        std::vector<std::string> parts;
        bool finishSending;
        const char *body; // nullptr: closed without a reply
    } cases[] = {
        {"whole", {state}, false, "/echo a=1 token=024680"},
        {"a POST alike",
         {"POST /echo?token=024680&a=1 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"},
         false,
         "/echo a=1 token=024680"},
        {"head in single bytes", bytesOf(state), false, "/echo a=1 token=024680"},
        {"the second request ignored",
         {state + "GET /echo?token=024680&a=2 HTTP/1.1\r\n\r\n"},
         true,
         "/echo a=1 token=024680"},
        {"first of duplicate keys",
         {"GET /echo?a=1&token=024680&a=2 HTTP/1.1\r\n\r\n"},
         false,
         "/echo a=1 token=024680"},
        {"plus kept", {"GET /echo?token=024680&a=b+c%20d HTTP/1.1\r\n\r\n"}, false, "/echo a=b+c d token=024680"},
        {"over-long head", {std::string(40'000, 'a')}, false, nullptr},
        {"one-word request line", {"GET\r\n\r\n"}, false, nullptr},
        {"unparsable target", {"GET /%zz?token=024680 HTTP/1.1\r\n\r\n"}, false, nullptr},
        {"end of stream before the head", {"GET /echo?token=024680 HTTP/1.1\r\n"}, true, nullptr},
    };
    for (const auto &c : cases) {
        // Taken before each exchange, since answers keeps counting across all cases.
        const int answersBefore = requests.answers.load();
        const test::Peer::Received received = exchange(c.parts, c.finishSending);
        EXPECT_TRUE(received.closed) << c.name;
        if (!c.body) {
            EXPECT_EQ(received.bytes, "") << c.name;
            EXPECT_EQ(requests.answers.load(), answersBefore) << c.name;
            continue;
        }
        const std::string body = c.body;
        // The exact reply: the status, the JSON type, the length of the echoed body, no caching,
        // and the connection closed after it.
        EXPECT_EQ(received.bytes, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                      std::to_string(body.size()) +
                                      "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body)
            << c.name;
        EXPECT_EQ(requests.answers.load(), answersBefore + 1) << c.name;
    }
}

TEST_F(Server, TheReplySurvivesAPeerThatGoesOnSending)
{
    // Exactly one piece's worth of cached audio, so piece 0 can be built.
    requests.audio = test::cachedDisc(Lossless::kPieceFrames, &test::toneAndNoise);
    serve();
    const auto received = test::whileServing([&] {
        test::Peer peer;
        peer.receiveSlowly(); // most of the piece waits on the server's side
        peer.connect(port);
        peer.send("GET /piece?token=024680&disc=d&n=0 HTTP/1.1\r\n\r\n");
        // Bytes the server never reads reach it after the head. Closing on them unread would
        // answer with a reset and throw away the part of the reply still waiting to be sent.
        std::this_thread::sleep_for(50ms);
        peer.send(std::string(2'000, 'x'));
        std::this_thread::sleep_for(500ms);
        return peer.receive();
    });
    EXPECT_EQ(test::statusLine(received.bytes), "HTTP/1.1 200 OK");
    const std::string body = test::bodyOf(received.bytes);
    // The body must be the very bytes Lossless::piece builds for piece 0.
    const std::string piece = *Lossless::piece(0, *requests.audio);
    EXPECT_EQ(body.size(), piece.size());
    EXPECT_TRUE(body == piece);
    EXPECT_TRUE(received.closed);
}

TEST_F(Server, RefusesAWrongCodeAtTheDoor)
{
    serve();
    // A wrong or missing token, even one with a seventh digit, stops at the door with 403, and a
    // piece request gets an empty object instead. Only /missing, with the right code, reaches the
    // model and gets its 404.
    const struct {
        const char *target;
        const char *status;
        const char *body;
    } cases[] = {
        {"/echo?token=024681", "HTTP/1.1 403 No", R"({"error":"wrong code"})"},
        {"/echo", "HTTP/1.1 403 No", R"({"error":"wrong code"})"},
        {"/nowhere?token=0246800", "HTTP/1.1 403 No", R"({"error":"wrong code"})"},
        {"/piece?token=1&disc=d&n=0", "HTTP/1.1 403 No", "{}"},
        {"/missing?token=024680", "HTTP/1.1 404 No", "{}"},
    };
    for (const auto &c : cases) {
        const std::string reply = get(c.target);
        EXPECT_EQ(test::statusLine(reply), c.status) << c.target;
        EXPECT_EQ(test::bodyOf(reply), c.body) << c.target;
    }
    // Only the /missing request reached answer, and no piece was looked for.
    EXPECT_EQ(requests.answers.load(), 1);
    EXPECT_EQ(requests.pieces.load(), 0);
}

std::string logText()
{
    // Reads the log file under XDG_STATE_HOME, or "" when it cannot be opened. The file grows over
    // the whole run, so tests compare counts taken before and after.
    QFile log(QString(std::getenv("XDG_STATE_HOME")) + "/Harkwell/Harkwell.log");
    return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
}

int occurrences(const std::string &text, const std::string &part)
{
    int count = 0;
    // Searching on from the next character counts overlapping matches too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(Server, AnAddressThatKeepsGuessingIsRefusedForAMinuteLoggedOnce)
{
    serve();
    // The lockout line as logged; it must appear exactly once more than before.
    const std::string lockout = "wrong codes in a row from 127.0.0.1, refused for 60 s";
    const int loggedBefore = occurrences(logText(), lockout);
    // kLimit + 2 six-digit tokens from 100000 up, none of them the right one, so the last two
    // arrive while the address is already refused.
    for (int i = 0; i < WrongCodes::kLimit + 2; ++i)
        EXPECT_EQ(test::statusLine(get("/echo?token=" + std::to_string(100'000 + i))), "HTTP/1.1 403 No") << i;
    // Now even the right code is refused, without reaching the model or the log.
    const std::string reply = get("/echo?token=024680&name=late");
    EXPECT_EQ(test::statusLine(reply), "HTTP/1.1 403 No");
    EXPECT_EQ(test::bodyOf(reply), R"({"error":"wrong code"})");
    EXPECT_EQ(requests.answers.load(), 0);
    const std::string log = logText();
    EXPECT_EQ(occurrences(log, lockout), loggedBefore + 1);
    EXPECT_EQ(occurrences(log, "phone: /echo from late"), 0);
}

TEST_F(Server, LogsEveryPathButStateWithItsValuesCut)
{
    serve();
    get("/state?token=024680&name=Poller");
    get("/take?token=024680&name=Ann%0Aphone%3A%20forged&n=" + std::string(500, '7'));
    const std::string log = logText();
    // /state is never logged, so "Poller" is absent. The 500 sevens of n shrink to 20 followed by
    // an ellipsis.
    EXPECT_EQ(occurrences(log, "Poller"), 0);
    // One line, the line feed escaped, the long value cut.
    EXPECT_EQ(occurrences(log, "phone: /take from Ann\\nphone: forged " + std::string(20, '7') + "…\n"), 1) << log;
}

TEST_F(Server, ASilentPeerIsClosedAfterTheHeadDeadline)
{
    PhoneServerOptions options;
    // A short head deadline; the peer's receive waits far longer, so the close must come from the
    // server.
    options.headWait = 300ms;
    serve(options);
    const auto received = test::whileServing([&] {
        test::Peer peer(port);
        peer.send("GET /echo?token=024680 HTTP/1.1\r\n"); // and never the blank line
        return peer.receive();
    });
    EXPECT_TRUE(received.closed);
    EXPECT_EQ(received.bytes, "");
    EXPECT_EQ(requests.answers.load(), 0);
}

TEST_F(Server, WhenThePlacesRunOutTheOldestWaitingConnectionOfTheBusiestAddressGivesWay)
{
    // Both cases fill every place with long deadlines, so no place frees itself. The holders are
    // either silent peers still owing a head or peers that got a 403 and are being drained.
    const struct {
        const char *name;
        const char *head; // what each peer holding a place sends; nullptr: nothing
    } cases[] = {
        {"silent", nullptr},
        {"refused and draining", "GET /echo?token=1 HTTP/1.1\r\n\r\n"},
    };
    for (const auto &c : cases) {
        PhoneServerOptions options;
        options.headWait = 60s;
        options.drainWait = 60s;
        serve(options);
        // Every place taken: first a lone peer, the oldest of all, then the rest from addresses
        // each holding as many as its cap allows but the last.
        std::vector<std::unique_ptr<test::Peer>> holders;
        holders.push_back(std::make_unique<test::Peer>(port, "127.0.1.100"));
        for (std::size_t i = 1; i < options.maxConnections; ++i) {
            const std::string from = "127.0.1." + std::to_string(1 + (i - 1) / options.maxConnectionsPerPeer);
            holders.push_back(std::make_unique<test::Peer>(port, from.c_str()));
        }
        for (const auto &holder : holders) {
            if (!c.head)
                continue;
            holder->send(c.head);
            ASSERT_TRUE(holder->hears(20s)) << c.name; // its refusal: it drains now
        }
        const auto pairedFrom = [&](const char *from) {
            return test::whileServing([&] {
                test::Peer peer(port, from);
                peer.send("GET /echo?token=024680 HTTP/1.1\r\n\r\n");
                return peer.receive();
            });
        };
        // A newcomer from an address that holds its share already is still refused.
        const auto beyondItsShare = pairedFrom("127.0.1.1");
        EXPECT_TRUE(beyondItsShare.closed) << c.name;
        EXPECT_EQ(beyondItsShare.bytes, "") << c.name;
        // A newcomer from elsewhere is answered, in the place of the oldest of 127.0.1.1's.
        const auto newcomer = pairedFrom("127.0.2.1");
        EXPECT_EQ(test::statusLine(newcomer.bytes), "HTTP/1.1 200 OK") << c.name;
        // Which the server still holds: a byte sent to a closed end meets a reset.
        for (const auto &holder : holders)
            holder->send("x");
        bool left = false;
        for (int i = 0; i < 500 && !left; ++i) {
            left = holders[1]->error() != 0;
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(left) << c.name;
        // Every other holder must still be open: only one place gave way.
        for (std::size_t i = 0; i < holders.size(); ++i) {
            if (i != 1) {
                EXPECT_EQ(holders[i]->error(), 0) << c.name << " " << i;
            }
        }
    }
}

TEST_F(Server, ConnectionsAnsweringAPairedPhoneNeverGiveWay)
{
    // The hops to the main thread are held here until every place answers a paired phone.
    struct Held {
        std::mutex mutex;
        std::vector<std::function<void()>> hops;
    };
    const auto held = std::make_shared<Held>();
    PhoneServerOptions options;
    // Hops are kept here instead of reaching the main thread, so each paired request holds its
    // place until the test runs them.
    options.toMain = [held](std::function<void()> hop) {
        const std::lock_guard lock(held->mutex);
        held->hops.push_back(std::move(hop));
    };
    serve(options);
    const auto heldHops = [&] {
        const std::lock_guard lock(held->mutex);
        return held->hops.size();
    };
    std::vector<std::unique_ptr<test::Peer>> paired;
    for (std::size_t i = 0; i < options.maxConnections; ++i) {
        // Every place is filled with a right-code request, maxConnectionsPerPeer of them to each
        // address.
        const std::string from = "127.0.1." + std::to_string(1 + i / options.maxConnectionsPerPeer);
        paired.push_back(std::make_unique<test::Peer>(port, from.c_str()));
        paired.back()->send("GET /echo?token=024680&n=" + std::to_string(i) + " HTTP/1.1\r\n\r\n");
    }
    // Waits up to 20 seconds for every request to have handed in its hop.
    for (int i = 0; i < 2'000 && heldHops() < options.maxConnections; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(heldHops(), options.maxConnections);
    test::Peer newcomer(port, "127.0.2.1");
    newcomer.send("GET /echo?token=024680 HTTP/1.1\r\n\r\n");
    // No place serving a paired phone may be freed, so the newcomer is closed unanswered.
    const auto refused = newcomer.receive();
    EXPECT_TRUE(refused.closed);
    EXPECT_EQ(refused.bytes, "");
    // Running the held hops lets each place send its reply, each echoing its own n.
    for (const auto &hop : held->hops)
        hop();
    for (std::size_t i = 0; i < paired.size(); ++i) {
        const auto received = paired[i]->receive();
        EXPECT_EQ(test::bodyOf(received.bytes), "/echo n=" + std::to_string(i) + " token=024680") << i;
    }
}

TEST_F(Server, OneAddressHoldingIdleConnectionsCannotShutOthersOut)
{
    PhoneServerOptions options;
    options.headWait = 60s;
    serve(options);
    std::vector<std::unique_ptr<test::Peer>> idle;
    // Eighty idle connections from one address, none of them sending anything.
    for (int i = 0; i < 80; ++i)
        idle.push_back(std::make_unique<test::Peer>(port, "127.0.0.1"));
    const auto paired = test::whileServing([&] {
        test::Peer peer(port, "127.0.0.2");
        peer.send("GET /echo?token=024680 HTTP/1.1\r\n\r\n");
        return peer.receive();
    });
    EXPECT_EQ(test::statusLine(paired.bytes), "HTTP/1.1 200 OK");
    // The crowding address keeps only its own share of the places.
    std::size_t stillOpen = 0;
    for (const auto &peer : idle)
        stillOpen += peer->receive(100ms).closed ? 0 : 1;
    EXPECT_EQ(stillOpen, options.maxConnectionsPerPeer);
}

TEST_F(Server, ACrowdOfIdleAndSlowConnectionsFromManyAddressesCannotShutAPairedPhoneOut)
{
    serve();
    test::Crowd crowd(port);
    // Waits until the server has dropped 80 minus maxConnections of the crowd's connections, so
    // every place has been fought over.
    ASSERT_TRUE(crowd.fills(PhoneServerOptions{}.maxConnections));
    // Requests spread over the seconds in which the slow heads gain their bytes.
    for (int i = 0; i < 5; ++i) {
        // Five requests 400 ms apart span about two seconds, while the trickling heads gain bytes
        // and the crowd reopens whatever is dropped.
        std::this_thread::sleep_for(400ms);
        EXPECT_EQ(test::statusLine(get("/echo?token=024680&n=" + std::to_string(i))), "HTTP/1.1 200 OK") << i;
    }
}

TEST_F(Server, APeerThatHangsUpMidReplyHarmsNothing)
{
    requests.audio = test::cachedDisc(Lossless::kPieceFrames, &test::rampSample);
    serve();
    for (int i = 0; i < 3; ++i) {
        test::whileServing([&] {
            test::Peer peer(port);
            peer.send("GET /piece?token=024680&disc=d&n=0 HTTP/1.1\r\n\r\n");
            peer.reset(); // gone before the piece is written: the write meets a reset
            return 0;
        });
    }
    // A peer gone before it was even accepted.
    test::Peer(port).reset();
    // Gives the server time to meet the resets before checking that it still answers.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(test::statusLine(get("/echo?token=024680")), "HTTP/1.1 200 OK");
}

TEST_F(Server, AnEncoderThatThrowsFailsOnlyItsPiece)
{
    requests.audio = test::cachedDisc(Lossless::kPieceFrames, &test::rampSample);
    PhoneServerOptions options;
    // Piece 0 throws a std::bad_alloc; any other piece throws a bare int.
    options.encodePiece = [](std::int64_t n, const DiscAudio &) -> std::optional<std::string> {
        if (n == 0)
            throw std::bad_alloc();
        throw 7;
    };
    serve(options);
    const std::string failed = "lossless: piece 0 failed: std::bad_alloc";
    const int loggedBefore = occurrences(logText(), failed);
    // Both failures reply 503 with an empty object.
    for (const char *n : {"0", "1"}) {
        const std::string reply = get(std::string("/piece?token=024680&disc=d&n=") + n);
        EXPECT_EQ(test::statusLine(reply), "HTTP/1.1 503 No") << n;
        EXPECT_EQ(test::bodyOf(reply), "{}") << n;
    }
    // The bad_alloc failure line appears exactly once more; nothing is checked in the log for the
    // int thrown for piece 1.
    EXPECT_EQ(occurrences(logText(), failed), loggedBefore + 1);
    // The server keeps answering after both failures.
    EXPECT_EQ(test::statusLine(get("/echo?token=024680")), "HTTP/1.1 200 OK");
}

TEST_F(Server, AcceptingGoesOnAfterDescriptorsRunShort)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' runtime opens pipes to check memory it reports on; a process without a
    // descriptor to spare makes it report objects as invalid that are not.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    serve();
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const auto received = test::whileServing([&] {
        test::Peer peer; // its socket made before the shortage
        // No descriptor can be made from here on: the lowest free one is the limit. The
        // server's accept of the peer fails until the limit is back.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit scarce = limit;
        // With the soft limit at the lowest free descriptor, every number still free is at or
        // above the limit, so no new descriptor can be made.
        scarce.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &scarce);
        peer.connect(port);
        peer.send("GET /echo?token=024680 HTTP/1.1\r\n\r\n");
        // The shortage lasts 400 ms before the old limit comes back.
        std::this_thread::sleep_for(400ms);
        setrlimit(RLIMIT_NOFILE, &limit);
        return peer.receive();
    });
    // The peer that connected during the shortage is answered, and later peers are too.
    EXPECT_EQ(test::statusLine(received.bytes), "HTTP/1.1 200 OK");
    EXPECT_EQ(test::statusLine(get("/echo?token=024680")), "HTTP/1.1 200 OK");
}

TEST_F(Server, TheLinkThatCannotListenSaysWhy)
{
    serve();
    PhoneServerOptions options;
    // The first server's own port, already bound.
    options.port = port;
    PhoneServer second(options);
    second.start(requests, kCode);
    // The failure text carries the system's error message, and the port stays 0.
    EXPECT_EQ(second.failure(), "The iPhone link could not start: Address already in use");
    EXPECT_EQ(second.port(), 0);
    // The first server is unaffected.
    EXPECT_EQ(test::statusLine(get("/echo?token=024680")), "HTTP/1.1 200 OK");
}

TEST_F(Server, StopEndsEveryThreadAndNothingReachesTheModelAfterIt)
{
    requests.audio = test::cachedDisc(Lossless::kPieceFrames, &test::rampSample);
    serve();
    test::Peer silent(port);
    test::Peer waiting(port);
    waiting.send("GET /echo?token=024680 HTTP/1.1\r\n\r\n"); // its hop waits for the event loop
    test::Peer piece(port);
    piece.send("GET /piece?token=024680&disc=d&n=0 HTTP/1.1\r\n\r\n");
    std::this_thread::sleep_for(200ms); // the heads are read and the hops queued
    server->stop();
    const int answers = requests.answers.load();
    QCoreApplication::processEvents(); // the queued hops run and find the link stopped
    // The echo's queued hop did not call answer, and pieceSource was never called.
    EXPECT_EQ(requests.answers.load(), answers);
    EXPECT_EQ(requests.pieces.load(), 0);
    for (test::Peer *peer : {&silent, &waiting, &piece}) {
        // Each of the three ends closed with nothing sent, whether it was silent, waiting on its
        // hop or asking for a piece.
        const auto received = peer->receive(5s);
        EXPECT_TRUE(received.closed);
        EXPECT_EQ(received.bytes, "");
    }
    server.reset();
    QCoreApplication::processEvents();
}

TEST_F(Server, PiecesFetchedWithCurlAreTheCachedSamplesInLosslessCaf)
{
    // A full piece and a short last one of an odd length, the second's last second uncached
    // at first.
    const std::int64_t total = Lossless::kPieceFrames + 100'001;
    // 100,001 frames are 2 seconds and 11,801 frames, so piece 1 spans chunks 30, 31 and 32.
    std::vector<std::int64_t> chunks;
    for (std::int64_t c = 0; c < 32; ++c)
        chunks.push_back(c);
    requests.audio = test::cachedDisc(total, &test::toneAndNoise, chunks);
    serve();
    const auto base = "http://127.0.0.1:" + std::to_string(port);
    // curl writes the body to path and prints only the status and the content type.
    const auto fetch = [&](std::int64_t n, const std::string &disc, const std::string &path) {
        const auto run = test::whileServing([&] {
            return test::runTool(
                "curl",
                {"-s", "-o", QString::fromStdString(path), "-w", "%{http_code} %{content_type}",
                 QString::fromStdString(base + "/piece?token=024680&disc=" + disc + "&n=" + std::to_string(n))});
        });
        return run.out.toStdString();
    };
    const std::string scratch = (test::tempHome() / "scratch").string();
    // Piece 1 lacks chunk 32 and answers 503. An unknown disc has no source and answers 403. Piece
    // 2 lies past the end and answers 503.
    EXPECT_EQ(fetch(1, "d", scratch), "503 application/json");
    EXPECT_EQ(fetch(0, "other", scratch), "403 application/json");
    EXPECT_EQ(fetch(2, "d", scratch), "503 application/json");
    // Caching chunk 32 completes piece 1.
    test::cacheChunk(*requests.audio, 32, &test::toneAndNoise);

    for (const std::int64_t n : {0, 1}) {
        const std::string path = (test::tempHome() / ("piece-" + std::to_string(n) + ".caf")).string();
        ASSERT_EQ(fetch(n, "d", path), "200 audio/x-caf") << n;
        std::ifstream in(path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Lossless::PieceSpan span = *Lossless::pieceSpan(n, total);
        // The CAF file's count of valid frames equals the span: 1,323,000 for piece 0 and 100,001
        // for piece 1.
        EXPECT_EQ(test::cafValidFrames(file), span.count) << n;
        EXPECT_EQ(test::probe(path), "codec_name=alac\nsample_rate=44100\nchannels=2\nformat_name=caf\n") << n;
        const std::string samples = test::decoded(path);
        // Four bytes per frame: two sample values of two bytes each.
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(span.count * 4)) << n;
        // samples() holds two values per frame, so the span starts 2 × start values in, and the
        // decoded bytes must match the cached ones exactly.
        EXPECT_EQ(std::memcmp(samples.data(), requests.audio->samples() + 2 * span.start, samples.size()), 0) << n;
    }
}

TEST_F(Server, CurlSeesTheStatusLinesAndHeaders)
{
    serve();
    const auto base = "http://127.0.0.1:" + std::to_string(port);
    const auto head = [&](const std::string &target) {
        return test::whileServing([&] {
                   return test::runTool("curl", {"-s", "-i", QString::fromStdString(base + target)});
               })
            .out.toStdString();
    };
    // Content-Length 18 is the length of "/echo token=024680"; the model's 404 carries "{}", of
    // length 2.
    EXPECT_EQ(head("/echo?token=024680"), "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 18\r\n"
                                          "Cache-Control: no-store\r\nConnection: close\r\n\r\n/echo token=024680");
    EXPECT_EQ(head("/missing?token=024680"),
              "HTTP/1.1 404 No\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
              "Cache-Control: no-store\r\nConnection: close\r\n\r\n{}");
}

} // namespace
} // namespace harkwell
