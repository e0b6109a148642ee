#pragma once

// Audio CDs in a drive, and .cue/.bin images, through libcdio: the table of contents, sector
// reads (through cdio-paranoia on drives), the drives that hold an audio CD, eject.
// A path that ends in ".cue" (any case) is an image; anything else is a device node.
// Safe from any thread: the calls into libcdio take turns.

#include "platform/cdda/ByteReader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace harkwell::cdda {

struct TocTrack {
    int number = 0;
    std::int32_t startLsn = 0; // logical sector number of the track's first sector
    bool audio = true;
    bool operator==(const TocTrack &) const = default;
};

struct DiscToc {
    std::vector<TocTrack> tracks; // in disc order
    std::int32_t leadoutLsn = 0;  // the disc's lead-out (end of the last session)
    bool operator==(const DiscToc &) const = default;
};

bool isImagePath(const std::filesystem::path &path);

// Nothing when the drive holds no disc, or the image cannot be read.
std::optional<DiscToc> readToc(const std::filesystem::path &deviceOrCue);

// Reads the disc's raw audio sectors (2,352 bytes each, samples little-endian) at byte offsets
// from the start of the disc (sector LSN × 2,352); a read that reaches the lead-out fails.
// Nothing when it cannot be opened.
std::unique_ptr<ByteReader> openDiscReader(const std::filesystem::path &deviceOrCue);

// The device nodes of the drives that hold a disc with at least one audio track.
std::vector<std::filesystem::path> drivesWithAudio();

// True when the drive (or image) holds a disc with at least one audio track.
bool holdsAudio(const std::filesystem::path &deviceOrCue);

// Opens the drive's tray through libcdio; false when the drive refused. Blocks while the drive
// works: call it away from the window's thread.
bool ejectWithCdio(const std::filesystem::path &device);

} // namespace harkwell::cdda
