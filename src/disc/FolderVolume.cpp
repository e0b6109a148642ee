/*
 * Turns a folder into a DiscVolume. Entries with an AIFF extension and a leading track number are
 * ordered by that number, and each file's header is read to locate its sound bytes. The tracks are
 * laid end to end on one running byte offset. The disc id comes from the folder's .TOC.plist, or
 * from the track byte counts when the table is missing or unusable. Also splits HARKWELL_VOLUMES
 * into paths.
 */
#include "disc/DiscSources.h"

#include "common/Interrupted.h"
#include "common/RegularFile.h"
#include "common/UniqueFd.h"
#include "disc/DiscFormat.h"
#include "platform/cdda/PropertyList.h"
#include "platform/cdda/PropertyListBounds.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace harkwell::disc {

namespace {

bool hasTrackExtension(const std::filesystem::path &entry)
{
    auto extension = entry.extension().string();
    // The extension is compared case-insensitively, so "01.AIFF" also counts.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".aiff" || extension == ".aif" || extension == ".aifc";
}

// The start of a track file and its size; only the first kHeaderBytes are ever read.
std::optional<AiffData> readTrackHeader(const std::filesystem::path &file)
{
    const UniqueFd fd = openRegularFile(file);
    if (fd.get() < 0)
        return std::nullopt;
    std::array<std::uint8_t, kHeaderBytes> head{};
    // A failed read gives no header. A file shorter than the buffer passes only the `got` bytes it
    // had to parseAiff.
    const std::optional<std::size_t> count = transferAll(
        head.size(), [&](std::size_t done) { return ::read(fd.get(), head.data() + done, head.size() - done); });
    if (!count)
        return std::nullopt;
    const std::size_t got = *count;
    struct stat status {};
    // A failed fstat leaves the size at 0.
    const std::int64_t size = ::fstat(fd.get(), &status) == 0 ? static_cast<std::int64_t>(status.st_size) : 0;
    return parseAiff(std::span(head.data(), got), size);
}

std::vector<std::string> tableOfContentsParts(const std::filesystem::path &folder)
{
    // One byte more than a table may have is enough to refuse a larger file unread.
    const auto bytes = readRegularFile(folder / ".TOC.plist", cdda::kPlistMaxBytes + 1);
    if (!bytes)
        return {};
    const auto toc = cdda::parsePropertyList(*bytes);
    return toc ? tocParts(*toc) : std::vector<std::string>{};
}

} // namespace

std::optional<DiscVolume> openFolderVolume(const std::filesystem::path &folder)
{
    std::vector<std::pair<int, std::filesystem::path>> numbered;
    std::error_code error;
    // A directory error ends the walk; the entries collected before it are still used.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto &entry = it->path();
        if (!hasTrackExtension(entry))
            continue;
        // Names without a usable leading number are skipped.
        if (const auto number = trackNumber(entry.filename().string()))
            numbered.emplace_back(*number, entry);
    }
    // Two files with the same number both stay, in directory order, so "03 a.aiff" and "03 b.aiff"
    // are both track 3.
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    DiscVolume volume;
    std::int64_t running = 0;
    // Each track starts at the sum of the earlier byte counts: tracks of 1000 and 2000 bytes start
    // at 0 and 1000. A file whose header fails is skipped and leaves no gap.
    for (const auto &[number, file] : numbered) {
        const auto data = readTrackHeader(file);
        if (!data)
            continue;
        volume.tracks.push_back(TrackInfo{number, trackTitle(file.stem().string(), number), file, data->offset,
                                          data->bytes, running, data->little});
        running += data->bytes;
    }
    // A folder with no usable track is not a volume.
    if (volume.tracks.empty())
        return std::nullopt;

    volume.url = folder;
    volume.title = lastComponent(folder);
    auto parts = tableOfContentsParts(folder);
    // Without table parts, the id depends only on the track lengths in bytes and their order.
    if (parts.empty()) {
        for (const auto &track : volume.tracks)
            parts.push_back(std::to_string(track.byteCount));
    }
    volume.id = discIdOf(parts);
    return volume;
}

std::vector<std::filesystem::path> listedVolumes()
{
    std::vector<std::filesystem::path> out;
    // When the variable is unset, nothing is listed.
    const char *list = std::getenv("HARKWELL_VOLUMES");
    if (!list)
        return out;
    std::string_view rest(list);
    // For example, "a::b:" gives a and b; the empty pieces between the colons and after the last
    // one are dropped.
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto entry = rest.substr(0, colon);
        if (!entry.empty())
            out.emplace_back(entry);
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return out;
}

} // namespace harkwell::disc
