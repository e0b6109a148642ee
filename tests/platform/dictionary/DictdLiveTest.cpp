/*
 * Exercises DictdService against real dictd servers that serve the gcide and wn databases from
 * /usr/share/dictd. One path is a private server that the service starts itself from DictdOptions.
 * The other is a daemon that the fixture starts on a loopback port, which the service reaches
 * through options.server. A shared helper holds both paths to the same answers: the active list,
 * the names, one record and its markup, a plain definition, and a word found nowhere. Other tests
 * cover prepare(), the settle notification, a folder without databases and a server killed between
 * calls.
 */
#include "platform/dictionary/DictdService.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace harkwell::dictionary {
namespace {

const QString gcideName = QStringLiteral("The Collaborative International Dictionary of English v.0.48");
const QString wordNetName = QStringLiteral("WordNet (r) 3.0 (2006)");

// Checks the answers that both installed databases must give, including a name of nullopt for a
// dictionary that is not served.
void expectInstalledDictionaries(DictionaryService &s)
{
    // The optional is compared with a plain vector, so this also fails when the service gives no
    // list at all; the order must be gcide, then wn.
    EXPECT_EQ(s.activeDictionaries(), (std::vector<Dictionary>{{"gcide"}, {"wn"}}));
    EXPECT_EQ(s.dictionaryName({"gcide"}), gcideName);
    EXPECT_EQ(s.dictionaryName({"wn"}), wordNetName);
    EXPECT_EQ(s.dictionaryName({"jargon"}), std::nullopt);

    const Dictionary wn{"wn"};
    // Naming one dictionary limits the lookup to it, so exactly one record, tagged wn, is
    // expected.
    const auto records = s.records(&wn, "apposition");
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ(records->front().dictionary, "wn");
    const auto markup = s.recordData(records->front());
    ASSERT_TRUE(markup);
    // recordData turns the record's text into markup that puts the headword in a span of class hw.
    EXPECT_TRUE(markup->contains(QStringLiteral("<span class=\"hw\">apposition</span>")));

    // Without a dictionary the first that has the word answers: GCIDE, with its pronunciation.
    const auto plain = s.textDefinition(nullptr, "apposition");
    // The lookup without a dictionary answers from gcide, so the pronunciation appears between
    // bars after the headword.
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->startsWith(QString::fromUtf8("Apposition | Apˋpo·si´tion | n. 1 The act of adding")))
        << plain->toStdString();
    // An unknown word gives an empty list rather than nullopt: the lookup worked and found
    // nothing. In the broken-server tests, nullopt marks a lookup that failed.
    EXPECT_EQ(s.records(nullptr, "zzxqjv"), std::vector<Record>{});
    EXPECT_EQ(s.textDefinition(nullptr, "zzxqjv"), std::nullopt);
}

TEST(PrivateDictd, ServesTheInstalledDatabases)
{
    // Default options make the service start its own server over the installed databases.
    DictdService s{DictdOptions{}};
    expectInstalledDictionaries(s);
    // A word that would end the command early is never sent, and the server stays usable.
    EXPECT_EQ(s.records(nullptr, "run\r\nSHOW SERVER"), std::nullopt);
    EXPECT_TRUE(s.records(nullptr, "run"));
}

// Started at launch, the servers load their databases in the background: they settle without
// any call, and a lookup made at once waits for them and answers in full.
TEST(PrivateDictd, PreparedServersAnswerFromTheFirstLookup)
{
    DictdService early{DictdOptions{}};
    // prepare() starts the servers without waiting for them. The helper's lookups then block until
    // the servers answer, after which the dictionaries count as settled.
    early.prepare();
    expectInstalledDictionaries(early);
    EXPECT_TRUE(early.dictionariesSettled());

    DictdService later{DictdOptions{}};
    // With no prepare() and no lookup yet, nothing has started, so the dictionaries are not
    // settled.
    EXPECT_FALSE(later.dictionariesSettled());
    later.prepare();
    // Polls every 20 ms for up to 60 s. The servers must settle on their own, with no lookup to
    // drive them.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!later.dictionariesSettled() && std::chrono::steady_clock::now() < limit)
        QThread::msleep(20);
    EXPECT_TRUE(later.dictionariesSettled()) << "the servers answered before any lookup";
    expectInstalledDictionaries(later);
}

