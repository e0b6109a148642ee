/*
 * A state machine for who holds the listening: no disc, the Mac (playing or not), or a paired
 * device. handle copies the state and passes it to one transition function per state. That
 * function may assign a new state, and it returns the effects the caller must carry out: starting
 * or stopping the Mac, cutting phone streams, or keeping the machine awake. In the device state,
 * an event naming a different device id is ignored, except Take, which moves the listening to the
 * new device. The toString functions render states, events and effects for the trace log.
 */
#include "model/Handover.h"

#include "common/Overloaded.h"
#include "common/Trace.h"

namespace harkwell {

namespace {

using H = Handover;

// Only a disc going in leaves noDisc.
H::Effects fromNoDisc(H::State &state, const H::Event &event)
{
    // Any other event leaves the state unchanged and gives no effects.
    if (std::holds_alternative<H::DiscIn>(event))
        state = H::Mac{false};
    return {};
}

H::Effects fromMac(H::State &state, bool playing, const H::Event &event)
{
    // In the Mac state, report, release, quiet and lost events, and a second disc-in, fall to the
    // last handler and change nothing.
    return std::visit(Overloaded{
                          [&](const H::Take &take) -> H::Effects {
                              // A taking device starts paused. The Mac is stopped only if it was
                              // playing, and the machine is kept awake while a device holds the
                              // listening.
                              state = H::Device{take.id, take.name, false};
                              if (playing)
                                  return {H::StopMac{}, H::KeepAwake{true}};
                              return {H::KeepAwake{true}};
                          },
                          [&](const H::MacPlay &) -> H::Effects {
                              // Play and pause do nothing when the Mac is already in that state,
                              // so a repeat gives no effects.
                              if (playing)
                                  return {};
                              state = H::Mac{true};
                              return {H::StartMac{}};
                          },
                          [&](const H::MacPause &) -> H::Effects {
                              if (!playing)
                                  return {};
                              state = H::Mac{false};
                              return {H::StopMac{}};
                          },
                          [&](const H::Ended &) -> H::Effects {
                              // An end while the Mac is paused changes nothing.
                              if (!playing)
                                  return {};
                              state = H::Mac{false};
                              return {H::StopMac{}};
                          },
                          [&](const H::DiscOut &) -> H::Effects {
                              // Disc out always goes to noDisc, and stops the Mac only if it was
                              // playing.
                              state = H::NoDisc{};
                              if (playing)
                                  return {H::StopMac{}};
                              return {};
                          },
                          [](const auto &) -> H::Effects { return {}; },
                      },
                      event);
}

H::Effects fromDevice(H::State &state, const H::Device &device, const H::Event &event)
{
    const auto same = [&](const std::string &id) { return id == device.id; };
    // Every way back from a device cuts its streams and lets the machine sleep again.
    const H::Effects backHome{H::CutStreams{}, H::KeepAwake{false}};

    return std::visit(Overloaded{
                          [&](const H::Take &take) -> H::Effects {
                              // A repeated take by the same device changes nothing. Another device
                              // takes over paused, and the current device's streams are cut.
                              // Keep-awake is already on, so it is not sent again.
                              if (same(take.id))
                                  return {};
                              state = H::Device{take.id, take.name, false};
                              return {H::CutStreams{}};
                          },
                          [&](const H::Report &report) -> H::Effects {
                              if (!same(report.id))
                                  return {};
                              // Only the playing flag changes; the id and name stay as they were
                              // at the take.
                              state = H::Device{device.id, device.name, report.playing};
                              return {};
                          },
                          [&](const H::Release &release) -> H::Effects {
                              if (!same(release.id))
                                  return {};
                              // The Mac takes over in the phone's playing state, so a phone that
                              // was playing makes the Mac start.
                              state = H::Mac{device.playing};
                              H::Effects effects = backHome;
                              if (device.playing)
                                  effects.emplace_back(H::StartMac{});
                              return effects;
                          },
                          [&](const H::Quiet &quiet) -> H::Effects {
                              // Quiet only marks a playing device as paused. The device stays the
                              // holder.
                              if (!same(quiet.id) || !device.playing)
                                  return {};
                              state = H::Device{device.id, device.name, false};
                              return {};
                          },
                          [&](const H::Lost &lost) -> H::Effects {
                              if (!same(lost.id))
                                  return {};
                              // A lost device leaves the Mac paused, whatever the device was
                              // doing.
                              state = H::Mac{false};
                              return backHome;
                          },
                          [&](const H::MacPlay &) -> H::Effects {
                              // Mac play, Mac pause, the end and disc out carry no id. Each of
                              // them takes the listening from whichever device holds it.
                              state = H::Mac{true};
                              H::Effects effects = backHome;
                              effects.emplace_back(H::StartMac{});
                              return effects;
                          },
                          [&](const H::MacPause &) -> H::Effects {
                              state = H::Mac{false};
                              return backHome;
                          },
                          [&](const H::Ended &) -> H::Effects {
                              state = H::Mac{false};
                              return backHome;
                          },
                          [&](const H::DiscOut &) -> H::Effects {
                              state = H::NoDisc{};
                              return backHome;
                          },
                          [](const H::DiscIn &) -> H::Effects { return {}; },
                      },
                      event);
}

// A phone's id and name come from the phone: the log carries only their start.
std::string quoted(const std::string &text) { return "\"" + cutForLog(text, 60) + "\""; }
// Trace text for a flag.
std::string flag(bool value) { return value ? "true" : "false"; }

} // namespace

Handover::Effects Handover::handle(const Event &event)
{
    // Copy the current state: the transition may replace it while it reads it.
    const State before = state;
    return std::visit(Overloaded{
                          [&](const NoDisc &) { return fromNoDisc(state, event); },
                          [&](const Mac &mac) { return fromMac(state, mac.playing, event); },
                          [&](const Device &device) { return fromDevice(state, device, event); },
                      },
                      before);
}

std::string toString(const Handover::State &state)
{
    return std::visit(Overloaded{
                          [](const H::Mac &s) { return "mac(playing: " + flag(s.playing) + ")"; },
                          [](const H::Device &s) {
                              return "device(id: " + quoted(s.id) + ", name: " + quoted(s.name) +
                                     ", playing: " + flag(s.playing) + ")";
                          },
                          [](const H::NoDisc &) { return std::string("noDisc"); },
                      },
                      state);
}

std::string toString(const Handover::Event &event)
{
    return std::visit(
        Overloaded{
            [](const H::Take &e) { return "take(id: " + quoted(e.id) + ", name: " + quoted(e.name) + ")"; },
            [](const H::Report &e) { return "report(id: " + quoted(e.id) + ", playing: " + flag(e.playing) + ")"; },
            [](const H::Release &e) { return "release(id: " + quoted(e.id) + ")"; },
            [](const H::Quiet &e) { return "quiet(id: " + quoted(e.id) + ")"; },
            [](const H::Lost &e) { return "lost(id: " + quoted(e.id) + ")"; },
            [](const H::DiscIn &) { return std::string("discIn"); },
            [](const H::DiscOut &) { return std::string("discOut"); },
            [](const H::MacPlay &) { return std::string("macPlay"); },
            [](const H::MacPause &) { return std::string("macPause"); },
            [](const H::Ended &) { return std::string("ended"); },
        },
        event);
}

std::string toString(const Handover::Effect &effect)
{
    return std::visit(Overloaded{
                          [](const H::KeepAwake &e) { return "keepAwake(" + flag(e.on) + ")"; },
                          [](const H::StartMac &) { return std::string("startMac"); },
                          [](const H::StopMac &) { return std::string("stopMac"); },
                          [](const H::CutStreams &) { return std::string("cutStreams"); },
                      },
                      effect);
}

// Effects print as a bracketed, comma-separated list, for example [cutStreams, keepAwake(false)],
// and as [] when there are none.
std::string toString(const Handover::Effects &effects)
{
    std::string text = "[";
    for (std::size_t i = 0; i < effects.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += toString(effects[i]);
    }
    return text + "]";
}

} // namespace harkwell
