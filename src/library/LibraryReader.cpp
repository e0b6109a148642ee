// Reads library.json into records. The text is parsed whole with simdjson first, which also
// checks every byte of it (a library of ten years is tens of megabytes, and this is many times
// faster than a streaming parse), then the records are read from the parsed document under the
// strict rules of LibraryFile.h: one bad value anywhere fails the whole file.

#include "library/DayFormat.h"
#include "library/LibraryFile.h"

#include <simdjson.h>

#include <array>

namespace harkwell {

namespace {

namespace dom = simdjson::dom;
using dom::element_type;

// The fields of each record, by their keys; a key not listed is read and ignored.
constexpr int unknown = -1;
enum TopField : int { topDiscs, topListened, topLookupLog };
enum DiscField : int {
    discId,
    discTitle,
    discTrackTitles,
    discTrackStarts,
    discTotalFrames,
    discFirstSeen,
    discLastHeard,
    discPosition,
    discCompletions,
    discSessions,
    discLookups,
    discGivenTitle,
    discGivenTracks,
    discNameDeclined
};
enum SessionField : int {
    sessionId,
    sessionStart,
    sessionEnd,
    sessionStartFrame,
    sessionEndFrame,
    sessionOutcome,
    sessionLookups,
    sessionDevice
};
enum LookupField : int { lookupWord, lookupDate, lookupFrom };
enum EventField : int { eventWord, eventDisc, eventDate };

constexpr std::array<std::string_view, 3> kTopKeys{"discs", "listened", "lookupLog"};
constexpr std::array<std::string_view, 14> kDiscKeys{
    "id",       "title",       "trackTitles", "trackStarts", "totalFrames", "firstSeen",   "lastHeard",
    "position", "completions", "sessions",    "lookups",     "givenTitle",  "givenTracks", "nameDeclined"};
constexpr std::array<std::string_view, 8> kSessionKeys{"id",       "start",   "end",     "startFrame",
                                                       "endFrame", "outcome", "lookups", "device"};
constexpr std::array<std::string_view, 3> kLookupKeys{"word", "date", "from"};
constexpr std::array<std::string_view, 3> kEventKeys{"word", "disc", "date"};

constexpr unsigned bit(int field) { return 1u << field; }
constexpr unsigned kTopRequired = bit(topDiscs) | bit(topListened);
constexpr unsigned kDiscRequired = bit(discId) | bit(discTitle) | bit(discTrackTitles) | bit(discTrackStarts) |
                                   bit(discTotalFrames) | bit(discFirstSeen) | bit(discPosition) |
                                   bit(discCompletions) | bit(discSessions) | bit(discLookups);
constexpr unsigned kSessionRequired = (bit(sessionDevice + 1) - 1) & ~bit(sessionDevice);
constexpr unsigned kLookupRequired = bit(lookupWord) | bit(lookupDate);
constexpr unsigned kEventRequired = bit(eventWord) | bit(eventDisc) | bit(eventDate);
// Keys that may be missing may also hold null, which reads as absent.
constexpr unsigned kTopNullable = bit(topLookupLog);
constexpr unsigned kDiscNullable =
    bit(discLastHeard) | bit(discGivenTitle) | bit(discGivenTracks) | bit(discNameDeclined);
constexpr unsigned kSessionNullable = bit(sessionDevice);
constexpr unsigned kLookupNullable = bit(lookupFrom);
constexpr unsigned kEventNullable = 0;

template <std::size_t N> int fieldOf(const std::array<std::string_view, N> &keys, std::string_view key)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i] == key)
            return static_cast<int>(i);
    }
    return unknown;
}

// Walks the members of one record: `read(field, value)` for each known key that does not hold
// a null it may hold, every required key present, false at the first bad value. A key given
// twice is read twice; the last one counts, as any JSON reader would have it.
template <std::size_t N, class Read>
bool readRecord(dom::element value, const std::array<std::string_view, N> &keys, unsigned required, unsigned nullable,
                Read &&read)
{
    dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return false;
    unsigned seen = 0;
    for (const dom::key_value_pair member : object) {
        const int field = fieldOf(keys, member.key);
        if (field == unknown)
            continue;
        seen |= bit(field);
        if (member.value.is_null()) {
            if (nullable & bit(field))
                continue;
            return false;
        }
        if (!read(field, member.value))
            return false;
    }
    return (seen & required) == required;
}

