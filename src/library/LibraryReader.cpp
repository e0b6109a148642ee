// Reads library.json straight into records as the parser walks the text, without building a
// JSON document first: a library of ten years is tens of megabytes.

#include "library/LibraryFile.h"

#include <nlohmann/json.hpp>

#include <array>
#include <limits>

namespace harkwell {

namespace {

using nlohmann::json;

// Where the parser stands: the kind of value being read and, inside a record, which field.
enum class Context {
    top,
    discs,
    disc,
    strings,
    trackStarts,
    sessions,
    session,
    lookups,
    lookup,
    listened,
    listenedDay,
    log,
    event,
    skip
};

// The fields of each record, by their keys; a key not listed is read and ignored.
enum Field : int { unknown = -1 };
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

template <std::size_t N> int fieldOf(const std::array<std::string_view, N> &keys, std::string_view key)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i] == key)
            return static_cast<int>(i);
    }
    return unknown;
}

struct Frame {
    Context context;
    int field = unknown;
    unsigned seen = 0; // fields read, one bit each
};

class Reader final : public nlohmann::json_sax<json> {
public:
    LibraryStore store;

    bool null() override
    {
        if (skipping())
            return true;
        Frame &frame = stack_.back();
        // A key that may be missing may hold null; every other place needs a value.
        switch (frame.context) {
        case Context::top:
            return frame.field == topLookupLog || frame.field == unknown;
        case Context::disc:
            return frame.field == discLastHeard || frame.field == discGivenTitle || frame.field == discGivenTracks ||
                   frame.field == discNameDeclined || frame.field == unknown;
        case Context::session:
            return frame.field == sessionDevice || frame.field == unknown;
        case Context::lookup:
            return frame.field == lookupFrom || frame.field == unknown;
        case Context::event:
            return frame.field == unknown;
        case Context::discs:
        case Context::strings:
        case Context::trackStarts:
        case Context::sessions:
        case Context::lookups:
        case Context::listened:
        case Context::listenedDay:
        case Context::log:
        case Context::skip:
            return false;
        }
        return false;
    }

    bool boolean(bool value) override
    {
        if (skipping() || unknownField())
            return true;
        Frame &frame = stack_.back();
        if (frame.context != Context::disc || frame.field != discNameDeclined)
            return false;
        disc_.nameDeclined = value;
        return true;
    }

    bool number_integer(std::int64_t value) override { return integer(value); }

    bool number_unsigned(std::uint64_t value) override
    {
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return skipping() || unknownField();
        return integer(static_cast<std::int64_t>(value));
    }

    // Fractions, and integers beyond 64 bits, which the parser hands over as floats.
    bool number_float(double, const std::string &) override { return skipping() || unknownField(); }

    bool string(std::string &value) override
    {
        if (skipping() || unknownField())
            return true;
        Frame &frame = stack_.back();
        frame.seen |= frame.field >= 0 ? bit(frame.field) : 0;
        switch (frame.context) {
        case Context::strings:
            strings_->push_back(std::move(value));
            return true;
        case Context::disc:
            return discText(frame.field, value);
        case Context::session:
            return sessionText(frame.field, value);
        case Context::lookup:
            return lookupText(frame.field, value);
        case Context::event:
            return eventText(frame.field, value);
        case Context::top:
        case Context::discs:
        case Context::trackStarts:
        case Context::sessions:
        case Context::lookups:
        case Context::listened:
        case Context::listenedDay:
        case Context::log:
        case Context::skip:
            return false;
        }
        return false;
    }

    bool binary(binary_t &) override { return false; }

