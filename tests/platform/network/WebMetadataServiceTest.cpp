/*
 * Tests WebMetadataService against a local HTTP stub. The stub's address is stored as the metadata
 * base in the settings for each test and removed afterwards. The lookUp helper starts a disc
 * lookup and waits in the Qt event loop for the callback, which must not run before lookUpDisc
 * returns. The tests cover the request sent, an error status that still yields its body, bases and
 * ports that yield nullopt, and a service destroyed mid-request that never calls back.
 * discLookupAddress is checked to join base and path without changing the text.
 */
#include "platform/network/WebMetadataService.h"

#include "common/Settings.h"
#include "support/HttpStub.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

constexpr const char *kToc = "1+2+90150+150+9150";

class WebMetadataServiceTest : public ::testing::Test {
protected:
    // The base points every service built in a test at the stub; TearDown removes it so later
    // tests read the default again.
    void SetUp() override { settings::Store().setValue(settings::musicBrainzBase, stub.base()); }
    void TearDown() override { settings::Store().remove(settings::musicBrainzBase); }

    // Runs one request to its end and gives what the service reported.
    std::optional<std::string> lookUp(WebMetadataService &service)
    {
        bool called = false;
        std::optional<std::string> body;
        service.lookUpDisc(kToc, [&](std::optional<std::string> b) {
            called = true;
            body = std::move(b);
        });
        // The callback must never run inside lookUpDisc itself, only on a later turn of the event
        // loop.
        EXPECT_FALSE(called) << "the answer must come in a later turn";
        // qWaitFor runs the event loop for up to 20 s until the callback has set called.
        EXPECT_TRUE(QTest::qWaitFor([&] { return called; }, 20'000));
        return body;
    }

    test::HttpStub stub;
};

TEST_F(WebMetadataServiceTest, AsksByTableOfContentsWithItsName)
{
    const QByteArray known = R"({"releases":[{"title":"Lectures","media":[{"tracks":[{"title":"A"}]}]}]})";
    stub.answer(200, known);
    WebMetadataService service;
    EXPECT_EQ(lookUp(service), known.toStdString());

    ASSERT_EQ(stub.requests().size(), 1);
    const QByteArray &request = stub.requests().front();
    // The table of contents goes into the query as given, plus signs included, followed by the
    // format and the recordings include.
    EXPECT_TRUE(request.startsWith("GET /ws/2/discid/-?toc=1+2+90150+150+9150&fmt=json&inc=recordings HTTP/1.1\r\n"))
        << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nUser-Agent: Harkwell/0.1\r\n")) << request.toStdString();
}

TEST_F(WebMetadataServiceTest, ReadsTheBodyOfAnErrorStatus)
{
    const QByteArray notFound = R"({"error":"Not Found","help":"For usage, please see the documentation."})";
    stub.answer(404, notFound);
    WebMetadataService service;
    // A 404 still passes its body to the caller; only a failed or impossible request gives
    // nullopt.
    EXPECT_EQ(lookUp(service), notFound.toStdString());
}

TEST_F(WebMetadataServiceTest, GivesNothingForAnUnusableBase)
{
    // Each of these bases gives nullopt, and none of them makes any request reach the stub.
    for (const char *base : {"file:///etc", "not a url", "ftp://127.0.0.1", ""}) {
        settings::Store().setValue(settings::musicBrainzBase, base);
        WebMetadataService service;
        EXPECT_EQ(lookUp(service), std::nullopt) << base;
    }
    EXPECT_TRUE(stub.requests().isEmpty());
}

TEST_F(WebMetadataServiceTest, GivesNothingWhenNothingListens)
{
    // Listens on a free port and closes it, so the address refuses connections.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    settings::Store().setValue(settings::musicBrainzBase, QString("http://127.0.0.1:%1").arg(port));
    WebMetadataService service;
    EXPECT_EQ(lookUp(service), std::nullopt);
}

TEST_F(WebMetadataServiceTest, NoAnswerAfterTheServiceIsGone)
{
    stub.stayQuiet();
    bool called = false;
    {
        WebMetadataService service;
        service.lookUpDisc(kToc, [&](std::optional<std::string>) { called = true; });
        // Waits until the stub has received the request, so the service is destroyed while the
        // request is in flight.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !stub.requests().isEmpty(); }, 20'000));
    }
    // Runs the event loop for 200 ms, during which a late callback would have run.
    QTest::qWait(200);
    EXPECT_FALSE(called);
}

TEST(DiscLookupAddress, KeepsTheBaseAndTheTextAsTheyAre)
{
    // The trailing slash of the base is not doubled. With FullyEncoded, the plus signs in the
    // query still come out unchanged.
    EXPECT_EQ(discLookupAddress("https://musicbrainz.org/", kToc)->toString(),
              "https://musicbrainz.org/ws/2/discid/-?toc=1+2+90150+150+9150&fmt=json&inc=recordings");
    EXPECT_EQ(discLookupAddress("http://127.0.0.1:8080", "1+1+200+150")->toString(QUrl::FullyEncoded),
              "http://127.0.0.1:8080/ws/2/discid/-?toc=1+1+200+150&fmt=json&inc=recordings");
}

} // namespace
} // namespace harkwell
