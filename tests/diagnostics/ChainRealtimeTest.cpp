// `harkwell --selftest` and `harkwell --speechtest` end to end: the executable on a generated
// ten-track spoken disc, with the real speech engine, dictionaries and disc cache.

#include "DiagnosticDiscs.h"
#include "SpokenDisc.h"
#include "library/Library.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace harkwell {
namespace {

using test::linesOf;

const test::SpokenDisc &spokenDisc()
{
    static const test::SpokenDisc disc = test::writeSpokenDisc(test::tempHome() / "discs" / "spoken");
    return disc;
}

struct Outcome {
    int status = -1;
    std::vector<std::string> lines;
};

Outcome run(const char *flag)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HARKWELL_VOLUMES", QString::fromStdString(spokenDisc().folder.string()));
    process.setProcessEnvironment(environment);
    process.start(HARKWELL_EXE, {flag});
    if (!process.waitForFinished(300'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            linesOf(process.readAllStandardOutput().toStdString())};
}

bool matches(const std::string &line, const std::string &pattern)
{
    return std::regex_match(line, std::regex(pattern));
}

TEST(ChainRealtime, SelfTestHearsTheEighthTrack)
{
    const Outcome r = run("--selftest");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 22u) << ::testing::PrintToString(r.lines);
    EXPECT_EQ(r.lines[0], "disc    Twin Disc");
    EXPECT_TRUE(matches(r.lines[1], "id      [0-9a-f]{20}   tracks 10   length 0:\\d\\d")) << r.lines[1];
    EXPECT_TRUE(matches(r.lines[2], "        1\\. .*  0:0\\d  offset \\d+ le=false")) << r.lines[2];
    EXPECT_TRUE(matches(r.lines[5], "read    3\\d s of audio from track 8 in \\d+\\.\\d s")) << r.lines[5];
    EXPECT_TRUE(matches(r.lines[6], "peak    [1-9]\\d* of 32767 in the first 10 s .*")) << r.lines[6];
    EXPECT_TRUE(matches(r.lines[7], "speech  (2[5-9]|[3-9]\\d) words in \\d+\\.\\d s")) << r.lines[7];

    // The ten word lines: the first clip's words, timed from the start of the eighth track,
    // whose speech begins half a second in.
    std::vector<std::string> heard;
    for (std::size_t i = 8; i < 18; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.lines[i], m, std::regex(" {8}( *\\d+\\.\\d\\d)\u2013( *\\d+\\.\\d\\d)  (.+)")))
            << r.lines[i];
        if (i == 8) {
            EXPECT_GE(std::stod(m[1]), 0.3);
            EXPECT_LE(std::stod(m[1]), 1.5);
        }
        EXPECT_LT(std::stod(m[1]), std::stod(m[2]));
        heard.push_back(test::bare(m[3]));
    }
    // Most of them are words of that clip (the engine mishears a few, and writes "mister" as "mr").
    const auto &said = spokenDisc().firstWords;
    const auto known = std::count_if(heard.begin(), heard.end(), [&](const std::string &word) {
        return std::find(said.begin(), said.end(), word) != said.end();
    });
    EXPECT_GE(known, 5) << ::testing::PrintToString(heard);

    EXPECT_TRUE(r.lines[18].starts_with("dict    values -> ")) << r.lines[18];
    EXPECT_TRUE(r.lines[19].starts_with("dict    continuum -> ")) << r.lines[19];
    EXPECT_TRUE(r.lines[20].starts_with("dict    Therapy's -> ")) << r.lines[20];
    EXPECT_EQ(r.lines[21], "library " + Library::file().string());
}

TEST(ChainRealtime, SpeechTestStampsWordsThatKeepNearThePlayhead)
{
    const Outcome r = run("--speechtest");
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.lines.empty());
    EXPECT_TRUE(matches(r.lines[0], " +\\d+\\.\\d status ok")) << r.lines[0];
    int batches = 0;
    for (std::size_t i = 1; i < r.lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(
            r.lines[i], m, std::regex(" *(\\d+\\.\\d)  words +(\\d+) covering +(-?\\d+\\.\\d)\u2013 *(\\d+\\.\\d) s")))
            << r.lines[i];
        ++batches;
        EXPECT_LE(std::stod(m[3]), std::stod(m[4]));
        // At most 30 s ahead of the playhead, plus the one-second block being fed.
        EXPECT_LE(std::stod(m[4]), std::stod(m[1]) + 31.5) << r.lines[i];
    }
    EXPECT_GT(batches, 0);
}

} // namespace
} // namespace harkwell
