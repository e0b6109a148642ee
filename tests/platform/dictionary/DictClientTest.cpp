/*
 * Tests the DICT client in three layers. The pure helpers statusOf, quoted and replyWords are
 * checked on single strings. DictClient is run against a ScriptedChannel that replays a fixed list
 * of server lines and records each command it was sent; a Session keeps that record and the client
 * together. FdChannel is run over a Unix socket pair, with the test playing the server on the
 * other end to check deadlines and the bound on an endless reply. Every client test calls greet
 * before sending any command.
 */
#include "platform/dictionary/DictClient.h"

#include <atomic>
#include <deque>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace harkwell::dictionary {
namespace {

// A server that answers from a script: the lines it will send, and what it was sent.
class ScriptedChannel : public LineChannel {
public:
    // The channel keeps a reference to sent, so that vector must outlive the channel.
    ScriptedChannel(std::deque<std::string> replies, std::vector<std::string> &sent)
        : replies_(std::move(replies)), sent_(sent)
    {
    }
    bool writeLine(std::string_view line, Deadline) override
    {
        sent_.emplace_back(line);
        return true;
    }
    std::optional<std::string> readLine(Deadline) override
    {
        // The deadline is ignored; an exhausted script answers at once as a server that said
        // nothing in time.
        if (replies_.empty())
            return std::nullopt; // silence until the deadline
        std::string line = replies_.front();
        replies_.pop_front();
        return line;
    }
    bool idle() override { return true; }

private:
    std::deque<std::string> replies_;
    std::vector<std::string> &sent_;
};

// One second from now is enough, since scripted replies never wait.
Deadline soon() { return std::chrono::steady_clock::now() + std::chrono::seconds(1); }

struct Session {
    // Declared before client, so the vector the channel refers to is built first and destroyed
    // after the client.
    std::vector<std::string> sent;
    DictClient client;
    explicit Session(std::deque<std::string> replies)
        : client(std::make_unique<ScriptedChannel>(std::move(replies), sent))
    {
    }
};

TEST(DictProtocol, StatusCodes)
{
    // A status is exactly three digits, alone or followed by a space: "25" has too few digits and
    // "2500" too many.
    EXPECT_EQ(statusOf("250 ok"), 250);
    EXPECT_EQ(statusOf("552"), 552);
    EXPECT_EQ(statusOf("25 ok"), std::nullopt);
    EXPECT_EQ(statusOf("2500 ok"), std::nullopt);
    EXPECT_EQ(statusOf("abc def"), std::nullopt);
}

TEST(DictProtocol, WordsAreQuotedSoThatTheyCannotChangeTheCommand)
{
    // Words are wrapped in double quotes, with quote and backslash escaped by a backslash.
    EXPECT_EQ(quoted("ice cream"), "\"ice cream\"");
    EXPECT_EQ(quoted("say \"hi\""), R"x("say \"hi\"")x");
    EXPECT_EQ(quoted(R"(back\slash)"), R"x("back\\slash")x");
    // A line break, a NUL or a 2000-character word is refused outright, while UTF-8 such as a
    // curly apostrophe passes unchanged.
    EXPECT_EQ(quoted("word\r\nSHOW SERVER"), std::nullopt);
    EXPECT_EQ(quoted(std::string("nul\0byte", 8)), std::nullopt);
    EXPECT_EQ(quoted(std::string(2000, 'a')), std::nullopt);
    EXPECT_EQ(quoted("Therapy\u2019s"), "\"Therapy\u2019s\"");
}

TEST(DictProtocol, ReplyWordsUnquote)
{
    // Words are split at spaces outside quotes, and each quoted word loses its quotes and escapes.
    EXPECT_EQ(replyWords(R"x(151 "ice cream" wn "WordNet (r) 3.0 (2006)")x"),
              (std::vector<std::string>{"151", "ice cream", "wn", "WordNet (r) 3.0 (2006)"}));
    EXPECT_EQ(replyWords(R"x(gcide "a \"quoted\" name")x"),
              (std::vector<std::string>{"gcide", R"x(a "quoted" name)x"}));
}

TEST(DictClient, ShowDatabasesInTheServersOrder)
{
    // The script is a greeting, a 110 status, one line per database, a lone "." ending the list,
    // and then 250.
    Session s({"220 hello <auth>", "110 2 databases present", R"x(wn "WordNet (r) 3.0 (2006)")x",
               R"x(gcide "The Collaborative International Dictionary of English v.0.48")x", ".", "250 ok"});
    ASSERT_TRUE(s.client.greet(soon()));
    EXPECT_EQ(s.client.showDatabases(soon()),
              (std::vector<Database>{{"wn", "WordNet (r) 3.0 (2006)"},
                                     {"gcide", "The Collaborative International Dictionary of English v.0.48"}}));
    // Greeting sends nothing, so SHOW DB is the only command recorded.
    EXPECT_EQ(s.sent, (std::vector<std::string>{"SHOW DB"}));
}

TEST(DictClient, DefineReadsEveryDefinitionAndUnstuffsDots)
{
    // Body lines starting with a dot lose one dot ("..5 of an inch" gives ".5 of an inch" and
    // "..." gives ".."), a lone "." ends each body, and lines are joined by "\n" with no trailing
    // newline.
    Session s({"220 hello", "150 2 definitions retrieved", R"x(151 "Dot" gcide "GCIDE")x", "Dot \\Dot\\, n.",
               "..5 of an inch", "...", ".", R"x(151 "dot" wn "WordNet")x", "dot", ".", "250 ok"});
    ASSERT_TRUE(s.client.greet(soon()));
    const auto found = s.client.define("*", "dot", soon());
    ASSERT_TRUE(found);
    EXPECT_EQ(*found,
              (std::vector<Definition>{{"Dot", "gcide", "Dot \\Dot\\, n.\n.5 of an inch\n.."}, {"dot", "wn", "dot"}}));
    EXPECT_EQ(s.sent, (std::vector<std::string>{"DEFINE * \"dot\""}));
    EXPECT_FALSE(s.client.broken());
}

TEST(DictClient, NoMatchIsAnEmptyAnswerNotAFailure)
{
    Session s({"220 hello", "552 no match"});
    ASSERT_TRUE(s.client.greet(soon()));
    // Status 552 yields an empty list, not nullopt, and leaves the client usable.
    EXPECT_EQ(s.client.define("wn", "zzxqj", soon()), std::vector<Definition>{});
    EXPECT_FALSE(s.client.broken());
}

TEST(DictClient, FailuresLeaveTheClientBroken)
{
    struct Case {
        const char *name;
        std::deque<std::string> replies;
    };
    const Case cases[] = {
        {"silence after the command", {"220 hello"}},
        {"a body cut off", {"220 hello", "150 1 definitions", R"x(151 "a" wn "WordNet")x", "text"}},
        {"a reply that is not a status", {"220 hello", "garbage"}},
    };
    for (const Case &c : cases) {
        Session s(c.replies);
        ASSERT_TRUE(s.client.greet(soon())) << c.name;
        EXPECT_EQ(s.client.define("wn", "a", soon()), std::nullopt) << c.name;
        EXPECT_TRUE(s.client.broken()) << c.name;
    }
}

TEST(DictClient, AGreetingOtherThan220IsRefused)
{
    Session s({"530 access denied"});
    EXPECT_FALSE(s.client.greet(soon()));
}

TEST(DictClient, AnUnsendableWordIsNotSent)
{
    Session s({"220 hello"});
    ASSERT_TRUE(s.client.greet(soon()));
    // The word is refused before anything goes out, so nothing is sent and the connection is not
    // marked broken.
    EXPECT_EQ(s.client.define("wn", "two\nlines", soon()), std::nullopt);
    EXPECT_TRUE(s.sent.empty());
    EXPECT_FALSE(s.client.broken());
}

// One end of a connected socket pair as a channel, and the other end for the test to play the
// server on.
struct Connection {
    std::unique_ptr<FdChannel> channel;
    int server = -1;
    Connection()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            // The one socket end serves for both reading and writing.
            channel = std::make_unique<FdChannel>(fds[0], fds[0]);
            server = fds[1];
        }
    }
    ~Connection()
    {
        if (server >= 0)
            ::close(server);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    bool send(std::string_view text) const
    {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
        // SIGPIPE.
        return ::send(server, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
};

TEST(DictChannel, NoLineAfterTheDeadlineEvenWhenLinesAreWaiting)
{
    Connection c;
    // Both lines arrive in one send, so the second is already waiting when the expired deadline is
    // checked.
    ASSERT_TRUE(c.send("220 one\r\n220 two\r\n"));
    EXPECT_EQ(c.channel->readLine(soon()), "220 one");
    // A deadline one millisecond in the past must give no line even though one is buffered.
    EXPECT_EQ(c.channel->readLine(std::chrono::steady_clock::now() - std::chrono::milliseconds(1)), std::nullopt);
}

TEST(DictClient, AServerThatNeverEndsItsReplyIsCutOffAtOneMegabyte)
{
    Connection c;
    std::atomic<bool> stop{false};
    std::thread server([&] {
        c.send("220 hello\r\n");
        c.send("150 1 definitions retrieved\r\n151 \"word\" wn \"WordNet\"\r\n");
        const std::string lines(100, 'x');
        // The server keeps sending 100-character lines until told to stop or until sending fails.
        while (!stop && c.send(lines + "\r\n")) {
        }
    });
    DictClient client(std::move(c.channel));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    ASSERT_TRUE(client.greet(deadline));
    // The reply is never ended, so the client can only stop by giving up, which leaves it broken.
    EXPECT_EQ(client.define("wn", "word", deadline), std::nullopt);
    EXPECT_TRUE(client.broken());
    // Setting stop does not wake a send that is blocked on a full socket; shutting the socket down
    // makes that send fail, so the thread can be joined.
    stop = true;
    ::shutdown(c.server, SHUT_RDWR);
    server.join();
}

} // namespace
} // namespace harkwell::dictionary
