#pragma once

// The three roads to a DiscVolume: a folder of track files, a drive, a .cue/.bin image.

#include "disc/Disc.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace harkwell::disc {

// A folder of AIFF / AIFF-C track files with an optional .TOC.plist.
std::optional<DiscVolume> openFolderVolume(const std::filesystem::path &folder);

// A drive's device node or a .cue file, through its table of contents.
std::optional<DiscVolume> openSectorVolume(const std::filesystem::path &deviceOrCue);

// Device nodes of the drives that hold an audio CD.
std::vector<std::filesystem::path> drivesWithAudioCd();

// The entries of HARKWELL_VOLUMES (paths separated by ":"), empty ones left out.
std::vector<std::filesystem::path> listedVolumes();

} // namespace harkwell::disc

namespace harkwell::cdda {
class ByteReader;
}

namespace harkwell::disc {

// The source of a track's bytes: its file, or the volume's drive or image.
std::unique_ptr<cdda::ByteReader> openTrackSource(const DiscVolume &volume, const TrackInfo &track);

// Whether the volume is still there: its folder or image exists, its drive holds the disc.
bool sourcePresent(const DiscVolume &volume);

} // namespace harkwell::disc
