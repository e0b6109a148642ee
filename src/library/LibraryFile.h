#pragma once

// The form of library.json: one UTF-8 JSON object with "discs", "listened" and "lookupLog",
// pretty printed with every object's keys sorted, dates as whole-second UTC texts
// ("2025-03-14T09:26:53Z"), session ids as upper-case UUID texts, optional fields left out
// when absent. Reading is strict: one bad value anywhere fails the whole file, so a damaged
// library is never half loaded. Besides a wrong type, a missing key or a number beyond 64 bits,
// these are bad values: a date outside the years 1678 to 2261, a day key that is not such a
// date, seconds of a day outside 0 to 86,400, and track starts that are negative or not in
// ascending order.

#include "library/Records.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harkwell {

// The most seconds of one disc that one day of "listened" holds.
constexpr std::int64_t kSecondsPerDay = 86'400;

// The top level of the file.
struct LibraryStore {
    Discs discs;
    Listened listened;
    LookupLog lookupLog;
    bool operator==(const LibraryStore &) const = default;
};

std::string encodeLibrary(const Discs &discs, const Listened &listened, const LookupLog &lookupLog);
std::optional<LibraryStore> decodeLibrary(std::string_view bytes);
// decodeLibrary() of a file's bytes; nothing when it cannot be read or decoded.
std::optional<LibraryStore> readLibraryFile(const std::filesystem::path &file);

// "2025-03-14T09:26:53Z": the instant in UTC, any fraction of a second dropped.
std::string isoDateText(TimePoint date);
// The same form back; nothing for any other text, and nothing for a date outside the years
// 1678 to 2261, which the time type cannot hold whole.
std::optional<TimePoint> isoDateFromText(std::string_view text);

} // namespace harkwell
