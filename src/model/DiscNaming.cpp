/*
 * Builds the table-of-contents text for the metadata request and reads the JSON reply into a disc
 * title and track titles. The JSON is parsed without exceptions and its type is checked at each
 * level, so a malformed reply yields nothing rather than throwing. The remaining functions are the
 * naming rules: trimming titles, spotting the generic volume title, deciding whether to search,
 * and deciding what a finished request does.
 */
#include "model/DiscNaming.h"

#include "common/Frames.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace harkwell {

namespace {

// The two-second lead-in in sectors, which every TOC offset counts from.
constexpr std::int64_t kLeadInSectors = 150;

using Json = nlohmann::json;

// An empty array counts as an array of objects.
bool isArrayOfObjects(const Json &value)
{
    if (!value.is_array())
        return false;
    for (const auto &item : value) {
        if (!item.is_object())
            return false;
    }
    return true;
}

// The member `key` of an object when it is an array of objects, else an empty array.
Json objectsAt(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !isArrayOfObjects(*it))
        return Json::array();
    return *it;
}

std::optional<std::string> textAt(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::vector<std::string> trackTitles(const Json &tracks)
{
    std::vector<std::string> titles;
    titles.reserve(tracks.size());
    for (const auto &track : tracks)
        titles.push_back(textAt(track, "title").value_or(std::string()));
    // Trailing empty titles are dropped, while gaps inside keep their place. For example, "A", "",
    // "C", "" becomes "A", "", "C".
    while (!titles.empty() && titles.back().empty())
        titles.pop_back();
    return titles;
}

// The number (from 1) of the first medium of the release with exactly `trackCount` tracks.
std::optional<std::size_t> matchingMedium(const Json &media, std::size_t trackCount)
{
    for (std::size_t i = 0; i < media.size(); ++i) {
        const auto tracks = media[i].find("tracks");
        // The medium's tracks must be an array of objects with exactly the disc's track count. The
        // number returned is 1-based, for the disc suffix.
        if (tracks != media[i].end() && isArrayOfObjects(*tracks) && tracks->size() == trackCount)
            return i + 1;
    }
    return std::nullopt;
}

} // namespace

std::string tocText(std::span<const std::int64_t> trackByteStarts, std::int64_t totalFrames)
{
    // Worked example: a disc of 588,000 frames has a lead-out of 1,000 + 150 = 1,150, and a track
    // starting at byte 0 gets offset 150. Both divisions round down.
    std::string text = "1+" + std::to_string(trackByteStarts.size()) + "+" +
                       std::to_string(totalFrames / kFramesPerSector + kLeadInSectors);
    for (const std::int64_t start : trackByteStarts)
        text += "+" + std::to_string(start / kBytesPerSector + kLeadInSectors);
    return text;
}

std::optional<FoundName> readNameReply(std::string_view body, std::size_t trackCount)
{
    // Parsing with exceptions off returns a discarded value for bad JSON instead of throwing.
    const Json reply = Json::parse(body, nullptr, false);
    if (reply.is_discarded() || !reply.is_object())
        return std::nullopt;
    const auto releases = reply.find("releases");
    if (releases == reply.end() || !isArrayOfObjects(*releases))
        return std::nullopt;

    for (const auto &release : *releases) {
        const Json media = objectsAt(release, "media");
        const auto medium = matchingMedium(media, trackCount);
        if (!medium)
            continue;
        const auto title = textAt(release, "title");
        // A release without a usable title is passed over; a later one may serve.
        if (!title || trimmedTitle(*title).empty())
            continue;
        FoundName found;
        found.title = *title;
        if (media.size() >= 2)
            found.title += " [Disc " + std::to_string(*medium) + "]";
        // The medium number is 1-based, hence the minus one. matchingMedium has already checked
        // that these tracks are objects.
        found.tracks = trackTitles(media[*medium - 1]["tracks"]);
        return found;
    }
    return std::nullopt;
}

std::string trimmedTitle(std::string_view title)
{
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).trimmed().toStdString();
}

bool hasGenericTitle(std::string_view volumeTitle) { return volumeTitle.starts_with("Audio CD"); }

bool shouldFindName(std::string_view volumeTitle, const std::optional<std::string> &givenTitle, bool declined)
{
    return hasGenericTitle(volumeTitle) && !givenTitle && !declined;
}

NamingDecision decideNaming(const std::optional<std::string> &loadedDiscId, Naming naming, std::string_view askedDiscId,
                            const std::optional<FoundName> &found)
{
    using Kind = NamingDecision::Kind;
    // A stale answer is dropped: the disc changed or went, or naming is no longer searching, as
    // after the listener declines.
    if (!loadedDiscId || *loadedDiscId != askedDiscId || naming != Naming::searching)
        return {Kind::drop, {}};
    // A found title that trims to empty counts the same as no answer.
    if (!found || trimmedTitle(found->title).empty())
        return {Kind::ask, {}};
    return {Kind::apply, *found};
}

} // namespace harkwell
