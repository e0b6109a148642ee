#pragma once

// What the tests of the self-test share: a setup over a disc folder with a quick poll and a
// made-up dictionary, and the check of a report line by line.

#include "DiagnosticDiscs.h"

#include "diagnostics/SelfTest.h"

#include <gtest/gtest.h>

#include <QString>
#include <regex>
#include <string>
#include <vector>

namespace harkwell::test {

// Each line of the report must match its pattern, and there must be no other line.
inline void expectLines(const std::string &report, const std::vector<std::string> &patterns)
{
    const auto lines = linesOf(report);
    EXPECT_EQ(lines.size(), patterns.size()) << report;
    for (std::size_t i = 0; i < std::min(lines.size(), patterns.size()); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i])))
            << "line " << i << ": " << lines[i] << "\n  wanted: " << patterns[i];
}

inline std::optional<DictEntry> fakeDefine(const QString &word)
{
    if (word != QStringLiteral("values"))
        return std::nullopt;
    return DictEntry{QStringLiteral("value"),
                     QString::fromUtf8("ˈvalyo͞o"),
                     {DictEntry::Head{QStringLiteral("value"), {}}, DictEntry::Pos{}, DictEntry::Sense{}}};
}

inline SelfTestSetup quickSetup(const std::filesystem::path &disc)
{
    SelfTestSetup setup;
    setup.mounted = [disc] { return std::vector<std::filesystem::path>{disc}; };
    setup.define = &fakeDefine;
    setup.poll = std::chrono::milliseconds(20);
    setup.speechWait = std::chrono::milliseconds(500);
    return setup;
}

} // namespace harkwell::test