    bool start_object(std::size_t) override
    {
        if (stack_.empty()) {
            stack_.push_back({Context::top});
            return true;
        }
        if (skipping() || unknownField()) {
            stack_.push_back({Context::skip});
            return true;
        }
        Frame &frame = stack_.back();
        frame.seen |= frame.field >= 0 ? bit(frame.field) : 0;
        switch (frame.context) {
        case Context::top:
            if (frame.field == topDiscs)
                return push(Context::discs);
            if (frame.field == topListened)
                return push(Context::listened);
            return false;
        case Context::discs:
            disc_ = DiscRecord{};
            return push(Context::disc);
        case Context::sessions:
            session_ = blankSession();
            return push(Context::session);
        case Context::lookups:
            lookup_ = Lookup{};
            return push(Context::lookup);
        case Context::log:
            event_ = LookupEvent{};
            return push(Context::event);
        case Context::listened:
            day_ = &store.listened[key_];
            return push(Context::listenedDay);
        case Context::disc:
        case Context::strings:
        case Context::trackStarts:
        case Context::session:
        case Context::lookup:
        case Context::listenedDay:
        case Context::event:
        case Context::skip:
            return false;
        }
        return false;
    }

    bool end_object() override
    {
        const Frame frame = stack_.back();
        stack_.pop_back();
        switch (frame.context) {
        case Context::top:
            return (frame.seen & kTopRequired) == kTopRequired;
        case Context::disc:
            if ((frame.seen & kDiscRequired) != kDiscRequired)
                return false;
            store.discs.insert_or_assign(key_, std::move(disc_));
            return true;
        case Context::session:
            if ((frame.seen & kSessionRequired) != kSessionRequired)
                return false;
            disc_.sessions.push_back(std::move(session_));
            return true;
        case Context::lookup:
            if ((frame.seen & kLookupRequired) != kLookupRequired)
                return false;
            disc_.lookups.push_back(std::move(lookup_));
            return true;
        case Context::event:
            if ((frame.seen & kEventRequired) != kEventRequired)
                return false;
            store.lookupLog.push_back(std::move(event_));
            return true;
        case Context::discs:
        case Context::listened:
        case Context::listenedDay:
        case Context::skip:
            return true;
        case Context::strings:
        case Context::trackStarts:
        case Context::sessions:
        case Context::lookups:
        case Context::log:
            return false;
        }
        return false;
    }

    bool start_array(std::size_t) override
    {
        if (stack_.empty())
            return false; // the top level is an object
        if (skipping() || unknownField()) {
            stack_.push_back({Context::skip});
            return true;
        }
        Frame &frame = stack_.back();
        frame.seen |= frame.field >= 0 ? bit(frame.field) : 0;
        if (frame.context == Context::top && frame.field == topLookupLog) {
            store.lookupLog.clear();
            return push(Context::log);
        }
        if (frame.context != Context::disc)
            return false;
        switch (frame.field) {
        case discTrackTitles:
            disc_.trackTitles.clear();
            strings_ = &disc_.trackTitles;
            return push(Context::strings);
        case discGivenTracks:
            strings_ = &disc_.givenTracks.emplace();
            return push(Context::strings);
        case discTrackStarts:
            disc_.trackStarts.clear();
            return push(Context::trackStarts);
        case discSessions:
            disc_.sessions.clear();
            return push(Context::sessions);
        case discLookups:
            disc_.lookups.clear();
            return push(Context::lookups);
        default:
            return false;
        }
    }

    bool end_array() override
    {
        stack_.pop_back();
        return true;
    }

