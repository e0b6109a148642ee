/*
 * Checks traceTo, which appends one UTC-stamped line per call to a log file, and trace, which
 * writes to Harkwell/Harkwell.log under XDG_STATE_HOME. Each test reads the file back and splits
 * it into lines. It then checks the stamp format, that earlier text is kept, that control
 * characters are escaped so one call yields one line, that eight threads writing at once leave
 * only whole lines, and that a missing folder is not created.
 */
#include "common/Trace.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace harkwell {
namespace {

std::string readAll(const std::filesystem::path &file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class Trace : public ::testing::Test {
protected:
    // Each test gets its own file name from the shared counter, so no test sees another test's
    // lines.
    std::filesystem::path file_ = test::tempHome() / ("trace-" + std::to_string(counter_++) + ".log");
    static inline int counter_ = 0;
};

TEST_F(Trace, FirstLineCreatesTheFileAndLaterLinesAppend)
{
    traceTo(file_, "disc in 1a2b");
    traceTo(file_, "disc out");
    const auto written = lines(readAll(file_));
    ASSERT_EQ(written.size(), 2u);
    // The stamp is ISO 8601 UTC to the second, then one space, then the text.
    EXPECT_TRUE(std::regex_match(written[0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ disc in 1a2b)")))
        << written[0];
    EXPECT_TRUE(written[1].ends_with("Z disc out"));
}

TEST_F(Trace, AnExistingLogIsNeverReplaced)
{
    std::ofstream(file_) << "older line\n";
    traceTo(file_, "newer line");
    const auto written = lines(readAll(file_));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], "older line");
}

TEST_F(Trace, ControlCharactersCannotForgeALine)
{
    // The message holds a newline, an escape byte, quotes and a backslash. The expectation shows
    // the newline and escape written as \n and \x1b, the backslash doubled and the quotes
    // unchanged.
    traceTo(file_, "word \"a\n2026-01-01T00:00:00Z forged\" \x1b[31m\\");
    const auto written = lines(readAll(file_));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(written[0].ends_with(R"(word "a\n2026-01-01T00:00:00Z forged" \x1b[31m\\)")) << written[0];
}

TEST_F(Trace, ConcurrentCallsKeepWholeLines)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                traceTo(file_, "thread " + std::to_string(t) + " line " + std::to_string(i) + std::string(100, 'x'));
        });
    for (auto &thread : threads)
        thread.join();
    const auto written = lines(readAll(file_));
    // 8 threads times 200 calls; a line mixed from two calls would break the count or the pattern
    // below.
    ASSERT_EQ(written.size(), 1600u);
    for (const auto &line : written)
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(\S+Z thread \d line \d+x{100})"))) << line;
}

TEST_F(Trace, AMissingFolderLosesTheLineSilently)
{
    traceTo(test::tempHome() / "no-such-folder" / "Harkwell.log", "lost");
    EXPECT_FALSE(std::filesystem::exists(test::tempHome() / "no-such-folder"));
}

TEST(TraceDefault, WritesUnderTheStateFolder)
{
    trace("hello from the test");
    const auto log = std::filesystem::path(std::getenv("XDG_STATE_HOME")) / "Harkwell" / "Harkwell.log";
    // The search allows other lines around this one in the shared log.
    EXPECT_TRUE(readAll(log).find(" hello from the test\n") != std::string::npos);
}

} // namespace
} // namespace harkwell
