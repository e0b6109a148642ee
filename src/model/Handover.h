#pragma once

// Who holds the listening to the loaded disc, the computer or one phone or tablet, and whether
// that holder plays. A pure machine: it is fed events and answers each with the effects that
// the caller carries out, in order. No I/O, no clock, no logging.

#include <string>
#include <variant>
#include <vector>

namespace harkwell {

class Handover {
public:
    // States.
    struct Mac {
        bool playing = false;
        bool operator==(const Mac &) const = default;
    };
    struct Device {
        std::string id;
        std::string name;
        bool playing = false;
        bool operator==(const Device &) const = default;
    };
    struct NoDisc {
        bool operator==(const NoDisc &) const = default;
    };
    using State = std::variant<Mac, Device, NoDisc>;

    // Events.
    struct Take {
        std::string id;
        std::string name;
        bool operator==(const Take &) const = default;
    };
    struct Report {
        std::string id;
        bool playing = false;
        bool operator==(const Report &) const = default;
    };
    struct Release {
        std::string id;
        bool operator==(const Release &) const = default;
    };
    struct Quiet {
        std::string id;
        bool operator==(const Quiet &) const = default;
    };
    struct Lost {
        std::string id;
        bool operator==(const Lost &) const = default;
    };
    struct DiscIn {
        bool operator==(const DiscIn &) const = default;
    };
    struct DiscOut {
        bool operator==(const DiscOut &) const = default;
    };
    struct MacPlay {
        bool operator==(const MacPlay &) const = default;
    };
    struct MacPause {
        bool operator==(const MacPause &) const = default;
    };
    struct Ended {
        bool operator==(const Ended &) const = default;
    };
    using Event = std::variant<Take, Report, Release, Quiet, Lost, DiscIn, DiscOut, MacPlay, MacPause, Ended>;

    // Effects.
    struct KeepAwake {
        bool on = false;
        bool operator==(const KeepAwake &) const = default;
    };
    struct StartMac {
        bool operator==(const StartMac &) const = default;
    };
    struct StopMac {
        bool operator==(const StopMac &) const = default;
    };
    struct CutStreams {
        bool operator==(const CutStreams &) const = default;
    };
    using Effect = std::variant<KeepAwake, StartMac, StopMac, CutStreams>;
    using Effects = std::vector<Effect>;

    // Moves the machine by the event and returns the effects of the transition, in order.
    Effects handle(const Event &event);

    State state = NoDisc{};

    bool operator==(const Handover &) const = default;
};

// Text forms as the log shows them: mac(playing: true), device(id: "p", name: "iPhone",
// playing: false), noDisc; take(id: "p", name: "iPhone"), macPlay; keepAwake(false), startMac;
// a list of effects as [cutStreams, keepAwake(false)]. An id or name longer than 60 bytes is
// cut, ending in "…".
std::string toString(const Handover::State &state);
std::string toString(const Handover::Event &event);
std::string toString(const Handover::Effect &effect);
std::string toString(const Handover::Effects &effects);

} // namespace harkwell
