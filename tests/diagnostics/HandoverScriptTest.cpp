/*
 * Runs the handover script against a step function and checks the printed report: 25 step lines,
 * then a summary, with return 0 when every step passes and 1 otherwise. All steps share one
 * Handover machine in order, so a step function that alters effects fails its own steps. One that
 * alters state also fails later steps that start from it. The last test runs the executable with
 * --handovertest and expects the same passing report.
 */
#include "diagnostics/HandoverTest.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <sstream>

namespace harkwell {
namespace {

// A trailing newline adds no empty entry, so 26 entries are the 25 step lines plus the summary.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

Handover::Effects realStep(Handover &machine, const Handover::Event &event) { return machine.handle(event); }

TEST(HandoverScript, TheRealMachinePassesEveryStep)
{
    std::ostringstream out;
    EXPECT_EQ(runHandoverScript(realStep, out), 0);
    const auto printed = lines(out.str());
    ASSERT_EQ(printed.size(), 26u);
    EXPECT_EQ(printed[0], "ok   play with no disc does nothing ");
    EXPECT_EQ(printed[18], "ok   \u2026 ");
    EXPECT_EQ(printed[25], "all 25 steps pass");
}

TEST(HandoverScript, EffectsInTheWrongOrderFailTheirSteps)
{
    // Puts keepAwake before stopMac whenever a playing Mac hands over (steps 6 and 21).
    const HandoverStep swapped = [](Handover &machine, const Handover::Event &event) {
        auto effects = machine.handle(event);
        // Only two-effect lists that begin with StopMac are swapped, so every other step still
        // passes and exactly two fail.
        if (effects.size() == 2 && effects[0] == Handover::Effect{Handover::StopMac{}})
            std::swap(effects[0], effects[1]);
        return effects;
    };
    std::ostringstream out;
    EXPECT_EQ(runHandoverScript(swapped, out), 1);
    const auto printed = lines(out.str());
    ASSERT_EQ(printed.size(), 26u);
    // A failing line shows the step's description, the state it ended in and the effects in the
    // order the step function returned them.
    EXPECT_EQ(printed[5], "FAIL Play here on the phone \u2192 device(id: \"p\", name: \"iPhone\", playing: false) "
                          "[keepAwake(true), stopMac]");
    EXPECT_TRUE(printed[20].starts_with("FAIL phone takes it \u2192"));
    EXPECT_EQ(printed[25], "2 FAILED");
}

TEST(HandoverScript, AWrongStateIsPrintedAndLaterStepsStartFromIt)
{
    // Lets a report from any device change the state, even with no disc.
    const HandoverStep lax = [](Handover &machine, const Handover::Event &event) {
        // Reports while the Mac holds the state still reach the real machine. Any other report
        // overwrites the state with a Device whose id and name both come from the report's id,
        // which is why the failure shows name "t".
        if (const auto *report = std::get_if<Handover::Report>(&event);
            report && !std::holds_alternative<Handover::Mac>(machine.state)) {
            machine.state = Handover::Device{report->id, report->id, report->playing};
            return Handover::Effects{};
        }
        return machine.handle(event);
    };
    std::ostringstream out;
    EXPECT_EQ(runHandoverScript(lax, out), 1);
    const auto printed = lines(out.str());
    ASSERT_EQ(printed.size(), 26u);
    EXPECT_EQ(printed[7], "FAIL iPad looks on: its report changes nothing \u2192 device(id: \"t\", name: \"t\", "
                          "playing: true) []");
    // The wrongly set state carries forward, so a step near the end fails as well and the summary
    // counts more than one failure.
    EXPECT_TRUE(printed[24].starts_with("FAIL a report after the eject")) << printed[24];
    EXPECT_TRUE(printed[25].ends_with(" FAILED"));
}

TEST(HandoverScript, TheCommandPrintsItsLinesAndExitsZero)
{
    QProcess process;
    process.start(HARKWELL_EXE, {"--handovertest"});
    ASSERT_TRUE(process.waitForFinished(30'000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const auto printed = lines(process.readAllStandardOutput().toStdString());
    ASSERT_EQ(printed.size(), 26u);
    EXPECT_EQ(printed.back(), "all 25 steps pass");
}

} // namespace
} // namespace harkwell
