#pragma once

// The form of library.json: one UTF-8 JSON object with "discs", "listened" and "lookupLog",
// pretty printed with every object's keys sorted, dates as whole-second UTC texts
// ("2025-03-14T09:26:53Z"), session ids as upper-case UUID texts, optional fields left out
// when absent. Reading is strict: one bad value anywhere fails the whole file, so a damaged
// library is never half loaded.

#include "library/Records.h"

#include <optional>
#include <string>
#include <string_view>

namespace harkwell {

// The top level of the file.
struct LibraryStore {
    Discs discs;
    Listened listened;
    LookupLog lookupLog;
    bool operator==(const LibraryStore &) const = default;
};

std::string encodeLibrary(const Discs &discs, const Listened &listened, const LookupLog &lookupLog);
std::optional<LibraryStore> decodeLibrary(std::string_view bytes);

// "2025-03-14T09:26:53Z": the instant in UTC, any fraction of a second dropped.
std::string isoDateText(TimePoint date);
// The same form back; nothing for any other text.
std::optional<TimePoint> isoDateFromText(std::string_view text);

} // namespace harkwell
