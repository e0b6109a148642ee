/*
 * Checks the handover machine against a scripted listening session. script lists 25 events, each
 * with the state and effect list expected right after it. runHandoverScript feeds them in order to
 * one fresh machine through the given step function, printing ok or FAIL per step and then a
 * summary. The steps depend on one another, since each starts from the state the previous one
 * left.
 */
#include "diagnostics/HandoverTest.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace harkwell {

namespace {

using H = Handover;

// One scripted event with the state and effects the machine must show right after it; text is the
// line printed for it.
struct Step {
    std::string text;
    H::Event event;
    H::State expectedState;
    H::Effects expectedEffects;
};

// The phone is "p" (iPhone) and the tablet "t" (iPad).
std::vector<Step> script()
{
    // The four device states differ only in the last field, which the script expects to turn true
    // after that device's Report with true.
    const H::Device phone{"p", "iPhone", false};
    const H::Device phonePlaying{"p", "iPhone", true};
    const H::Device tablet{"t", "iPad", false};
    const H::Device tabletPlaying{"t", "iPad", true};
    // Order matters: moving or removing a step leaves the following ones starting from a different
    // state.
    return {
        {"play with no disc does nothing", H::MacPlay{}, H::NoDisc{}, {}},
        {"take with no disc does nothing", H::Take{"p", "iPhone"}, H::NoDisc{}, {}},
        {"disc goes in", H::DiscIn{}, H::Mac{false}, {}},
        {"play on the Mac", H::MacPlay{}, H::Mac{true}, {H::StartMac{}}},
        {"phone looks on: its report changes nothing", H::Report{"p", false}, H::Mac{true}, {}},
        {"Play here on the phone", H::Take{"p", "iPhone"}, phone, {H::StopMac{}, H::KeepAwake{true}}},
        {"phone starts playing", H::Report{"p", true}, phonePlaying, {}},
        {"iPad looks on: its report changes nothing", H::Report{"t", true}, phonePlaying, {}},
        {"iPad cannot release the phone's listening", H::Release{"t"}, phonePlaying, {}},
        {"Play here on the iPad", H::Take{"t", "iPad"}, tablet, {H::CutStreams{}}},
        {"iPad starts playing", H::Report{"t", true}, tabletPlaying, {}},
        {"iPad goes quiet", H::Quiet{"t"}, tablet, {}},
        {"iPad is back", H::Report{"t", true}, tabletPlaying, {}},
        {"Back to the Mac while playing: the Mac carries on",
         H::Release{"t"},
         H::Mac{true},
         {H::CutStreams{}, H::KeepAwake{false}, H::StartMac{}}},
        {"pause on the Mac", H::MacPause{}, H::Mac{false}, {H::StopMac{}}},
        {"Play here on the phone, from a paused Mac", H::Take{"p", "iPhone"}, phone, {H::KeepAwake{true}}},
        {"Back to the Mac while paused: the Mac stays paused",
         H::Release{"p"},
         H::Mac{false},
         {H::CutStreams{}, H::KeepAwake{false}}},
        {"phone takes it again and plays", H::Take{"p", "iPhone"}, phone, {H::KeepAwake{true}}},
        {"\u2026", H::Report{"p", true}, phonePlaying, {}},
        {"play on the Mac takes it back, playing",
         H::MacPlay{},
         H::Mac{true},
         {H::CutStreams{}, H::KeepAwake{false}, H::StartMac{}}},
        {"phone takes it", H::Take{"p", "iPhone"}, phone, {H::StopMac{}, H::KeepAwake{true}}},
        {"phone vanishes: the listening comes home, paused",
         H::Lost{"p"},
         H::Mac{false},
         {H::CutStreams{}, H::KeepAwake{false}}},
        {"iPad takes it", H::Take{"t", "iPad"}, tablet, {H::KeepAwake{true}}},
        {"disc ejected while the iPad has it: silence",
         H::DiscOut{},
         H::NoDisc{},
         {H::CutStreams{}, H::KeepAwake{false}}},
        {"a report after the eject changes nothing", H::Report{"t", true}, H::NoDisc{}, {}},
    };
}

} // namespace

int runHandoverScript(const HandoverStep &step, std::ostream &out)
{
    // One machine serves the whole script, so a wrong state after a failed step carries into the
    // later steps.
    Handover machine;
    int failures = 0;
    for (const Step &s : script()) {
        const H::Effects effects = step(machine, s.event);
        // A step passes only when both the state and the effect list compare equal to the expected
        // ones.
        if (machine.state == s.expectedState && effects == s.expectedEffects) {
            out << "ok   " << s.text << " \n";
            continue;
        }
        ++failures;
        // After the arrow, the failure line shows the state and effects the machine actually
        // produced.
        out << "FAIL " << s.text << " \u2192 " << toString(machine.state) << ' ' << toString(effects) << '\n';
    }
    // The count in the summary matches the 25 entries of the script.
    if (failures == 0)
        out << "all 25 steps pass\n";
    else
        out << failures << " FAILED\n";
    out.flush();
    return failures == 0 ? 0 : 1;
}

void handoverTest()
{
    const int status = runHandoverScript(
        [](Handover &machine, const Handover::Event &event) { return machine.handle(event); }, std::cout);
    // Exits with 0 when every step passed and 1 otherwise.
    std::exit(status);
}

} // namespace harkwell