    bool key(std::string &name) override
    {
        Frame &frame = stack_.back();
        switch (frame.context) {
        case Context::top:
            frame.field = fieldOf(kTopKeys, name);
            return true;
        case Context::disc:
            frame.field = fieldOf(kDiscKeys, name);
            return true;
        case Context::session:
            frame.field = fieldOf(kSessionKeys, name);
            return true;
        case Context::lookup:
            frame.field = fieldOf(kLookupKeys, name);
            return true;
        case Context::event:
            frame.field = fieldOf(kEventKeys, name);
            return true;
        case Context::discs:
        case Context::listened:
        case Context::listenedDay:
            key_ = std::move(name);
            return true;
        case Context::strings:
        case Context::trackStarts:
        case Context::sessions:
        case Context::lookups:
        case Context::log:
        case Context::skip:
            return true;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    // Sessions read from the file get the file's id; no random one is drawn for them.
    static ListenSession blankSession()
    {
        return ListenSession{Uuid{}, TimePoint{}, TimePoint{}, 0, 0, Outcome::listening, 0, std::nullopt};
    }

    bool skipping() const { return !stack_.empty() && stack_.back().context == Context::skip; }
    bool unknownField() const
    {
        const Context c = stack_.back().context;
        const bool record = c == Context::top || c == Context::disc || c == Context::session || c == Context::lookup ||
                            c == Context::event;
        return record && stack_.back().field == unknown;
    }
    bool push(Context context)
    {
        stack_.push_back({context});
        return true;
    }

    bool integer(std::int64_t value)
    {
        if (skipping() || unknownField())
            return true;
        Frame &frame = stack_.back();
        frame.seen |= frame.field >= 0 ? bit(frame.field) : 0;
        switch (frame.context) {
        case Context::trackStarts:
            disc_.trackStarts.push_back(value);
            return true;
        case Context::listenedDay:
            (*day_)[key_] = value;
            return true;
        case Context::disc:
            switch (frame.field) {
            case discTotalFrames:
                disc_.totalFrames = value;
                return true;
            case discPosition:
                disc_.position = value;
                return true;
            case discCompletions:
                disc_.completions = value;
                return true;
            default:
                return false;
            }
        case Context::session:
            switch (frame.field) {
            case sessionStartFrame:
                session_.startFrame = value;
                return true;
            case sessionEndFrame:
                session_.endFrame = value;
                return true;
            case sessionLookups:
                session_.lookups = value;
                return true;
            default:
                return false;
            }
        case Context::top:
        case Context::discs:
        case Context::strings:
        case Context::sessions:
        case Context::lookups:
        case Context::lookup:
        case Context::listened:
        case Context::log:
        case Context::event:
        case Context::skip:
            return false;
        }
        return false;
    }

    static bool date(const std::string &text, TimePoint &out)
    {
        const auto date = isoDateFromText(text);
        if (date)
            out = *date;
        return date.has_value();
    }

    bool discText(int field, std::string &value)
    {
        switch (field) {
        case discId:
            disc_.id = std::move(value);
            return true;
        case discTitle:
            disc_.title = std::move(value);
            return true;
        case discFirstSeen:
            return date(value, disc_.firstSeen);
        case discLastHeard:
            return date(value, disc_.lastHeard.emplace());
        case discGivenTitle:
            disc_.givenTitle = std::move(value);
            return true;
        default:
            return false;
        }
    }

    bool sessionText(int field, std::string &value)
    {
        switch (field) {
        case sessionId: {
            const auto id = Uuid::parse(value);
            if (id)
                session_.id = *id;
            return id.has_value();
        }
        case sessionStart:
            return date(value, session_.start);
        case sessionEnd:
            return date(value, session_.end);
        case sessionOutcome: {
            const auto outcome = outcomeFromText(value);
            if (outcome)
                session_.outcome = *outcome;
            return outcome.has_value();
        }
        case sessionDevice:
            session_.device = std::move(value);
            return true;
        default:
            return false;
        }
    }

    bool lookupText(int field, std::string &value)
    {
        switch (field) {
        case lookupWord:
            lookup_.word = std::move(value);
            return true;
        case lookupDate:
            return date(value, lookup_.date);
        case lookupFrom:
            lookup_.from = std::move(value);
            return true;
        default:
            return false;
        }
    }

    bool eventText(int field, std::string &value)
    {
        switch (field) {
        case eventWord:
            event_.word = std::move(value);
            return true;
        case eventDisc:
            event_.disc = std::move(value);
            return true;
        case eventDate:
            return date(value, event_.date);
        default:
            return false;
        }
    }

    std::vector<Frame> stack_;
    std::string key_; // the current disc id, day key, or disc id inside a day
    DiscRecord disc_;
    ListenSession session_ = blankSession();
    Lookup lookup_;
    LookupEvent event_;
    std::vector<std::string> *strings_ = nullptr;
    std::map<std::string, std::int64_t> *day_ = nullptr;
};

} // namespace

std::optional<LibraryStore> decodeLibrary(std::string_view bytes)
{
    Reader reader;
    try {
        if (!json::sax_parse(bytes, &reader))
            return std::nullopt;
    } catch (const json::exception &) {
        return std::nullopt;
    }
    return std::move(reader.store);
}

} // namespace harkwell
