#include "disc/Disc.h"
#include "disc/DiscSources.h"

#include "fixtures/DiscFixtures.h"
#include "platform/cdda/ByteReader.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <iterator>
#include <numeric>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

// Runs `work` on a thread of its own; nothing when it has not returned within a generous limit,
// as when it waits in open() or read() for a writer of the FIFO. The FIFO is then opened for
// writing and closed again until the work ends, so that no thread stays blocked.
template <class Work> std::optional<std::invoke_result_t<Work>> promptly(Work work, const std::filesystem::path &fifo)
{
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Work>()>>(std::move(work));
    auto result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(20s) == std::future_status::ready)
        return result.get();
    for (int tries = 0; tries < 400 && result.wait_for(50ms) != std::future_status::ready; ++tries) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    return std::nullopt;
}

// What a volume's path opens to, and whether each track of a volume opened earlier still reads.
struct Outcome {
    std::optional<std::string> id; // nothing: no volume
    std::size_t trackCount = 0;
    std::vector<bool> earlierTracksRead;
};

Outcome outcomeOf(const std::filesystem::path &path, const DiscVolume &earlier)
{
    Outcome outcome;
    if (const auto volume = DiscVolume::open(path)) {
        outcome.id = volume->id;
        outcome.trackCount = volume->tracks.size();
    }
    for (const TrackInfo &track : earlier.tracks) {
        const auto reader = disc::openTrackSource(earlier, track);
        std::array<std::byte, 4> bytes{};
        outcome.earlierTracksRead.push_back(reader && reader->readAt(track.dataOffset, bytes));
    }
    return outcome;
}

std::string contentsOf(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::int16_t> ramp(std::size_t count)
{
    std::vector<std::int16_t> samples(count);
    std::iota(samples.begin(), samples.end(), std::int16_t{1});
    return samples;
}

// A FIFO has no writer, so open() and read() of it wait for ever: in place of any file of a disc
// folder or image it must give what the file's absence gives, at once, and a volume opened before
// it appeared must not wait on it either.
TEST(DiscFifo, AFifoInPlaceOfAFileIsRefusedAsAMissingFileIs)
{
    const struct {
        const char *name;
        const char *file; // below the disc's folder
        bool image;       // the volume is the .cue, not the folder of track files
    } cases[] = {
        {"a track file", "Twin Disc/1 Audio Track.aiff", false},
        {"the table of contents", "Twin Disc/.TOC.plist", false},
        {"the sheet", "twin.cue", true},
        {"the image's data", "twin.bin", true},
        {"the sheet's CD-TEXT file", "text.cdt", true},
    };
    int counter = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = test::tempHome() / ("fifo-" + std::to_string(counter++));
        const auto twin = fixtures::writeTwinDisc(dir, {ramp(3000), ramp(2000)});
        fixtures::writeFile(twin.cue, "CDTEXTFILE \"text.cdt\"\n" + contentsOf(twin.cue));
        fixtures::writeFile(dir / "text.cdt", std::string(64, '\0'));
        const auto path = c.image ? twin.cue : twin.folder;
        const auto file = dir / c.file;

        const auto before = DiscVolume::open(path);
        ASSERT_TRUE(before);
        ASSERT_EQ(before->tracks.size(), 2u);

        std::filesystem::remove(file);
        const Outcome missing = outcomeOf(path, *before);
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        const auto fifo = promptly([path, volume = *before] { return outcomeOf(path, volume); }, file);
        if (!fifo) {
            ADD_FAILURE() << "waited on the FIFO";
            continue;
        }
        EXPECT_EQ(fifo->id, missing.id);
        EXPECT_EQ(fifo->trackCount, missing.trackCount);
        EXPECT_EQ(fifo->earlierTracksRead, missing.earlierTracksRead);
    }
}

} // namespace
} // namespace harkwell
