/*
 * Checks the state machine that decides whether the Mac or a remote device holds the disc, and
 * which side effects each event calls for. A table gives one expected state and effect list per
 * transition. A property test then runs every pair of representative states and events against the
 * rules the table implies: when keep-awake, stream cuts and Mac start and stop appear, and where
 * they sit in the list. States, events and effects are variants compared through their text forms,
 * whose format the last test pins down.
 */
#include "model/Handover.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using H = Handover;

struct Transition {
    const char *name;
    H::State from;
    H::Event event;
    H::State to;
    H::Effects effects;
};

void PrintTo(const Transition &t, std::ostream *os) { *os << t.name; }

class HandoverTransitions : public ::testing::TestWithParam<Transition> {};

TEST_P(HandoverTransitions, MovesAndAnswersAsTheTableSays)
{
    const Transition &t = GetParam();
    // The machine starts in the row's state. handle returns the effects and leaves the new state
    // in state.
    Handover machine{t.from};
    const H::Effects effects = machine.handle(t.event);
    // Comparing text forms gives readable failures and also checks the order of the effects.
    EXPECT_EQ(toString(machine.state), toString(t.to));
    EXPECT_EQ(toString(effects), toString(t.effects));
}

// Going by the text form checked below, a device's fields are id, name and playing.
const H::Device phone{"p", "iPhone", false};
const H::Device phonePlaying{"p", "iPhone", true};

// Each row's name field becomes its test name, so names must stay unique and usable as
// identifiers. Events that do not concern the current holder change nothing, and neither does
// anything sent to an empty drive.
INSTANTIATE_TEST_SUITE_P(
    Table, HandoverTransitions,
    ::testing::Values(
        Transition{"noDiscIgnoresPlay", H::NoDisc{}, H::MacPlay{}, H::NoDisc{}, {}},
        Transition{"noDiscIgnoresTake", H::NoDisc{}, H::Take{"p", "iPhone"}, H::NoDisc{}, {}},
        Transition{"noDiscIgnoresReport", H::NoDisc{}, H::Report{"p", true}, H::NoDisc{}, {}},
        Transition{"discInGivesPausedMac", H::NoDisc{}, H::DiscIn{}, H::Mac{false}, {}},
        Transition{
            "takeFromPlayingMac", H::Mac{true}, H::Take{"p", "iPhone"}, phone, {H::StopMac{}, H::KeepAwake{true}}},
        Transition{"takeFromPausedMac", H::Mac{false}, H::Take{"p", "iPhone"}, phone, {H::KeepAwake{true}}},
        Transition{"macPlayWhilePlaying", H::Mac{true}, H::MacPlay{}, H::Mac{true}, {}},
        Transition{"endedWhilePaused", H::Mac{false}, H::Ended{}, H::Mac{false}, {}},
        Transition{"endedWhilePlaying", H::Mac{true}, H::Ended{}, H::Mac{false}, {H::StopMac{}}},
        Transition{"discOutWhilePlaying", H::Mac{true}, H::DiscOut{}, H::NoDisc{}, {H::StopMac{}}},
        Transition{"discOutWhilePaused", H::Mac{false}, H::DiscOut{}, H::NoDisc{}, {}},
        Transition{"releaseIgnoredOnMac", H::Mac{true}, H::Release{"p"}, H::Mac{true}, {}},
        Transition{"otherDeviceReportIgnored", phonePlaying, H::Report{"t", false}, phonePlaying, {}},
        Transition{"otherDeviceReleaseIgnored", phonePlaying, H::Release{"t"}, phonePlaying, {}},
        Transition{"secondTakerWinsNotPlaying",
                   phonePlaying,
                   H::Take{"t", "iPad"},
                   H::Device{"t", "iPad", false},
                   {H::CutStreams{}}},
        Transition{"sameTakerChangesNothing", phonePlaying, H::Take{"p", "Other name"}, phonePlaying, {}},
        Transition{"reportKeepsTheName", phone, H::Report{"p", true}, phonePlaying, {}},
        Transition{"quietStopsAPlayingDevice", phonePlaying, H::Quiet{"p"}, phone, {}},
        Transition{"quietWhilePausedDoesNothing", phone, H::Quiet{"p"}, phone, {}},
        Transition{"releaseFromPlaying",
                   phonePlaying,
                   H::Release{"p"},
                   H::Mac{true},
                   {H::CutStreams{}, H::KeepAwake{false}, H::StartMac{}}},
        Transition{"releaseFromPaused", phone, H::Release{"p"}, H::Mac{false}, {H::CutStreams{}, H::KeepAwake{false}}},
        Transition{
            "lostComesHomePaused", phonePlaying, H::Lost{"p"}, H::Mac{false}, {H::CutStreams{}, H::KeepAwake{false}}},
        Transition{"lostOfAnotherIgnored", phonePlaying, H::Lost{"t"}, phonePlaying, {}},
        Transition{"macPlayTakesItBack",
                   phone,
                   H::MacPlay{},
                   H::Mac{true},
                   {H::CutStreams{}, H::KeepAwake{false}, H::StartMac{}}},
        Transition{"macPauseTakesItBackPaused",
                   phonePlaying,
                   H::MacPause{},
                   H::Mac{false},
                   {H::CutStreams{}, H::KeepAwake{false}}},
        Transition{"endedFromDevice", phonePlaying, H::Ended{}, H::Mac{false}, {H::CutStreams{}, H::KeepAwake{false}}},
        Transition{
            "discOutFromDevice", phonePlaying, H::DiscOut{}, H::NoDisc{}, {H::CutStreams{}, H::KeepAwake{false}}},
        Transition{"discInOnDeviceIgnored", phone, H::DiscIn{}, phone, {}}),
    [](const ::testing::TestParamInfo<Transition> &info) { return std::string(info.param.name); });

