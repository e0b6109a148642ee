#pragma once

// The JSON messages the phone link sends the companion app. Each is a plain value; its JSON
// keys are the field names, in field order, and a field that may be absent is left out when it
// is (never written as null). Frames count 44,100 a second from the start of the disc.

#include "phone/Reply.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harkwell {

struct WireTrack {
    std::int64_t number = 0;
    std::string title;
    std::int64_t start = 0;  // first frame on the disc
    std::int64_t frames = 0; // length
    bool operator==(const WireTrack &) const = default;
};

struct WireDisc {
    std::string id;
    std::string title;
    std::int64_t totalFrames = 0;
    std::vector<WireTrack> tracks;
    std::int64_t completions = 0;
    bool operator==(const WireDisc &) const = default;
};

struct WireWord {
    std::string t;      // the word as heard, with its punctuation
    std::int64_t s = 0; // first frame
    std::int64_t e = 0; // end frame
    bool operator==(const WireWord &) const = default;
};

// One sitting of the disc.
struct WireSitting {
    std::string id;    // upper-case hyphenated UUID
    std::string glyph; // "▸" listening, "◐" stopped or ejected, "●" heard to the end
    std::string title; // when it began, in the friendly form
    std::string detail;
    bool live = false; // still under way
    bool operator==(const WireSitting &) const = default;
};

struct WireLookup {
    std::string word;
    std::int64_t depth = 0; // 0 for a word looked up on its own
    bool operator==(const WireLookup &) const = default;
};

// The listening state: the answer of "/state" and "/release".
struct WireState {
    std::optional<WireDisc> disc;
    std::string listener; // "mac", or the holding phone's device id
    std::optional<std::string> listenerName;
    std::int64_t frame = 0;
    bool playing = false;
    std::vector<WireWord> previous;
    std::optional<std::vector<WireWord>> next;
    std::vector<WireWord> current;
    std::optional<std::string> note;
    std::vector<std::int64_t> levels; // 25 steps of 0.1 s, left then right, 0...255
    std::int64_t levelsFrom = 0;
    std::vector<WireSitting> history;
    std::optional<std::vector<WireLookup>> lookups;
    std::optional<bool> ended;
    bool operator==(const WireState &) const = default;
};

// The answer of a granted "/take".
struct WireTake {
    std::int64_t frame = 0; // where the phone starts playing
    bool operator==(const WireTake &) const = default;
};

struct WireDayDisc {
    std::string title;
    std::int64_t seconds = 0;
    bool operator==(const WireDayDisc &) const = default;
};

struct WireDay {
    std::string id; // the day key
    std::int64_t seconds = 0;
    std::int64_t words = 0;
    std::vector<WireDayDisc> discs;
    bool operator==(const WireDay &) const = default;
};

struct WireDiscStat {
    std::string id;
    std::string title;
    std::int64_t seconds = 0;
    std::int64_t completions = 0;
    std::int64_t sittings = 0;
    std::int64_t words = 0;
    bool operator==(const WireDiscStat &) const = default;
};

// The listening statistics: the answer of "/stats".
struct WireStats {
    std::int64_t today = 0;
    std::int64_t week = 0;
    std::int64_t all = 0;
    std::int64_t words = 0;
    std::int64_t streak = 0;
    std::vector<WireDay> days;
    std::vector<WireDiscStat> discs;
    std::optional<std::map<std::string, double>> minutes;
    std::optional<std::map<std::string, double>> completed;
    std::optional<std::map<std::string, double>> cleared;
    bool operator==(const WireStats &) const = default;
};

// The message as compact UTF-8 JSON with status 200; the body "{}" when it cannot be encoded.
// Text that is not valid UTF-8 is written with U+FFFD in place of the bad bytes.
Reply wireReply(const WireState &state);
Reply wireReply(const WireTake &take);
Reply wireReply(const WireStats &stats);

} // namespace harkwell
