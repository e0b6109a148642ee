#pragma once

// An audio CD as the rest of the program sees it: its accepted tracks laid end to end into one
// byte stream (the disc stream; frame f is byte 4f), its title and its disc id. A volume comes
// from a folder of AIFF / AIFF-C track files with an optional .TOC.plist, from a drive holding
// an audio CD, or from a .cue/.bin image; all three give the same kind of value.

#include "common/Frames.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harkwell {

struct TrackInfo { // one accepted track
    int number = 0;
    std::string title;
    std::filesystem::path url; // the track file (folder source) or the device / .cue path
    std::int64_t dataOffset =
        0; // folder: byte offset of the sound data in the file; drive/image: first sector (LSN) * 2352
    std::int64_t byteCount = 0; // multiple of 4
    std::int64_t byteStart = 0; // offset in the disc stream
    bool littleEndian = false;
    bool operator==(const TrackInfo &) const = default;
    std::int64_t startFrame() const { return framesOfBytes(byteStart); } // on the disc
    std::int64_t frameCount() const { return framesOfBytes(byteCount); }
};

struct DiscVolume {
    std::filesystem::path url; // mount folder, device node, or .cue file
    std::string id;            // 20 lower-case hex chars
    std::string title;
    std::vector<TrackInfo> tracks; // never empty
    std::int64_t totalBytes() const;
    std::int64_t totalFrames() const;
    // Each track's first frame, in order.
    std::vector<std::int64_t> trackStarts() const;
    // The index of the track under a frame (see trackIndexAt()).
    std::size_t trackIndexAt(std::int64_t frame) const;
    // A folder, a device node or a .cue file; nothing when it holds no usable track.
    static std::optional<DiscVolume> open(const std::filesystem::path &url);
    // Drives with an audio CD, then the HARKWELL_VOLUMES entries that exist.
    static std::vector<std::filesystem::path> mounted();
    // True when the tracks are read from a drive or an image (sectors), not from track files.
    bool isSectorSource() const;
    bool operator==(const DiscVolume &) const = default;
};

} // namespace harkwell
