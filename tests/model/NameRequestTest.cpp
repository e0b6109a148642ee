/*
 * Tests requestDiscName end to end through WebMetadataService against a local HTTP stub that
 * serves chosen replies. requestFrom points the metadata base setting at the stub, starts one
 * request with two fixed track starts and a fixed disc length, then spins the Qt event loop until
 * the callback fires. The parameterised rows pair each served status and body with the name
 * expected back, or with nothing for errors and malformed replies. A last test checks that a
 * silent server ends in nothing once the timeout passes.
 */
#include "model/NameRequest.h"

#include "common/Settings.h"
#include "platform/network/WebMetadataService.h"
#include "support/HttpStub.h"

#include <QTest>
#include <gtest/gtest.h>

#include <array>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

// Replies in the shape the disc lookup of the service gives.
const QByteArray kKnownDisc = R"({"id":"-","offset-count":2,"offsets":[150,9150],"sectors":90150,
 "releases":[{"id":"a1","title":"Lectures on Light","status":"Official","date":"2004-03-01","country":"GB",
  "media":[{"format":"CD","position":1,"title":"","track-count":2,"track-offset":0,
   "discs":[{"id":"x","offset-count":2,"offsets":[150,9150],"sectors":90150}],
   "tracks":[{"id":"t1","number":"1","position":1,"length":120000,"title":"Waves",
               "recording":{"id":"r1","title":"Waves","length":120000,"video":false}},
             {"id":"t2","number":"2","position":2,"length":480000,"title":"Particles",
               "recording":{"id":"r2","title":"Particles","length":480000,"video":false}}]}]}]})";

// Two media on one release. The expected result takes the medium with two tracks, which matches
// the two starts requested, and adds its position to the release title.
const QByteArray kSeveralMedia = R"({"releases":[{"id":"b1","title":"Collected Talks","media":[
  {"format":"CD","position":1,"track-count":1,"tracks":[{"id":"u","number":"1","position":1,"title":"Opening"}]},
  {"format":"CD","position":2,"track-count":2,"tracks":[{"id":"v","number":"1","position":1,"title":"Second A"},
                                                        {"id":"w","number":"2","position":2,"title":"Second B"}]}]}]})";

const QByteArray kUnknownDisc = R"({"error":"Not Found","help":"For usage, please see the web service docs."})";

// Each row pairs an HTTP status and body with the expected FoundName, or nullopt when the reply
// must yield nothing.
struct ServedCase {
    const char *name;
    int status;
    QByteArray body;
    std::optional<FoundName> expected;
};
void PrintTo(const ServedCase &c, std::ostream *os) { *os << c.name; }

class NameRequestAgainstStub : public ::testing::TestWithParam<ServedCase> {};

std::optional<FoundName> requestFrom(const test::HttpStub &stub, std::chrono::milliseconds timeout)
{
    // Must be set before the service is built, so that the request goes to the stub and not to the
    // public service.
    settings::Store().setValue(settings::musicBrainzBase, stub.base());
    WebMetadataService service(timeout);
    const std::array<std::int64_t, 2> starts{0, 21'168'000};
    bool done = false;
    std::optional<FoundName> result;
    // The callback sets done and stores the result. The wait below depends on done being set on
    // every outcome, including failures and timeouts.
    requestDiscName(service, starts, 52'920'000, [&](std::optional<FoundName> found) {
        done = true;
        result = std::move(found);
    });
    // qWaitFor runs the event loop, which is what delivers the network reply. If 30 s pass first,
    // the test fails and result stays empty.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30'000));
    return result;
}

TEST_P(NameRequestAgainstStub, ReadsTheServedReply)
{
    const ServedCase &c = GetParam();
    test::HttpStub stub;
    stub.answer(c.status, c.body);
    EXPECT_EQ(requestFrom(stub, WebMetadataService::kDefaultTimeout), c.expected);
    // Exactly one request is expected, so failed replies are not retried. The path and query must
    // carry the disc's table of contents in this order.
    ASSERT_EQ(stub.requests().size(), 1);
    EXPECT_TRUE(stub.requests().front().startsWith("GET /ws/2/discid/-?toc=1+2+90150+150+9150&"));
}

// A 404 "not found" body, JSON cut off mid-object, and an HTML 503 page must all collapse to
// nullopt.
INSTANTIATE_TEST_SUITE_P(Replies, NameRequestAgainstStub,
                         ::testing::Values(ServedCase{"knownDisc", 200, kKnownDisc,
                                                      FoundName{"Lectures on Light", {"Waves", "Particles"}}},
                                           ServedCase{"severalMedia", 200, kSeveralMedia,
                                                      FoundName{"Collected Talks [Disc 2]", {"Second A", "Second B"}}},
                                           ServedCase{"unknownDisc", 404, kUnknownDisc, std::nullopt},
                                           ServedCase{"badJson", 200, "{\"releases\":[{\"title\":", std::nullopt},
                                           ServedCase{"serverError", 503, "<html>busy</html>", std::nullopt}));

TEST(NameRequest, TimesOutToNothing)
{
    test::HttpStub stub;
    stub.stayQuiet();
    // The stub never answers. The 1 s service timeout must fire well inside requestFrom's 30 s
    // wait and still invoke the callback, with nothing.
    EXPECT_EQ(requestFrom(stub, 1s), std::nullopt);
}

} // namespace
} // namespace harkwell
