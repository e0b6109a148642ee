#pragma once

// Filling the wire messages from the library's records: the sittings of a disc, the disc and
// its tracks, the words of a sentence, and the listening statistics. Plain reads, no state.

#include "common/Time.h"
#include "phone/Wire.h"

#include <string>
#include <string_view>
#include <vector>

namespace harkwell {

class Library;
struct DayStat;
struct DiscRecord;
struct DiscVolume;
struct ListenSession;
struct Word;

namespace phone {
inline constexpr std::size_t kSittingsSent = 12;
inline constexpr std::size_t kLookupsSent = 80;
inline constexpr std::size_t kDaysSent = 90;
inline constexpr int kLevelSteps = 25;
inline constexpr std::int64_t kStreakSeconds = 60; // a day of the streak has at least this much
} // namespace phone

// A sitting's glyph and its one line on how it went.
struct SittingText {
    std::string glyph;
    std::string detail;
    bool operator==(const SittingText &) const = default;
};
SittingText describe(const DiscRecord &record, const ListenSession &session);

// The record's newest sittings first, at most kSittingsSent; `now` decides what today is.
std::vector<WireSitting> wireHistory(const DiscRecord &record, TimePoint now);

// The loaded volume's disc with the record's count of completions.
WireDisc wireDisc(const DiscVolume &volume, const DiscRecord &record);

std::vector<WireWord> wireWords(const std::vector<Word> &words);

// Days in a row, up to today or else up to yesterday, with at least a minute of listening.
// `days` newest first, as Library::days() gives them; `today` is a day key.
std::int64_t streak(const std::vector<DayStat> &days, std::string_view today);

WireStats wireStats(const Library &library, TimePoint now);

} // namespace harkwell
