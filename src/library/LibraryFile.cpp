#include "library/LibraryFile.h"

#include "library/JsonWriter.h"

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
    const auto second = (whole - day).count();
    const int y = static_cast<int>(ymd.year());
    if (y < 0 || y > 9999) { // outside what four digits hold; never met in practice
        char text[48];
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", y, static_cast<unsigned>(ymd.month()),
                      static_cast<unsigned>(ymd.day()), static_cast<int>(second / 3600),
                      static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
        return text;
    }
    // Written digit by digit: the save writes hundreds of thousands of dates.
    std::string text = "0000-00-00T00:00:00Z";
    const auto put = [&](std::size_t at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, y, 4);
    put(5, static_cast<int>(static_cast<unsigned>(ymd.month())), 2);
    put(8, static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
    put(11, static_cast<int>(second / 3600), 2);
    put(14, static_cast<int>(second / 60 % 60), 2);
    put(17, static_cast<int>(second % 60), 2);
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

void writeStrings(JsonWriter &out, const std::vector<std::string> &values)
{
    out.openArray();
    for (const auto &value : values)
        out.string(value);
    out.closeArray();
}

// Every object's members in byte order of their keys, as the file's form asks.
void writeLookup(JsonWriter &out, const Lookup &lookup)
{
    out.openObject();
    out.key("date");
    out.string(isoDateText(lookup.date));
    if (lookup.from) {
        out.key("from");
        out.string(*lookup.from);
    }
    out.key("word");
    out.string(lookup.word);
    out.closeObject();
}

void writeSession(JsonWriter &out, const ListenSession &session)
{
    out.openObject();
    if (session.device) {
        out.key("device");
        out.string(*session.device);
    }
    out.key("end");
    out.string(isoDateText(session.end));
    out.key("endFrame");
    out.integer(session.endFrame);
    out.key("id");
    out.string(session.id.text());
    out.key("lookups");
    out.integer(session.lookups);
    out.key("outcome");
    out.string(outcomeText(session.outcome));
    out.key("start");
    out.string(isoDateText(session.start));
    out.key("startFrame");
    out.integer(session.startFrame);
    out.closeObject();
}

void writeDisc(JsonWriter &out, const DiscRecord &disc)
{
    out.openObject();
    out.key("completions");
    out.integer(disc.completions);
    out.key("firstSeen");
    out.string(isoDateText(disc.firstSeen));
    if (disc.givenTitle) {
        out.key("givenTitle");
        out.string(*disc.givenTitle);
    }
    if (disc.givenTracks) {
        out.key("givenTracks");
        writeStrings(out, *disc.givenTracks);
    }
    out.key("id");
    out.string(disc.id);
    if (disc.lastHeard) {
        out.key("lastHeard");
        out.string(isoDateText(*disc.lastHeard));
    }
    out.key("lookups");
    out.openArray();
    for (const auto &lookup : disc.lookups)
        writeLookup(out, lookup);
    out.closeArray();
    if (disc.nameDeclined) {
        out.key("nameDeclined");
        out.boolean(*disc.nameDeclined);
    }
    out.key("position");
    out.integer(disc.position);
    out.key("sessions");
    out.openArray();
    for (const auto &session : disc.sessions)
        writeSession(out, session);
    out.closeArray();
    out.key("title");
    out.string(disc.title);
    out.key("totalFrames");
    out.integer(disc.totalFrames);
    out.key("trackStarts");
    out.openArray();
    for (const auto start : disc.trackStarts)
        out.integer(start);
    out.closeArray();
    out.key("trackTitles");
    writeStrings(out, disc.trackTitles);
    out.closeObject();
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

std::string encodeLibrary(const Discs &discs, const Listened &listened, const LookupLog &lookupLog)
{
    JsonWriter out;
    // Roughly what a record takes, so the text grows without copying itself over and over.
    std::size_t sessions = 0;
    std::size_t lookups = 0;
    for (const auto &[id, disc] : discs) {
        sessions += disc.sessions.size();
        lookups += disc.lookups.size();
    }
    out.reserve(1'000 * discs.size() + 330 * sessions + 130 * lookups + 130 * lookupLog.size() + 100 * listened.size());

    out.openObject();
    out.key("discs");
    out.openObject();
    for (const auto &[id, disc] : discs) {
        out.key(id);
        writeDisc(out, disc);
    }
    out.closeObject();
    out.key("listened");
    out.openObject();
    for (const auto &[day, perDisc] : listened) {
        out.key(day);
        out.openObject();
        for (const auto &[disc, seconds] : perDisc) {
            out.key(disc);
            out.integer(seconds);
        }
        out.closeObject();
    }
    out.closeObject();
    out.key("lookupLog");
    out.openArray();
    for (const auto &event : lookupLog) {
        out.openObject();
        out.key("date");
        out.string(isoDateText(event.date));
        out.key("disc");
        out.string(event.disc);
        out.key("word");
        out.string(event.word);
        out.closeObject();
    }
    out.closeArray();
    out.closeObject();
    std::string text = out.take();
    text += '\n';
    return text;
}

} // namespace harkwell
