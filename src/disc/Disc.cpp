/*
 * Derives a DiscVolume's totals and track lookups from its track list, and finds and opens
 * volumes. The totals rely on the tracks being laid end to end in order, so the last track's end
 * is the stream's length. Opening chooses the folder reader for directories and the sector reader
 * otherwise; mounted lists drives with an audio CD, then the configured volumes that exist.
 */
#include "disc/Disc.h"

#include "common/Frames.h"
#include "disc/DiscFormat.h"
#include "disc/DiscSources.h"

#include <system_error>

namespace harkwell {

std::int64_t DiscVolume::totalBytes() const
{
    // For example, a last track at byte 1,000,000 with 40,000 bytes gives 1,040,000; a volume
    // without tracks gives 0.
    return tracks.empty() ? 0 : tracks.back().byteStart + tracks.back().byteCount;
}

std::int64_t DiscVolume::totalFrames() const { return framesOfBytes(totalBytes()); }

std::vector<std::int64_t> DiscVolume::trackStarts() const
{
    std::vector<std::int64_t> starts;
    starts.reserve(tracks.size());
    for (const TrackInfo &track : tracks)
        starts.push_back(track.startFrame());
    return starts;
}

std::size_t DiscVolume::trackIndexAt(std::int64_t frame) const { return harkwell::trackIndexAt(trackStarts(), frame); }

bool DiscVolume::isSectorSource() const
{
    // A drive's or image's tracks all point at the volume itself; a folder's at their files.
    return !tracks.empty() && tracks.front().url == url;
}

std::optional<DiscVolume> DiscVolume::open(const std::filesystem::path &url)
{
    std::error_code error;
    // The error is ignored, so a path that cannot be inspected is handed to the sector reader.
    if (std::filesystem::is_directory(url, error))
        return disc::openFolderVolume(url);
    return disc::openSectorVolume(url);
}

std::vector<std::filesystem::path> DiscVolume::mounted()
{
    auto volumes = disc::drivesWithAudioCd();
    for (const auto &listed : disc::listedVolumes()) {
        std::error_code error;
        // Listed paths that do not exist are dropped without a message.
        if (std::filesystem::exists(listed, error))
            volumes.push_back(listed);
    }
    return volumes;
}

} // namespace harkwell
