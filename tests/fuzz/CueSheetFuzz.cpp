// A .cue sheet next to its .bin. A sheet that passes the check goes on to libcdio, as when the
// program opens an image: every track it gives lies inside the image, and its last sector reads.

#include "FuzzTarget.h"

#include "disc/Disc.h"
#include "disc/DiscSources.h"
#include "platform/cdda/ByteReader.h"
#include "platform/cdda/CueSheet.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace harkwell;

namespace {

constexpr std::int64_t kSectorBytes = 2352;
constexpr std::int64_t kImageSectors = 40;

// A folder of this process with the image's data; the sheet is written next to it for each input.
struct ImageFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("harkwell-cue-" + std::to_string(::getpid()));
    ImageFolder()
    {
        std::filesystem::create_directories(path);
        std::ofstream(path / "image.bin", std::ios::binary) << std::string(kSectorBytes * kImageSectors, '\x11');
    }
    ~ImageFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ImageFolder(const ImageFolder &) = delete;
    ImageFolder &operator=(const ImageFolder &) = delete;
};

const std::filesystem::path &imageFolder()
{
    static const ImageFolder folder;
    return folder.path;
}

} // namespace

HARKWELL_FUZZ_TARGET
{
    if (!cdda::cueTracksInOrder(fuzz::text(input)))
        return;
    const auto cue = imageFolder() / "image.cue";
    std::ofstream(cue, std::ios::binary | std::ios::trunc) << fuzz::text(input);
    const auto volume = disc::openSectorVolume(cue);
    if (!volume)
        return;
    for (const auto &track : volume->tracks) {
        fuzz::check(track.dataOffset >= 0 && track.byteCount > 0 &&
                        track.dataOffset + track.byteCount <= kSectorBytes * kImageSectors,
                    "every track lies inside the image");
        const auto source = disc::openTrackSource(*volume, track);
        std::array<std::byte, 4> last{};
        fuzz::check(source && source->readAt(track.dataOffset + track.byteCount - 4, last),
                    "the last frame of every track reads");
    }
}
