#pragma once

// The listening library's records: plain values with field-wise equality (dates to the exact
// instant). The application model writes them; the statistics, the window and the phone link
// read them. Their file form is in LibraryFile.h.

#include "common/Time.h"
#include "library/CowList.h"
#include "library/CowMap.h"
#include "library/Uuid.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harkwell {

// How a listening session ended; the stored text of each case is its name.
enum class Outcome { listening, stopped, finished, ejected };

std::string_view outcomeText(Outcome outcome);
std::optional<Outcome> outcomeFromText(std::string_view text);

// One looked-up word of one disc.
struct Lookup {
    std::string word; // cleaned, lower case
    TimePoint date;
    std::optional<std::string> from; // the word whose entry led here
    bool operator==(const Lookup &) const = default;
};

// One entry of the library-wide lookup log.
struct LookupEvent {
    std::string word;
    std::string disc; // disc id
    TimePoint date;
    bool operator==(const LookupEvent &) const = default;
};

// One span of listening to one disc, open while its outcome is `listening`.
struct ListenSession {
    Uuid id = Uuid::random();
    TimePoint start;
    TimePoint end;
    std::int64_t startFrame = 0;
    std::int64_t endFrame = 0;
    Outcome outcome = Outcome::listening;
    std::int64_t lookups = 0;
    std::optional<std::string> device; // the phone that held the listening, if one did
    bool operator==(const ListenSession &) const = default;
};

// Everything the library remembers of one disc.
struct DiscRecord {
    std::string id;
    std::string title;
    std::vector<std::string> trackTitles;
    std::vector<std::int64_t> trackStarts; // first frame of each track, ascending
    std::int64_t totalFrames = 0;
    TimePoint firstSeen;
    std::optional<TimePoint> lastHeard;
    std::int64_t position = 0; // the resume point
    std::int64_t completions = 0;
    std::vector<ListenSession> sessions; // in the order they opened
    std::vector<Lookup> lookups;         // newest first, one per word
    std::optional<std::string> givenTitle;
    std::optional<std::vector<std::string>> givenTracks;
    std::optional<bool> nameDeclined;

    // "track N, M:SS": the track that holds the frame and the time since its start.
    std::string place(std::int64_t frame) const;

    bool operator==(const DiscRecord &) const = default;
};

// The library's three collections. They read like std::map and std::vector; they are held
// copy-on-write, so that a save can take a copy of the whole library on the main thread at the
// cost of a few pointers (see CowMap.h, CowList.h).
using Discs = CowMap<std::string, DiscRecord>;                             // by disc id
using Listened = CowMap<std::string, std::map<std::string, std::int64_t>>; // day key -> disc id -> seconds
using LookupLog = CowList<LookupEvent>;                                    // oldest first

} // namespace harkwell
