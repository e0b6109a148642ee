#include "phone/Request.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using Status = HeadReader::Status;

TEST(HeadReader, AssemblesTheHeadFromPiecesAndStopsAtTheBlankLine)
{
    const std::string request = "GET /state?token=1 HTTP/1.1\r\nHost: mac\r\n\r\nBODY";
    const struct {
        const char *name;
        std::size_t piece; // bytes per feed
    } cases[] = {{"whole", request.size()}, {"single bytes", 1}, {"pairs", 2}, {"threes", 3}};
    for (const auto &c : cases) {
        HeadReader reader;
        Status status = Status::needMore;
        for (std::size_t at = 0; at < request.size() && status == Status::needMore; at += c.piece)
            status = reader.feed(std::string_view(request).substr(at, c.piece));
        EXPECT_EQ(status, Status::complete) << c.name;
        EXPECT_EQ(reader.head(), "GET /state?token=1 HTTP/1.1\r\nHost: mac") << c.name;
        // Whatever follows is never looked at: a second request changes nothing.
        EXPECT_EQ(reader.feed("GET /take HTTP/1.1\r\n\r\n"), Status::complete) << c.name;
        EXPECT_EQ(reader.head(), "GET /state?token=1 HTTP/1.1\r\nHost: mac") << c.name;
    }
}

TEST(HeadReader, RefusesAnOverlongHeadAndAPeerThatStopsEarly)
{
    HeadReader longHead;
    const std::string line(phone::kReadChunk, 'a');
    EXPECT_EQ(longHead.feed(line), Status::needMore);
    EXPECT_EQ(longHead.feed(line), Status::needMore); // exactly the largest head, still waiting
    EXPECT_EQ(longHead.feed("a"), Status::refused);
    EXPECT_EQ(longHead.feed("\r\n\r\n"), Status::refused);

    HeadReader finished;
    EXPECT_EQ(finished.feed("GET /state HTTP/1.1\r\n"), Status::needMore);
    EXPECT_EQ(finished.peerFinished(), Status::refused);
    EXPECT_EQ(finished.head(), "");

    // A blank line in the read that passes the limit still ends the head.
    HeadReader lateEnd;
    EXPECT_EQ(lateEnd.feed(std::string(phone::kLargestHead - 2, 'a')), Status::needMore);
    EXPECT_EQ(lateEnd.feed("\r\n\r\nmore"), Status::complete);
}

TEST(ParseRequest, ReadsThePathAndQueryOfTheRequestLineOnly)
{
    const struct {
        const char *head;
        std::optional<PhoneRequest> expected;
    } cases[] = {
        {"GET /state?token=123456&device=A HTTP/1.1", PhoneRequest{"/state", {{"token", "123456"}, {"device", "A"}}}},
        // The method, the version and the header lines do not matter.
        {"POST /state?token=123456&device=A HTTP/1.0\r\nX: y",
         PhoneRequest{"/state", {{"token", "123456"}, {"device", "A"}}}},
        {"BREW   /take?name=Ann  \r\nHost: z", PhoneRequest{"/take", {{"name", "Ann"}}}},
        {"\r\n\r\nGET /stats", PhoneRequest{"/stats", {}}},
        // The first of repeated names wins; a name without "=" has the empty value.
        {"GET /state?pos=1&pos=2&playing", PhoneRequest{"/state", {{"pos", "1"}, {"playing", ""}}}},
        // Names and values are percent-decoded; a plus stays a plus.
        {"GET /take?name=Ann%27s+iPhone%20X&n%61me=no", PhoneRequest{"/take", {{"name", "Ann's+iPhone X"}}}},
        {"GET /a%2Fb%20c", PhoneRequest{"/a/b c", {}}},
        // A decoded value that is not UTF-8 is repaired, not dropped.
        {"GET /take?name=%FFPad", PhoneRequest{"/take", {{"name", "\xEF\xBF\xBDPad"}}}},
        {"GET /state/", PhoneRequest{"/state/", {}}},
        {"GET /state#part?token=1", PhoneRequest{"/state", {}}},
        {"GET ?token=1", PhoneRequest{"", {{"token", "1"}}}},
        {"GET state", PhoneRequest{"", {}}}, // the address's host is then "macstate"
        // Fewer than two words, or a target that is no valid address: nothing.
        {"GET", std::nullopt},
        {"", std::nullopt},
        {"GET /state?name=%zz", std::nullopt},
        {"GET /state?name=%4", std::nullopt},
        {"GET /sta<te", std::nullopt},
        {"GET /state?name=\"x\"", std::nullopt},
        {"GET /state?name=caf\xC3\xA9", std::nullopt},
        {"GET :x/state", std::nullopt}, // a port that is not a number
        {"GET /state#a#b", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseRequest(c.head), c.expected) << c.head;
}

TEST(ParseRequest, LogLineNamesPathNameAndPieceCutToASaneLength)
{
    EXPECT_EQ(requestLogLine(*parseRequest("GET /state?name=A")), std::nullopt);
    EXPECT_EQ(requestLogLine(*parseRequest("GET /piece?n=4&name=Pad")), "phone: /piece from Pad 4");
    EXPECT_EQ(requestLogLine(*parseRequest("GET /take")), "phone: /take from ? ");
    EXPECT_EQ(requestLogLine(*parseRequest("GET /nowhere?name=")), "phone: /nowhere from  ");

    const std::string longName = "GET /take?name=" + std::string(5'000, 'x') + "&n=" + std::string(5'000, '9');
    const std::string line = *requestLogLine(*parseRequest(longName));
    EXPECT_LT(line.size(), 300u);
    EXPECT_EQ(line.substr(0, 27), "phone: /take from xxxxxxxxx");
    // Cut between characters, never inside one.
    const std::string accents = "GET /take?name=" + std::string(59, 'x') + "%C3%A9%C3%A9";
    EXPECT_EQ(*requestLogLine(*parseRequest(accents)), "phone: /take from " + std::string(59, 'x') + "…" + " ");
}

TEST(DecimalNumber, SignedDigitsWithin64BitsOnly)
{
    const struct {
        const char *text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"0", 0},
        {"1323000", 1'323'000},
        {"+42", 42},
        {"-1", -1},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"++1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"1.0", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decimalNumber(c.text), c.value) << c.text;
}

} // namespace
} // namespace harkwell