// Servers that take their time to answer: whoever waits for the dictionaries is told once they
// have settled, exactly once, and someone who asks afterwards is told at once.
TEST(PrivateDictd, TellsWhenTheDictionariesHaveSettled)
{
    QTemporaryDir dir;
    QFile slow(dir.filePath("slow-dictd"));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    // The wrapper delays the real dictd by two seconds, so the servers are still starting when
    // whenSettled is registered below.
    slow.write("#!/bin/sh\nsleep 2\nexec /usr/sbin/dictd \"$@\"\n");
    slow.close();
    slow.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    DictdOptions options;
    options.program = slow.fileName();
    // Thirty seconds is well above the two-second delay, so the slow start counts as a start and
    // not as a failure.
    options.startLimit = std::chrono::seconds(30);
    DictdService s(options);

    // The counter is atomic because the loop below only sleeps and never runs events; the call
    // arrives while this thread is asleep.
    std::atomic<int> told = 0;
    s.prepare();
    s.whenSettled([&] { ++told; });
    EXPECT_EQ(told, 0) << "told before any server answered";
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (told == 0 && std::chrono::steady_clock::now() < limit)
        QThread::msleep(20);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(s.dictionariesSettled());
    expectInstalledDictionaries(s);
    EXPECT_EQ(told, 1) << "told once";

    int toldLater = 0;
    // Registered after settling, the callback has already run by the time whenSettled returns, so
    // the count is 1 at once.
    s.whenSettled([&] { ++toldLater; });
    EXPECT_EQ(toldLater, 1);
}

TEST(PrivateDictd, AFolderWithoutDatabasesHasNoDictionaries)
{
    QTemporaryDir empty;
    DictdOptions options;
    options.dataFolder = empty.path();
    DictdService s(options);
    const auto active = s.activeDictionaries();
    // Either no list or an empty one passes: with no databases there is nothing for a server to
    // list.
    EXPECT_TRUE(!active || active->empty());
    EXPECT_EQ(s.textDefinition(nullptr, "apposition"), std::nullopt);
}

// A dictd daemon on a loopback port, as the "dictServer" setting may name one.
class LoopbackDictd : public ::testing::Test {
protected:
    // Finds a free port by listening on an ephemeral one and releasing it. It then writes a
    // dictd.conf that names the two installed databases, starts dictd on that port and waits until
    // the port accepts connections.
    void SetUp() override
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port_ = probe.serverPort();
        probe.close();
        QFile conf(dir_.filePath("dictd.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        for (const char *db : {"gcide", "wn"})
            conf.write(QStringLiteral(
                           "database %1 { data \"/usr/share/dictd/%1.dict.dz\" index \"/usr/share/dictd/%1.index\" }\n")
                           .arg(db)
                           .toUtf8());
        conf.close();
        // The folder is made searchable and the config readable by others, so that dictd can reach
        // the config whatever user it reads it as.
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile::setPermissions(conf.fileName(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        daemon_.setProgram("/usr/sbin/dictd");
        // "-d nodetach" keeps dictd from detaching, so it stays the QProcess child that TearDown
        // kills. The pid file goes into the temporary folder and the log goes to /dev/null.
        daemon_.setArguments({"-d", "nodetach", "--listen-to", "127.0.0.1", "-p", QString::number(port_), "-c",
                              conf.fileName(), "--pid-file", dir_.filePath("dictd.pid"), "-L", "/dev/null"});
        daemon_.start();
        ASSERT_TRUE(daemon_.waitForStarted(10000));
        // Wait, generously, until it accepts connections.
        for (int i = 0; i < 300; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port_);
            if (socket.waitForConnected(100))
                return;
            QThread::msleep(50);
        }
        FAIL() << "dictd did not listen on port " << port_;
    }
    void TearDown() override
    {
        daemon_.kill();
        daemon_.waitForFinished(10000);
    }

    QTemporaryDir dir_;
    QProcess daemon_;
    quint16 port_ = 0;
};

TEST_F(LoopbackDictd, TheConfiguredServerIsUsed)
{
    DictdOptions options;
    options.server = QStringLiteral("127.0.0.1:%1").arg(port_);
    // The private program does not exist, so the lookups can succeed only through the configured
    // server.
    options.program = dir_.filePath("no-private-server"); // a private child would fail
    DictdService s(options);
    expectInstalledDictionaries(s);
}

TEST_F(LoopbackDictd, AServerThatGoesAwayFindsNothing)
{
    DictdOptions options;
    options.server = QStringLiteral("127.0.0.1:%1").arg(port_);
    DictdService s(options);
    // The first call reaches the live daemon. Once the daemon is killed, the lookups report a
    // failure with nullopt rather than an empty result.
    ASSERT_TRUE(s.activeDictionaries());
    daemon_.kill();
    daemon_.waitForFinished(10000);
    EXPECT_EQ(s.textDefinition(nullptr, "apposition"), std::nullopt);
    EXPECT_EQ(s.records(nullptr, "apposition"), std::nullopt);
}

} // namespace
} // namespace harkwell::dictionary