// The rules that follow from the table, checked over every pair of a representative state and
// event.
TEST(HandoverProperties, HoldForEveryStateAndEvent)
{
    // These five states cover each kind, with the Mac and the device both playing and paused.
    const std::vector<H::State> states = {H::NoDisc{}, H::Mac{false}, H::Mac{true}, phone, phonePlaying};
    // Each event kind that carries an id comes once from the holder "p" and once from a stranger
    // "t".
    const std::vector<H::Event> events = {
        H::Take{"p", "iPhone"}, H::Take{"t", "iPad"}, H::Report{"p", true}, H::Report{"p", false},
        H::Report{"t", true},   H::Release{"p"},      H::Release{"t"},      H::Quiet{"p"},
        H::Quiet{"t"},          H::Lost{"p"},         H::Lost{"t"},         H::DiscIn{},
        H::DiscOut{},           H::MacPlay{},         H::MacPause{},        H::Ended{},
    };
    const auto isDevice = [](const H::State &s) { return std::holds_alternative<H::Device>(s); };
    const auto isMac = [](const H::State &s) { return std::holds_alternative<H::Mac>(s); };
    const auto macPlaying = [](const H::State &s) {
        const auto *mac = std::get_if<H::Mac>(&s);
        return mac && mac->playing;
    };
    const auto count = [](const H::Effects &effects, const H::Effect &effect) {
        return std::count(effects.begin(), effects.end(), effect);
    };

    for (const auto &from : states) {
        for (const auto &event : events) {
            Handover machine{from};
            const H::Effects effects = machine.handle(event);
            const H::State &to = machine.state;
            const std::string where = toString(from) + " + " + toString(event);

            // Keep-awake turns on exactly once when the disc moves from the Mac to a device, and
            // off exactly once when it leaves a device; at no other time.
            EXPECT_EQ(count(effects, H::KeepAwake{true}), isMac(from) && isDevice(to) ? 1 : 0) << where;
            EXPECT_EQ(count(effects, H::KeepAwake{false}), isDevice(from) && !isDevice(to) ? 1 : 0) << where;

            // Streams are cut when a device loses the disc, whether to the Mac, to no disc or to
            // another id, and the cut comes before every other effect.
            const bool cut =
                isDevice(from) && (!isDevice(to) || std::get<H::Device>(to).id != std::get<H::Device>(from).id);
            EXPECT_EQ(count(effects, H::CutStreams{}), cut ? 1 : 0) << where;
            if (cut) {
                EXPECT_EQ(effects.front(), H::Effect{H::CutStreams{}}) << where;
            }

            // StartMac appears only when the Mac begins playing, and it comes last, after any cut.
            const bool start = macPlaying(to) && !macPlaying(from);
            EXPECT_EQ(count(effects, H::StartMac{}), start ? 1 : 0) << where;
            if (start) {
                EXPECT_EQ(effects.back(), H::Effect{H::StartMac{}}) << where;
            }

            // StopMac appears only when a playing Mac stops, and it comes first.
            const bool stop = macPlaying(from) && !macPlaying(to);
            EXPECT_EQ(count(effects, H::StopMac{}), stop ? 1 : 0) << where;
            if (stop) {
                EXPECT_EQ(effects.front(), H::Effect{H::StopMac{}}) << where;
            }

            // Taking the disc out always ends in NoDisc, and putting one in while loaded changes
            // nothing.
            if (std::holds_alternative<H::DiscOut>(event)) {
                EXPECT_TRUE(std::holds_alternative<H::NoDisc>(to)) << where;
            }
            if (std::holds_alternative<H::DiscIn>(event) && !std::holds_alternative<H::NoDisc>(from)) {
                EXPECT_EQ(to, from) << where;
            }
        }
    }
}

TEST(HandoverText, ShowsCasesWithTheirLabelledValues)
{
    // Strings are quoted and each value is labelled. Cases without data print their bare name, and
    // effects print as a bracketed list in order.
    EXPECT_EQ(toString(H::State{H::Device{"p", "iPhone", false}}),
              R"(device(id: "p", name: "iPhone", playing: false))");
    EXPECT_EQ(toString(H::State{H::Mac{true}}), "mac(playing: true)");
    EXPECT_EQ(toString(H::State{H::NoDisc{}}), "noDisc");
    EXPECT_EQ(toString(H::Effects{}), "[]");
    EXPECT_EQ(toString(H::Effects{H::CutStreams{}, H::KeepAwake{false}, H::StartMac{}}),
              "[cutStreams, keepAwake(false), startMac]");
    EXPECT_EQ(toString(H::Event{H::Report{"t", true}}), R"(report(id: "t", playing: true))");
}

} // namespace
} // namespace harkwell
