/*
 * Turns a library into the text of library.json and converts dates to and from their text form.
 * encodeLibrary walks the discs, the listened days and the lookup log in that order, handing each
 * disc to writeDisc, which in turn calls writeSession and writeLookup. Each of them emits keys in
 * byte order of their names through one JsonWriter, whose text is taken at the end. isoDateText
 * and isoDateFromText use the same fixed 20-character form, and reading accepts nothing else.
 * Optional fields are written only when they hold a value.
 */
#include "library/LibraryFile.h"

#include "library/JsonWriter.h"

#include <chrono>
#include <cstdio>

namespace harkwell {

// ---- dates

std::string isoDateText(TimePoint date)
{
    using namespace std::chrono;
    // floor rather than a cast, so instants before 1970 still round down and the second of the day
    // stays within 0 to 86,399. Example: 09:26:53.7 gives second = 34013, written as hours
    // 34013/3600 = 9, minutes 566 % 60 = 26, seconds 53.
    const auto whole = floor<seconds>(date);
    const auto day = floor<days>(whole);
    const year_month_day ymd{day};
    const auto second = (whole - day).count();
    const int y = static_cast<int>(ymd.year());
    // Years outside 0 to 9999 go through snprintf instead, which may write a minus sign or more
    // than four digits.
    if (y < 0 || y > 9999) { // outside what four digits hold; never met in practice
        char text[48];
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", y, static_cast<unsigned>(ymd.month()),
                      static_cast<unsigned>(ymd.day()), static_cast<int>(second / 3600),
                      static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
        return text;
    }
    // Written digit by digit: the save writes hundreds of thousands of dates.
    std::string text = "0000-00-00T00:00:00Z";
    // Writes `value` right to left into `width` digits starting at `at`, keeping leading zeros.
    // Example: put(5, 3, 2) turns the month field into "03".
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

// On a non-digit it returns false with `value` only partly built. The caller has already checked
// the length, so every index is in range.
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
    // The shape is checked before any digit, so fractions of a second or an offset such as
    // "+00:00" fail here.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!digitsAt(text, 0, 4, y) || !digitsAt(text, 5, 2, mo) || !digitsAt(text, 8, 2, d) ||
        !digitsAt(text, 11, 2, h) || !digitsAt(text, 14, 2, mi) || !digitsAt(text, 17, 2, s))
        return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() rejects days such as February 30. A second of 60 is refused. holdsYear keeps out years
    // the time type cannot hold whole.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59 || !holdsYear(y))
        return std::nullopt;
    // Example: "2025-03-14T09:26:53Z" gives the start of that UTC day plus 34013 seconds.
    return TimePoint{sys_days{ymd} + hours{h} + minutes{mi} + seconds{s}};
}

namespace {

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
    // "from" falls between "date" and "word" to keep the byte order of the keys.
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
    // "device" comes first in byte order and is left out when absent, which the reader takes as
    // absent.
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
    // The given names and nameDeclined are written only when set. "lookups" and "sessions" are
    // always written, even when empty, because the reader requires them.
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
    // The sizes are per-record guesses. Example: 10 discs, 50 sessions, 200 lookups, 200 log
    // events and 30 days reserve 10,000 + 16,500 + 26,000 + 26,000 + 3,000 = 81,500 bytes.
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
    // Each event's keys, date, disc and word, are already in byte order.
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
    // The file ends with a newline after the closing brace.
    text += '\n';
    return text;
}

} // namespace harkwell
