#pragma once

// Naming an unnamed disc: the table-of-contents text that the metadata service is asked with,
// the reading of its reply, and the decisions of what a reply (or its absence) does to the
// naming state. Pure rules: no I/O, no model.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harkwell {

// The state of naming the loaded disc, as the window shows it.
enum class Naming {
    no,        // nothing under way
    searching, // the metadata request runs
    asking,    // the listener is asked to name the disc
};

// Titles the metadata service knows for a disc.
struct FoundName {
    std::string title;
    // One entry per track, in track order; "" where the reply gave no title for that track, so
    // that a gap never moves the later titles onto earlier tracks. No trailing "" entries.
    std::vector<std::string> tracks;
    bool operator==(const FoundName &) const = default;
};

// "1+<tracks>+<lead-out>+<offset>..." in CD sectors (588 frames) with the two-second lead-in,
// computed from where each track starts in the disc stream (bytes) and the disc's length.
std::string tocText(std::span<const std::int64_t> trackByteStarts, std::int64_t totalFrames);

// Reads a reply body of the metadata service. The first medium (of any release, in reply order)
// with exactly `trackCount` tracks wins, provided its release has a usable title; a release of
// two or more media gets " [Disc n]" after its title. Nothing for a body that is not the
// expected JSON or has no such medium.
std::optional<FoundName> readNameReply(std::string_view body, std::size_t trackCount);

// The title with white space and line breaks (Unicode ones included) taken off both ends.
std::string trimmedTitle(std::string_view title);

// A disc whose volume carries the system's generic title counts as unnamed.
bool hasGenericTitle(std::string_view volumeTitle);

// Whether loading a disc asks the metadata service: an unnamed disc that the listener has
// neither named nor declined to name.
bool shouldFindName(std::string_view volumeTitle, const std::optional<std::string> &givenTitle, bool declined);

// What a finished request does. `loadedDiscId` is the disc loaded when the answer arrives.
struct NamingDecision {
    enum class Kind {
        drop,  // a stale answer: another disc, no disc, or the naming moved on
        apply, // name the disc with `name`
        ask,   // nothing usable: ask the listener
    };
    Kind kind = Kind::drop;
    FoundName name;
    bool operator==(const NamingDecision &) const = default;
};
NamingDecision decideNaming(const std::optional<std::string> &loadedDiscId, Naming naming, std::string_view askedDiscId,
                            const std::optional<FoundName> &found);

// Puts given track names onto the tracks by index. An empty name (a gap in the service's
// list) leaves that track's title alone; names beyond the last track are ignored.
template <typename Track> void applyTrackNames(std::vector<Track> &tracks, const std::vector<std::string> &names)
{
    for (std::size_t i = 0; i < names.size() && i < tracks.size(); ++i) {
        if (!names[i].empty())
            tracks[i].title = names[i];
    }
}

} // namespace harkwell
