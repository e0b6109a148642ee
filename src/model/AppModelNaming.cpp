// Naming an unnamed disc: the metadata request, the titles it finds or the listener gives, and
// the listener declining.

#include "model/AppModel.h"

#include "library/Library.h"
#include "model/NameRequest.h"

namespace harkwell {

void AppModel::findName(const DiscVolume &volume)
{
    setNaming(Naming::searching);
    std::vector<std::int64_t> starts;
    for (const TrackInfo &track : volume.tracks)
        starts.push_back(track.byteStart);
    // The request answers in a later turn of the event loop, and never after the model (which
    // owns the service) is gone.
    requestDiscName(*parts_.metadata, starts, volume.totalFrames(),
                    [this, id = volume.id](std::optional<FoundName> found) { nameFound(id, found); });
}

void AppModel::nameFound(const std::string &discId, const std::optional<FoundName> &found)
{
    const auto loaded = disc_.volume ? std::optional<std::string>(disc_.volume->id) : std::nullopt;
    const NamingDecision decision = decideNaming(loaded, disc_.naming, discId, found);
    switch (decision.kind) {
    case NamingDecision::Kind::drop:
        return;
    case NamingDecision::Kind::ask:
        setNaming(Naming::asking);
        return;
    case NamingDecision::Kind::apply:
        nameDisc(decision.name.title, decision.name.tracks);
        return;
    }
}

void AppModel::nameDisc(const std::string &title, const std::vector<std::string> &tracks)
{
    const std::string trimmed = trimmedTitle(title);
    if (!disc_.volume || trimmed.empty())
        return;
    editVolume([&](DiscVolume &volume) {
        volume.title = trimmed;
        applyTrackNames(volume.tracks, tracks);
    });
    editRecord([&](DiscRecord &record) {
        record.givenTitle = trimmed;
        record.givenTracks = tracks.empty() ? std::nullopt : std::optional(tracks);
    });
    parts_.library->upsert(*disc_.volume);
    setNaming(Naming::no);
    updateNowPlaying();
}

void AppModel::declineName()
{
    editRecord([](DiscRecord &record) { record.nameDeclined = true; });
    parts_.library->save();
    setNaming(Naming::no);
}

} // namespace harkwell
