/*
 * Turns the wire messages into compact JSON replies. Each message type has a to_json overload in
 * this namespace, so nlohmann finds it by argument-dependent lookup for the nested tracks, words,
 * sittings and days too. The encoded template runs one of them and dumps the result, and the three
 * public wireReply overloads only pick the message type.
 */
#include "phone/Wire.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace harkwell {

using nlohmann::ordered_json;

// Members in field order; an absent optional field is left out.
template <typename T> static void putIf(ordered_json &j, const char *key, const std::optional<T> &value)
{
    // An empty optional adds no key at all, so an absent field never shows up as null.
    if (value)
        j[key] = *value;
}

static void to_json(ordered_json &j, const WireTrack &v)
{
    // An ordered_json keeps keys in insertion order, so this brace list fixes the key order of the
    // output.
    j = {{"number", v.number}, {"title", v.title}, {"start", v.start}, {"frames", v.frames}};
}

static void to_json(ordered_json &j, const WireDisc &v)
{
    j = {{"id", v.id},
         {"title", v.title},
         {"totalFrames", v.totalFrames},
         {"tracks", v.tracks},
         {"completions", v.completions}};
}

static void to_json(ordered_json &j, const WireWord &v) { j = {{"t", v.t}, {"s", v.s}, {"e", v.e}}; }

static void to_json(ordered_json &j, const WireSitting &v)
{
    j = {{"id", v.id}, {"glyph", v.glyph}, {"title", v.title}, {"detail", v.detail}, {"live", v.live}};
}

static void to_json(ordered_json &j, const WireLookup &v) { j = {{"word", v.word}, {"depth", v.depth}}; }

static void to_json(ordered_json &j, const WireState &v)
{
    // Starts from an empty object and adds the members one at a time, so that the optional ones
    // can be skipped without changing the order of the rest.
    j = ordered_json::object();
    putIf(j, "disc", v.disc);
    j["listener"] = v.listener;
    putIf(j, "listenerName", v.listenerName);
    j["frame"] = v.frame;
    j["playing"] = v.playing;
    j["previous"] = v.previous;
    putIf(j, "next", v.next);
    j["current"] = v.current;
    putIf(j, "note", v.note);
    j["levels"] = v.levels;
    j["levelsFrom"] = v.levelsFrom;
    j["history"] = v.history;
    putIf(j, "lookups", v.lookups);
    putIf(j, "ended", v.ended);
}

static void to_json(ordered_json &j, const WireTake &v) { j = {{"frame", v.frame}}; }

static void to_json(ordered_json &j, const WireDayDisc &v) { j = {{"title", v.title}, {"seconds", v.seconds}}; }

static void to_json(ordered_json &j, const WireDay &v)
{
    j = {{"id", v.id}, {"seconds", v.seconds}, {"words", v.words}, {"discs", v.discs}};
}

static void to_json(ordered_json &j, const WireDiscStat &v)
{
    j = {{"id", v.id},
         {"title", v.title},
         {"seconds", v.seconds},
         {"completions", v.completions},
         {"sittings", v.sittings},
         {"words", v.words}};
}

// A map of day figures; whole numbers are written without a fraction ("3", not "3.0").
static ordered_json dayFigures(const std::map<std::string, double> &values)
{
    ordered_json j = ordered_json::object();
    for (const auto &[day, value] : values) {
        // Only finite whole numbers below 9e15 in size become integers. That is under 2^53, where
        // every whole double converts to int64 exactly. For example, 3.0 is written as 3, while
        // 2.5 or an infinity keeps its double form.
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e15)
            j[day] = static_cast<std::int64_t>(value);
        else
            j[day] = value;
    }
    return j;
}

static void to_json(ordered_json &j, const WireStats &v)
{
    j = {{"today", v.today},   {"week", v.week}, {"all", v.all},    {"words", v.words},
         {"streak", v.streak}, {"days", v.days}, {"discs", v.discs}};
    // The three day maps are added after the fixed members, and only when present.
    if (v.minutes)
        j["minutes"] = dayFigures(*v.minutes);
    if (v.completed)
        j["completed"] = dayFigures(*v.completed);
    if (v.cleared)
        j["cleared"] = dayFigures(*v.cleared);
}

template <typename Message> static Reply encoded(const Message &message)
{
    try {
        ordered_json j;
        to_json(j, message);
        // An indent of -1 gives compact output. The replace handler writes U+FFFD for invalid
        // UTF-8 instead of letting dump throw.
        return jsonReply(200, j.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
    } catch (const std::exception &) {
        return jsonReply(200, std::string(phone::kNoData));
    }
}

Reply wireReply(const WireState &state) { return encoded(state); }
Reply wireReply(const WireTake &take) { return encoded(take); }
Reply wireReply(const WireStats &stats) { return encoded(stats); }

} // namespace harkwell
