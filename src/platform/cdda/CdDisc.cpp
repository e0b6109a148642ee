#include "platform/cdda/CdDisc.h"

#include "common/RegularFile.h"
#include "common/Trace.h"
#include "platform/cdda/CueSheet.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>

namespace harkwell::cdda {

namespace {

constexpr std::int64_t kSectorBytes = CDIO_CD_FRAMESIZE_RAW; // 2,352
// How often paranoia re-reads a sector before it reports the read as failed.
constexpr int kRetries = 20;

// libcdio guards its log against a handler that logs again with one plain static flag: a
// thread that logs while another is inside the log takes that for such a loop and aborts the
// program. Any call into libcdio, its cdda layer or paranoia may log (also below the level that
// reaches our handler), so every call holds this lock. Reads hold it one sector at a time, so
// no drive keeps the others waiting for more than one read.
std::mutex libcdioMutex;

[[nodiscard]] std::lock_guard<std::mutex> holdLibcdio() { return std::lock_guard<std::mutex>(libcdioMutex); }

struct CdioClose {
    void operator()(CdIo_t *cdio) const
    {
        const auto held = holdLibcdio();
        cdio_destroy(cdio);
    }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioClose>;

// libcdio's own handler ends the process on any error, such as a failed read of an image; ours
// only logs it, and the call that failed reports the failure to its caller.
void logLibcdio(cdio_log_level_t level, const char message[])
{
    trace(std::string(level == CDIO_LOG_ASSERT ? "libcdio assertion: " : "libcdio: ") + message);
}

// Holding the lock.
void quietLibcdio()
{
    // libcdio prints every failed probe of an empty drive to stderr otherwise.
    static std::once_flag once;
    std::call_once(once, [] {
        cdio_loglevel_default = CDIO_LOG_ERROR;
        cdio_log_set_handler(logLibcdio);
    });
}

// Whether an image may be handed to libcdio: its sheet passes the check libcdio needs (a larger
// file is not read), and the other files libcdio opens for it are regular files, since it would
// wait for ever on a FIFO in their place.
bool imageReadable(const std::filesystem::path &cue)
{
    const auto sheet = readRegularFile(cue, kCueMaxBytes + 1);
    if (!sheet || !cueTracksInOrder(*sheet))
        return false;
    const auto files = cueImageFiles(cue, *sheet);
    return std::all_of(files.begin(), files.end(), [](const std::filesystem::path &file) {
        std::error_code error;
        return std::filesystem::is_regular_file(file, error);
    });
}

CdioHandle openCdio(const std::filesystem::path &deviceOrCue)
{
    const bool image = isImagePath(deviceOrCue);
    if (image && !imageReadable(deviceOrCue))
        return nullptr;
    const auto held = holdLibcdio();
    quietLibcdio();
    return CdioHandle(cdio_open(deviceOrCue.c_str(), image ? DRIVER_BINCUE : DRIVER_DEVICE));
}

std::optional<DiscToc> tocOf(CdIo_t *cdio)
{
    const auto held = holdLibcdio();
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return std::nullopt;
    DiscToc toc;
    for (track_t i = first; i < first + count; ++i) {
        const lsn_t start = cdio_get_track_lsn(cdio, i);
        if (start == CDIO_INVALID_LSN)
            return std::nullopt;
        toc.tracks.push_back({i, start, cdio_get_track_format(cdio, i) == TRACK_FORMAT_AUDIO});
    }
    toc.leadoutLsn = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (toc.leadoutLsn == CDIO_INVALID_LSN)
        return std::nullopt;
    return toc;
}

bool hasAudioTrack(const std::optional<DiscToc> &toc)
{
    return toc && std::any_of(toc->tracks.begin(), toc->tracks.end(), [](const TocTrack &t) { return t.audio; });
}

// paranoia's callback has no context pointer; each reader thread keeps its own flag.
thread_local bool readFailed = false;

void noteRead(long, paranoia_cb_mode_t mode)
{
    if (mode == PARANOIA_CB_READERR || mode == PARANOIA_CB_SKIP)
        readFailed = true;
}

// Byte offsets from the start of the disc as whole sectors, read one at a time, none at or past
// the end of the disc: paranoia asked for a sector there waits for it for ever.
class SectorReader : public ByteReader {
public:
    SectorReader(CdioHandle cdio, std::int32_t endLsn) : cdio_(std::move(cdio)), endLsn_(endLsn) {}

    bool readAt(std::int64_t offset, std::span<std::byte> out) override
    {
        if (offset < 0)
            return false;
        std::int64_t sector = offset / kSectorBytes;
        auto skip = static_cast<std::size_t>(offset % kSectorBytes);
        std::size_t done = 0;
        while (done < out.size()) {
            const std::byte *data = sector < endLsn_ ? readSector(static_cast<std::int32_t>(sector)) : nullptr;
            if (!data)
                return false;
            const std::size_t take = std::min(out.size() - done, static_cast<std::size_t>(kSectorBytes) - skip);
            std::memcpy(out.data() + done, data + skip, take);
            done += take;
            skip = 0;
            ++sector;
        }
        return true;
    }

protected:
    // The sector's 2,352 bytes, valid until the next call; nullptr when it cannot be read.
    virtual const std::byte *readSector(std::int32_t lsn) = 0;

