#pragma once

// The rules that turn a folder of track files into tracks and a disc id, as plain functions
// over bytes and names so that they are tested without files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disc/Disc.h"

namespace harkwell::cdda {
struct Plist;
struct DiscToc;
} // namespace harkwell::cdda

namespace harkwell::disc {

// How many bytes of a track file's start are read to find its sound data.
inline constexpr std::size_t kHeaderBytes = 512;

struct AiffData {
    std::int64_t offset = 0; // first sound byte in the file
    std::int64_t bytes = 0;  // sound bytes used, a multiple of 4
    bool little = false;     // AIFF-C "sowt"
    bool operator==(const AiffData &) const = default;
};

// Finds the CD audio (16-bit stereo at 44,100 Hz, uncompressed) of an AIFF or AIFF-C file from
// its first bytes (at most kHeaderBytes) and its size; nothing for any other sound. All arithmetic is 64-bit, so no
// header can make the walk loop or give a count beyond the file.
std::optional<AiffData> parseAiff(std::span<const std::uint8_t> head, std::int64_t fileSize);

// The track number from the leading numeric characters of a file name; nothing when they are
// missing or not a decimal number in range.
std::optional<int> trackNumber(std::string_view fileName);

// The display title of a track file, from its name without the extension.
std::string trackTitle(std::string_view stem, int number);

// The parts of a table of contents that feed the disc id: each track's start block, then "L"
// and the session's lead-out, session by session. Empty for a malformed table.
std::vector<std::string> tocParts(const cdda::Plist &toc);

// 20 lower-case hex characters: the first 10 bytes of SHA-256 over the parts joined by ",".
std::string discIdOf(const std::vector<std::string> &parts);

// A drive's or image's table of contents as tracks of a volume read from source, and the parts
// of its disc id: the same parts a .TOC.plist of the disc gives, so one disc has one id on
// either road. A disc with a data session after its audio (CD-Extra) ends its first session
// 11,400 sectors before the data track, where the lead-out and the next lead-in lie. No track
// reaches past its session's lead-out or the disc's (an image's is the end of its data); one that
// starts there, or before the disc's start, is left out.
struct SectorLayout {
    std::vector<TrackInfo> tracks;
    std::vector<std::string> idParts;
    bool operator==(const SectorLayout &) const = default;
};
SectorLayout sectorLayout(const cdda::DiscToc &toc, const std::filesystem::path &source);

inline constexpr std::int32_t kSessionGapSectors = 11'400;

// The name of a folder, device or image as a volume title.
std::string lastComponent(const std::filesystem::path &url);

} // namespace harkwell::disc