bool readText(dom::element value, std::string &out)
{
    if (value.type() != element_type::STRING)
        return false;
    out.assign(value.get_string().value_unsafe());
    return true;
}

// A signed 64-bit integer: simdjson gives larger ones as UINT64 and fractions as DOUBLE.
bool readInteger(dom::element value, std::int64_t &out)
{
    if (value.type() != element_type::INT64)
        return false;
    out = value.get_int64().value_unsafe();
    return true;
}

bool readDate(dom::element value, TimePoint &out)
{
    if (value.type() != element_type::STRING)
        return false;
    const auto date = isoDateFromText(value.get_string().value_unsafe());
    if (date)
        out = *date;
    return date.has_value();
}

// A list of records, each read by `read` into a copy of `blank`.
template <class Record, class Read>
bool readList(dom::element value, std::vector<Record> &out, Read &&read, const Record &blank = Record{})
{
    dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        return false;
    out.clear();
    out.reserve(array.size());
    for (const dom::element item : array) {
        out.push_back(blank);
        if (!read(item, out.back()))
            return false;
    }
    return true;
}

bool readTexts(dom::element value, std::vector<std::string> &out) { return readList(value, out, readText); }

// Track starts are frames from the disc's start, in track order: none negative, none before
// the one ahead of it. Others would make every place on the disc meaningless.
bool readTrackStarts(dom::element value, std::vector<std::int64_t> &out)
{
    dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        return false;
    out.clear();
    out.reserve(array.size());
    std::int64_t previous = 0;
    for (const dom::element item : array) {
        std::int64_t start = 0;
        if (!readInteger(item, start) || start < previous)
            return false;
        out.push_back(start);
        previous = start;
    }
    return true;
}

bool readSession(dom::element value, ListenSession &session)
{
    return readRecord(value, kSessionKeys, kSessionRequired, kSessionNullable, [&](int field, dom::element v) {
        switch (field) {
        case sessionId: {
            if (v.type() != element_type::STRING)
                return false;
            const auto id = Uuid::parse(v.get_string().value_unsafe());
            if (id)
                session.id = *id;
            return id.has_value();
        }
        case sessionStart:
            return readDate(v, session.start);
        case sessionEnd:
            return readDate(v, session.end);
        case sessionStartFrame:
            return readInteger(v, session.startFrame);
        case sessionEndFrame:
            return readInteger(v, session.endFrame);
        case sessionOutcome: {
            if (v.type() != element_type::STRING)
                return false;
            const auto outcome = outcomeFromText(v.get_string().value_unsafe());
            if (outcome)
                session.outcome = *outcome;
            return outcome.has_value();
        }
        case sessionLookups:
            return readInteger(v, session.lookups);
        case sessionDevice:
            return readText(v, session.device.emplace());
        }
        return false;
    });
}

bool readLookup(dom::element value, Lookup &lookup)
{
    return readRecord(value, kLookupKeys, kLookupRequired, kLookupNullable, [&](int field, dom::element v) {
        switch (field) {
        case lookupWord:
            return readText(v, lookup.word);
        case lookupDate:
            return readDate(v, lookup.date);
        case lookupFrom:
            return readText(v, lookup.from.emplace());
        }
        return false;
    });
}

bool readDisc(dom::element value, DiscRecord &disc)
{
    return readRecord(value, kDiscKeys, kDiscRequired, kDiscNullable, [&](int field, dom::element v) {
        switch (field) {
        case discId:
            return readText(v, disc.id);
        case discTitle:
            return readText(v, disc.title);
        case discTrackTitles:
            return readTexts(v, disc.trackTitles);
        case discTrackStarts:
            return readTrackStarts(v, disc.trackStarts);
        case discTotalFrames:
            return readInteger(v, disc.totalFrames);
        case discFirstSeen:
            return readDate(v, disc.firstSeen);
        case discLastHeard:
            return readDate(v, disc.lastHeard.emplace());
        case discPosition:
            return readInteger(v, disc.position);
        case discCompletions:
            return readInteger(v, disc.completions);
        case discSessions: {
            // Sessions read from the file get the file's id; no random one is drawn for them.
            static const ListenSession blank{Uuid{}, {}, {}, 0, 0, Outcome::listening, 0, std::nullopt};
            return readList(v, disc.sessions, readSession, blank);
        }
        case discLookups:
            return readList(v, disc.lookups, readLookup);
        case discGivenTitle:
            return readText(v, disc.givenTitle.emplace());
        case discGivenTracks:
            return readTexts(v, disc.givenTracks.emplace());
        case discNameDeclined:
            if (v.type() != element_type::BOOL)
                return false;
            disc.nameDeclined = v.get_bool().value_unsafe();
            return true;
        }
        return false;
    });
}