    CdioHandle cdio_;

private:
    std::int32_t endLsn_;
};

// A drive, through cdio-paranoia.
class DriveReader final : public SectorReader {
public:
    DriveReader(CdioHandle cdio, std::int32_t endLsn, cdrom_drive_t *drive, cdrom_paranoia_t *paranoia)
        : SectorReader(std::move(cdio), endLsn), drive_(drive), paranoia_(paranoia)
    {
    }
    ~DriveReader() override
    {
        const auto held = holdLibcdio();
        cdio_paranoia_free(paranoia_);
        cdio_cddap_close_no_free_cdio(drive_);
    }
    DriveReader(const DriveReader &) = delete;
    DriveReader &operator=(const DriveReader &) = delete;

private:
    const std::byte *readSector(std::int32_t lsn) override
    {
        const auto held = holdLibcdio();
        if (lsn != next_)
            cdio_paranoia_seek(paranoia_, lsn, SEEK_SET);
        readFailed = false;
        const std::int16_t *data = cdio_paranoia_read_limited(paranoia_, noteRead, kRetries);
        if (!data || readFailed) {
            next_ = -1;
            return nullptr;
        }
        next_ = lsn + 1;
        return reinterpret_cast<const std::byte *>(data);
    }

    cdrom_drive_t *drive_;
    cdrom_paranoia_t *paranoia_;
    std::int64_t next_ = -1; // the sector paranoia reads next without a seek
};

// An image has no jitter or scratches to repair: its sectors are read as they are stored.
// (paranoia's own view of an image's table, which it rewrites when the sheet claims tracks
// past the data, would refuse every sector of it.)
class ImageReader final : public SectorReader {
public:
    using SectorReader::SectorReader;

private:
    const std::byte *readSector(std::int32_t lsn) override
    {
        const auto held = holdLibcdio();
        if (cdio_read_audio_sectors(cdio_.get(), sector_.data(), lsn, 1) != DRIVER_OP_SUCCESS)
            return nullptr;
        return sector_.data();
    }

    std::array<std::byte, kSectorBytes> sector_{};
};

} // namespace

bool isImagePath(const std::filesystem::path &path)
{
    auto extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".cue";
}

std::optional<DiscToc> readToc(const std::filesystem::path &deviceOrCue)
{
    const CdioHandle cdio = openCdio(deviceOrCue);
    return cdio ? tocOf(cdio.get()) : std::nullopt;
}

std::unique_ptr<ByteReader> openDiscReader(const std::filesystem::path &deviceOrCue)
{
    CdioHandle cdio = openCdio(deviceOrCue);
    if (!cdio)
        return nullptr;
    // Taken after the handle, so that it is let go before a handle given up on is destroyed.
    const auto held = holdLibcdio();
    const lsn_t end = cdio_get_track_lsn(cdio.get(), CDIO_CDROM_LEADOUT_TRACK);
    if (end == CDIO_INVALID_LSN)
        return nullptr;
    if (isImagePath(deviceOrCue))
        return std::make_unique<ImageReader>(std::move(cdio), end);
    cdrom_drive_t *drive = cdio_cddap_identify_cdio(cdio.get(), CDDA_MESSAGE_FORGETIT, nullptr);
    if (!drive)
        return nullptr;
    if (cdio_cddap_open(drive) != 0) {
        cdio_cddap_close_no_free_cdio(drive);
        return nullptr;
    }
    cdrom_paranoia_t *paranoia = cdio_paranoia_init(drive);
    if (!paranoia) {
        cdio_cddap_close_no_free_cdio(drive);
        return nullptr;
    }
    // Verify and repair, but give up on a sector after kRetries, so that the cache's reader
    // backs off and tries again later rather than hanging on one scratch.
    cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    return std::make_unique<DriveReader>(std::move(cdio), end, drive, paranoia);
}

std::vector<std::filesystem::path> drivesWithAudio()
{
    std::vector<std::filesystem::path> drives;
    {
        const auto held = holdLibcdio();
        quietLibcdio();
        char **devices = cdio_get_devices(DRIVER_DEVICE);
        if (!devices)
            return {};
        for (char **device = devices; *device; ++device)
            drives.emplace_back(*device);
        cdio_free_device_list(devices);
    }
    std::erase_if(drives, [](const std::filesystem::path &drive) { return !holdsAudio(drive); });
    return drives;
}

bool holdsAudio(const std::filesystem::path &deviceOrCue) { return hasAudioTrack(readToc(deviceOrCue)); }

bool ejectWithCdio(const std::filesystem::path &device)
{
    const auto held = holdLibcdio();
    quietLibcdio();
    return cdio_eject_media_drive(device.c_str()) == DRIVER_OP_SUCCESS;
}

} // namespace harkwell::cdda
