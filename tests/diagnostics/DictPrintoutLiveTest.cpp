// `harkwell --dicttest` end to end: the executable, its private dictd and the installed
// dictionaries.

#include "platform/dictionary/Printed.h"
#include "platform/dictionary/WordNetText.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status = -1;
    QString out;
};

Outcome dicttest(const QStringList &arguments)
{
    QProcess p;
    p.start(HARKWELL_EXE, arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(DictPrintoutLive, AKnownEntryFromWordNet)
{
    const Outcome r = dicttest({"--dicttest", "apposition", "WordNet (r) 3.0 (2006)"});
    EXPECT_EQ(r.status, 0);
    // The same as the captured record gives (its printout is pinned by the converter tests).
    const std::string expected =
        harkwell::test::printed(harkwell::dictionary::wordNetMarkup(harkwell::test::fixture("wn-apposition.txt")));
    EXPECT_EQ(r.out.toStdString(), expected);
    EXPECT_NE(expected, "nothing\n");
}

TEST(DictPrintoutLive, AllDictionariesStartWithGcide)
{
    const Outcome r = dicttest({"--dicttest", "apposition"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith(QString::fromUtf8("HEAD Apposition | Apˋpo·si´tion\nPOS  _n._\n")))
        << r.out.toStdString();
}

TEST(DictPrintoutLive, AnInflectedFormIsFoundThroughItsHead)
{
    const Outcome r = dicttest({"--dicttest", "brought"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith("HEAD Bring | -\nPOS  _v. t._\n")) << r.out.toStdString();
}

TEST(DictPrintoutLive, UnknownWordsPrintNothing)
{
    // The word is not cleaned: the possessive reaches the dictionaries as typed.
    for (const char *word : {"zzxqjv", "Therapy's", ""}) {
        const Outcome r = dicttest({"--dicttest", word});
        EXPECT_EQ(r.status, 0) << word;
        EXPECT_EQ(r.out, "nothing\n") << word;
    }
}

TEST(DictPrintoutLive, AnyOtherDictionaryNameMeansAllDictionaries)
{
    const Outcome all = dicttest({"--dicttest", "apposition"});
    // An argument after the word is the dictionary's name, even when it is a flag.
    for (const char *name : {"No Such Dictionary", "--selftest", ""}) {
        const Outcome named = dicttest({"--dicttest", "apposition", name});
        EXPECT_EQ(named.status, 0) << name;
        EXPECT_EQ(named.out, all.out) << name;
    }
}

} // namespace
