#include "library/LibraryFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <limits>

namespace harkwell {

using nlohmann::json;

// ---- dates

std::string isoDateText(TimePoint date)
{
    using namespace std::chrono;
    const auto whole = floor<seconds>(date);
    const auto day = floor<days>(whole);
    const year_month_day ymd{day};
    const hh_mm_ss time{whole - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return text;
}

static bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int &value)
{
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

std::optional<TimePoint> isoDateFromText(std::string_view text)
{
    using namespace std::chrono;
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!digitsAt(text, 0, 4, y) || !digitsAt(text, 5, 2, mo) || !digitsAt(text, 8, 2, d) ||
        !digitsAt(text, 11, 2, h) || !digitsAt(text, 14, 2, mi) || !digitsAt(text, 17, 2, s))
        return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    return TimePoint{sys_days{ymd} + hours{h} + minutes{mi} + seconds{s}};
}

// ---- reading

namespace {

struct Malformed {};

const json &required(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw Malformed{};
    return *it;
}

// A key that may be missing; JSON null reads as missing too.
const json *optional(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

const json &objectValue(const json &value)
{
    if (!value.is_object())
        throw Malformed{};
    return value;
}

const json &arrayValue(const json &value)
{
    if (!value.is_array())
        throw Malformed{};
    return value;
}

std::string stringValue(const json &value)
{
    if (!value.is_string())
        throw Malformed{};
    return value.get_ref<const std::string &>();
}

std::int64_t integerValue(const json &value)
{
    // The parser keeps non-negative integers unsigned and turns anything beyond 64 bits, like
    // any fraction, into a float.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw Malformed{};
        return static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    throw Malformed{};
}

bool boolValue(const json &value)
{
    if (!value.is_boolean())
        throw Malformed{};
    return value.get<bool>();
}

TimePoint dateValue(const json &value)
{
    if (!value.is_string())
        throw Malformed{};
    const auto date = isoDateFromText(value.get_ref<const std::string &>());
    if (!date)
        throw Malformed{};
    return *date;
}

// A JSON array read item by item; one bad item fails it.
template <class Read> auto listOf(const json &value, Read read)
{
    std::vector<decltype(read(value))> out;
    out.reserve(arrayValue(value).size());
    for (const auto &item : value)
        out.push_back(read(item));
    return out;
}

std::vector<std::string> stringList(const json &value) { return listOf(value, stringValue); }

Lookup readLookup(const json &value)
{
    objectValue(value);
    Lookup lookup;
    lookup.word = stringValue(required(value, "word"));
    lookup.date = dateValue(required(value, "date"));
    if (const json *from = optional(value, "from"))
        lookup.from = stringValue(*from);
    return lookup;
}

LookupEvent readLookupEvent(const json &value)
{
    objectValue(value);
    return LookupEvent{stringValue(required(value, "word")), stringValue(required(value, "disc")),
                       dateValue(required(value, "date"))};
}

ListenSession readSession(const json &value)
{
    objectValue(value);
    ListenSession session;
    const json &id = required(value, "id");
    if (!id.is_string())
        throw Malformed{};
    const auto uuid = Uuid::parse(id.get_ref<const std::string &>());
    if (!uuid)
        throw Malformed{};
    session.id = *uuid;
    session.start = dateValue(required(value, "start"));
    session.end = dateValue(required(value, "end"));
    session.startFrame = integerValue(required(value, "startFrame"));
    session.endFrame = integerValue(required(value, "endFrame"));
    const auto outcome = outcomeFromText(stringValue(required(value, "outcome")));
    if (!outcome)
        throw Malformed{};
    session.outcome = *outcome;
    session.lookups = integerValue(required(value, "lookups"));
    if (const json *device = optional(value, "device"))
        session.device = stringValue(*device);
    return session;
}

DiscRecord readDisc(const json &value)
{
    objectValue(value);
    DiscRecord disc;
    disc.id = stringValue(required(value, "id"));
    disc.title = stringValue(required(value, "title"));
    disc.trackTitles = stringList(required(value, "trackTitles"));
    disc.trackStarts = listOf(required(value, "trackStarts"), integerValue);
    disc.totalFrames = integerValue(required(value, "totalFrames"));
    disc.firstSeen = dateValue(required(value, "firstSeen"));
    if (const json *lastHeard = optional(value, "lastHeard"))
        disc.lastHeard = dateValue(*lastHeard);
    disc.position = integerValue(required(value, "position"));
    disc.completions = integerValue(required(value, "completions"));
    disc.sessions = listOf(required(value, "sessions"), readSession);
    disc.lookups = listOf(required(value, "lookups"), readLookup);
    if (const json *givenTitle = optional(value, "givenTitle"))
        disc.givenTitle = stringValue(*givenTitle);
    if (const json *givenTracks = optional(value, "givenTracks"))
        disc.givenTracks = stringList(*givenTracks);
    if (const json *nameDeclined = optional(value, "nameDeclined"))
        disc.nameDeclined = boolValue(*nameDeclined);
    return disc;
}

LibraryStore readStore(const json &value)
{
    objectValue(value);
    LibraryStore store;
    for (const auto &[id, disc] : objectValue(required(value, "discs")).items())
        store.discs.emplace(id, readDisc(disc));
    for (const auto &[day, perDisc] : objectValue(required(value, "listened")).items()) {
        auto &dayMap = store.listened[day];
        for (const auto &[disc, seconds] : objectValue(perDisc).items())
            dayMap.emplace(disc, integerValue(seconds));
    }
    if (const json *log = optional(value, "lookupLog"))
        store.lookupLog = listOf(*log, readLookupEvent);
    return store;
}

// ---- writing

json stringListJson(const std::vector<std::string> &values)
{
    json out = json::array();
    out.get_ref<json::array_t &>().reserve(values.size());
    for (const auto &value : values)
        out.push_back(value);
    return out;
}

json lookupJson(const Lookup &lookup)
{
    json out = {{"word", lookup.word}, {"date", isoDateText(lookup.date)}};
    if (lookup.from)
        out["from"] = *lookup.from;
    return out;
}

json sessionJson(const ListenSession &session)
{
    json out = {
        {"id", session.id.text()},
        {"start", isoDateText(session.start)},
        {"end", isoDateText(session.end)},
        {"startFrame", session.startFrame},
        {"endFrame", session.endFrame},
        {"outcome", std::string(outcomeText(session.outcome))},
        {"lookups", session.lookups},
    };
    if (session.device)
        out["device"] = *session.device;
    return out;
}

json discJson(const DiscRecord &disc)
{
    json out = {
        {"id", disc.id},
        {"title", disc.title},
        {"trackTitles", stringListJson(disc.trackTitles)},
        {"trackStarts", disc.trackStarts},
        {"totalFrames", disc.totalFrames},
        {"firstSeen", isoDateText(disc.firstSeen)},
        {"position", disc.position},
        {"completions", disc.completions},
    };
    json sessions = json::array();
    sessions.get_ref<json::array_t &>().reserve(disc.sessions.size());
    for (const auto &session : disc.sessions)
        sessions.push_back(sessionJson(session));
    out["sessions"] = std::move(sessions);
    json lookups = json::array();
    lookups.get_ref<json::array_t &>().reserve(disc.lookups.size());
    for (const auto &lookup : disc.lookups)
        lookups.push_back(lookupJson(lookup));
    out["lookups"] = std::move(lookups);
    if (disc.lastHeard)
        out["lastHeard"] = isoDateText(*disc.lastHeard);
    if (disc.givenTitle)
        out["givenTitle"] = *disc.givenTitle;
    if (disc.givenTracks)
        out["givenTracks"] = stringListJson(*disc.givenTracks);
    if (disc.nameDeclined)
        out["nameDeclined"] = *disc.nameDeclined;
    return out;
}

} // namespace

std::optional<LibraryStore> decodeLibrary(std::string_view bytes)
{
    try {
        return readStore(json::parse(bytes));
    } catch (const Malformed &) {
        return std::nullopt;
    } catch (const json::exception &) {
        return std::nullopt;
    }
}

std::string encodeLibrary(const Discs &discsIn, const Listened &listenedIn, const LookupLog &lookupLog)
{
    json discs = json::object();
    for (const auto &[id, disc] : discsIn)
        discs[id] = discJson(disc);
    json listened = json::object();
    for (const auto &[day, perDisc] : listenedIn) {
        json dayMap = json::object();
        for (const auto &[disc, seconds] : perDisc)
            dayMap[disc] = seconds;
        listened[day] = std::move(dayMap);
    }
    json log = json::array();
    log.get_ref<json::array_t &>().reserve(lookupLog.size());
    for (const auto &event : lookupLog)
        log.push_back({{"word", event.word}, {"disc", event.disc}, {"date", isoDateText(event.date)}});
    const json document = {{"discs", std::move(discs)}, {"listened", std::move(listened)}, {"lookupLog", std::move(log)}};
    // A text that is not valid UTF-8 (a title read from a damaged disc) is written with
    // replacement characters rather than failing the whole save.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace harkwell
