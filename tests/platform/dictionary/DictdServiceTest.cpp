/*
 * Runs DictdService with shell scripts in place of the dictd program, each broken in one way, and
 * checks that every call then gives nullopt. The fixture writes each script into a temporary
 * folder. It builds the service over a data folder that holds one empty database pair, with short
 * time and start limits so that a broken server is given up quickly. Other tests check that a
 * server that never answers is started only once across calls, and that recordData converts a
 * record's own text without any server.
 */
#include "platform/dictionary/DictdService.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace harkwell::dictionary {
namespace {

// Servers that misbehave, written as small shell scripts standing in for the dictd program.
class BrokenServer : public ::testing::Test {
protected:
    // Puts a shebang line before the body and makes the file executable by its owner. EXPECT is
    // used rather than ASSERT because gtest's ASSERT macros only work in functions that return
    // void.
    QString script(const char *name, const QByteArray &body)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // The same limit bounds both the wait for a server to start and the wait for its answers.
    DictdService service(const QString &program, std::chrono::milliseconds limit = std::chrono::milliseconds(300))
    {
        // One database, so one server child per attempt.
        for (const char *file : {"one.index", "one.dict"}) {
            // Opening for writing creates the file empty; the file is closed when f goes out of
            // scope.
            QFile f(dir_.filePath(file));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        DictdOptions options;
        options.program = program;
        options.dataFolder = dir_.path();
        options.timeLimit = limit;
        options.startLimit = limit;
        return DictdService(options);
    }
    QTemporaryDir dir_;
};

TEST_F(BrokenServer, EveryCallFindsNothing)
{
    const std::pair<const char *, QByteArray> servers[] = {
        {"missing", {}},
        {"silent", "exec sleep 30\n"},
        {"exits", "exit 1\n"},
        {"greets and leaves", "printf '220 hello\\r\\n'\n"},
        {"greets and hangs", "printf '220 hello\\r\\n'\nexec sleep 30\n"},
        {"speaks nonsense", "printf '220 hello\\r\\n'\nwhile read line; do printf 'what?\\r\\n'; done\n"},
        {"refuses", "printf '530 access denied\\r\\n'\n"},
    };
    for (const auto &[name, body] : servers) {
        // An empty body stands for the missing case: the program path is one that was never
        // written.
        const QString program = body.isEmpty() ? dir_.filePath("does-not-exist") : script(name, body);
        DictdService s = service(program);
        const Dictionary wn{"wn"};
        // Each kind of breakage must give nullopt from every call, never an empty value.
        EXPECT_EQ(s.activeDictionaries(), std::nullopt) << name;
        EXPECT_EQ(s.dictionaryName(wn), std::nullopt) << name;
        EXPECT_EQ(s.textDefinition(nullptr, "word"), std::nullopt) << name;
        EXPECT_EQ(s.records(&wn, "word"), std::nullopt) << name;
    }
}

TEST_F(BrokenServer, ASilentServerIsNotWaitedForOnEveryCall)
{
    // Each start of the server adds a line to the file.
    const QString starts = dir_.filePath("starts");
    // A generous limit, so that even a slow start writes its line before it is given up.
    DictdService s =
        service(script("silent", "echo start >>'" + starts.toUtf8() + "'\nexec sleep 30\n"), std::chrono::seconds(3));
    const Dictionary wn{"wn"};
    EXPECT_EQ(s.textDefinition(nullptr, "word"), std::nullopt);
    EXPECT_EQ(s.records(&wn, "word"), std::nullopt);
    EXPECT_EQ(s.records(nullptr, "word"), std::nullopt);
    QFile file(starts);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A single line means one start served all three lookups: after the first gave up, the later
    // calls neither restarted the server nor waited on it again.
    EXPECT_EQ(file.readAll(), "start\n");
}

TEST_F(BrokenServer, ARecordOfAnUnknownDictionaryHasNoMarkup)
{
    DictdService s = service(dir_.filePath("does-not-exist"));
    // A record of a dictionary the service does not know gets no markup. A wn record is still
    // converted from its own text, even though the program does not exist.
    EXPECT_EQ(s.recordData({"jargon", "hack", "hack\n   n. 1. Originally, a quick job"}), std::nullopt);
    EXPECT_TRUE(s.recordData({"wn", "hack", "hack\n    n 1: a mediocre writer"}));
}

} // namespace
} // namespace harkwell::dictionary