bool readDiscs(dom::element value, Discs &discs)
{
    dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return false;
    for (const dom::key_value_pair member : object) {
        DiscRecord disc;
        if (!readDisc(member.value, disc))
            return false;
        discs.insert_or_assign(std::string(member.key), std::move(disc));
    }
    return true;
}

// Day key -> disc id -> seconds. A day key must be a day the statistics can place, and one
// disc is heard at most a whole day on one day.
bool readListened(dom::element value, Listened &listened)
{
    dom::object days;
    if (value.get_object().get(days) != simdjson::SUCCESS)
        return false;
    for (const dom::key_value_pair day : days) {
        dom::object perDisc;
        if (!dayFormat::isKey(day.key) || day.value.get_object().get(perDisc) != simdjson::SUCCESS)
            return false;
        auto &seconds = listened[std::string(day.key)];
        for (const dom::key_value_pair disc : perDisc) {
            std::int64_t heard = 0;
            if (!readInteger(disc.value, heard) || heard < 0 || heard > kSecondsPerDay)
                return false;
            seconds[std::string(disc.key)] = heard;
        }
    }
    return true;
}

bool readEvent(dom::element value, LookupEvent &event)
{
    return readRecord(value, kEventKeys, kEventRequired, kEventNullable, [&](int field, dom::element v) {
        switch (field) {
        case eventWord:
            return readText(v, event.word);
        case eventDisc:
            return readText(v, event.disc);
        case eventDate:
            return readDate(v, event.date);
        }
        return false;
    });
}

bool readLog(dom::element value, LookupLog &log)
{
    dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        return false;
    log.clear();
    for (const dom::element item : array) {
        LookupEvent event;
        if (!readEvent(item, event))
            return false;
        log.push_back(std::move(event));
    }
    return true;
}

std::optional<LibraryStore> readStore(simdjson::simdjson_result<dom::element> parsed)
{
    dom::element root;
    if (parsed.get(root) != simdjson::SUCCESS)
        return std::nullopt;
    LibraryStore store;
    const bool read = readRecord(root, kTopKeys, kTopRequired, kTopNullable, [&](int field, dom::element v) {
        switch (field) {
        case topDiscs:
            return readDiscs(v, store.discs);
        case topListened:
            return readListened(v, store.listened);
        case topLookupLog:
            return readLog(v, store.lookupLog);
        }
        return false;
    });
    if (!read)
        return std::nullopt;
    return store;
}

// A byte-order mark before the text is not part of it (an editor may put one there).
std::size_t byteOrderMark(std::string_view bytes) { return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0; }

} // namespace

std::optional<LibraryStore> decodeLibrary(std::string_view bytes)
{
    bytes.remove_prefix(byteOrderMark(bytes));
    dom::parser parser;
    return readStore(parser.parse(bytes.data(), bytes.size()));
}

std::optional<LibraryStore> readLibraryFile(const std::filesystem::path &file)
{
    // Read straight into a buffer with the padding the parser needs, so the text is not
    // copied once more.
    simdjson::padded_string bytes;
    if (simdjson::padded_string::load(file.string()).get(bytes) != simdjson::SUCCESS)
        return std::nullopt;
    const std::size_t mark = byteOrderMark(bytes);
    dom::parser parser;
    return readStore(parser.parse(simdjson::padded_string_view(bytes.data() + mark, bytes.size() - mark,
                                                               bytes.size() - mark + simdjson::SIMDJSON_PADDING)));
}

} // namespace harkwell
