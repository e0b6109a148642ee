#include "disc/DiscSources.h"

#include "common/Frames.h"
#include "disc/DiscFormat.h"
#include "platform/cdda/CdDisc.h"

#include <algorithm>
#include <system_error>

namespace harkwell::disc {

SectorLayout sectorLayout(const cdda::DiscToc &toc, const std::filesystem::path &source)
{
    SectorLayout layout;
    const auto &tracks = toc.tracks;
    if (tracks.empty())
        return layout;

    // CD-Extra: audio first, then data tracks to the end of the disc in a session of their own.
    std::size_t sessionEnd = tracks.size();
    if (tracks.front().audio && !tracks.back().audio) {
        sessionEnd = 0;
        while (tracks[sessionEnd].audio)
            ++sessionEnd;
    }
    const bool twoSessions = sessionEnd < tracks.size();
    const std::int32_t firstLeadout = twoSessions ? tracks[sessionEnd].startLsn - kSessionGapSectors : toc.leadoutLsn;

    // No track reaches past the session's lead-out nor the disc's: an image whose sheet claims
    // more sectors than its data holds gives the data it has.
    const std::int64_t audioEnd = std::min(firstLeadout, toc.leadoutLsn);
    std::int64_t running = 0;
    for (std::size_t i = 0; i < sessionEnd; ++i) {
        layout.idParts.push_back(std::to_string(tracks[i].startLsn));
        if (!tracks[i].audio || tracks[i].startLsn < 0)
            continue;
        const std::int64_t end =
            std::min<std::int64_t>(i + 1 < sessionEnd ? tracks[i + 1].startLsn : audioEnd, audioEnd);
        const std::int64_t bytes = (end - tracks[i].startLsn) * kBytesPerSector;
        if (bytes < kBytesPerFrame)
            continue;
        const int number = tracks[i].number;
        layout.tracks.push_back(TrackInfo{number, trackTitle(std::to_string(number) + " Audio Track", number), source,
                                          std::int64_t{tracks[i].startLsn} * kBytesPerSector, bytes, running, true});
        running += bytes;
    }
    layout.idParts.push_back("L" + std::to_string(firstLeadout));
    if (twoSessions) {
        for (std::size_t i = sessionEnd; i < tracks.size(); ++i)
            layout.idParts.push_back(std::to_string(tracks[i].startLsn));
        layout.idParts.push_back("L" + std::to_string(toc.leadoutLsn));
    }
    return layout;
}

std::optional<DiscVolume> openSectorVolume(const std::filesystem::path &deviceOrCue)
{
    const auto toc = cdda::readToc(deviceOrCue);
    if (!toc)
        return std::nullopt;
    auto layout = sectorLayout(*toc, deviceOrCue);
    if (layout.tracks.empty())
        return std::nullopt;
    DiscVolume volume;
    volume.url = deviceOrCue;
    volume.title = "Audio CD";
    volume.tracks = std::move(layout.tracks);
    volume.id = discIdOf(layout.idParts);
    return volume;
}

std::vector<std::filesystem::path> drivesWithAudioCd() { return cdda::drivesWithAudio(); }

std::unique_ptr<cdda::ByteReader> openTrackSource(const DiscVolume &volume, const TrackInfo &track)
{
    if (volume.isSectorSource())
        return cdda::openDiscReader(volume.url);
    return cdda::openFileReader(track.url);
}

bool sourcePresent(const DiscVolume &volume)
{
    // A drive is still "there" only with the same disc in it: another disc must not be read
    // into this disc's cache.
    if (volume.isSectorSource() && !cdda::isImagePath(volume.url)) {
        const auto now = openSectorVolume(volume.url);
        return now && now->id == volume.id;
    }
    std::error_code error;
    return std::filesystem::exists(volume.url, error);
}

} // namespace harkwell::disc
