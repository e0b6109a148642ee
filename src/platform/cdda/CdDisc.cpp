#include "platform/cdda/CdDisc.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace harkwell::cdda {

namespace {

constexpr std::int64_t kSectorBytes = CDIO_CD_FRAMESIZE_RAW; // 2,352
// How often paranoia re-reads a sector before it reports the read as failed.
constexpr int kRetries = 20;

struct CdioClose {
    void operator()(CdIo_t *cdio) const { cdio_destroy(cdio); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioClose>;

void quietLibcdio()
{
    // libcdio prints every failed probe of an empty drive to stderr otherwise.
    static std::once_flag once;
    std::call_once(once, [] { cdio_loglevel_default = CDIO_LOG_ERROR; });
}

CdioHandle openCdio(const std::filesystem::path &deviceOrCue)
{
    quietLibcdio();
    const driver_id_t driver = isImagePath(deviceOrCue) ? DRIVER_BINCUE : DRIVER_DEVICE;
    return CdioHandle(cdio_open(deviceOrCue.c_str(), driver));
}

std::optional<DiscToc> tocOf(CdIo_t *cdio)
{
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

class DiscReader final : public ByteReader {
public:
    DiscReader(CdioHandle cdio, cdrom_drive_t *drive, cdrom_paranoia_t *paranoia)
        : cdio_(std::move(cdio)), drive_(drive), paranoia_(paranoia)
    {
    }
    ~DiscReader() override
    {
        cdio_paranoia_free(paranoia_);
        cdio_cddap_close_no_free_cdio(drive_);
    }
    DiscReader(const DiscReader &) = delete;
    DiscReader &operator=(const DiscReader &) = delete;

    bool readAt(std::int64_t offset, std::span<std::byte> out) override
    {
        if (offset < 0)
            return false;
        std::int64_t sector = offset / kSectorBytes;
        auto skip = static_cast<std::size_t>(offset % kSectorBytes);
        std::size_t done = 0;
        while (done < out.size()) {
            if (sector != next_)
                cdio_paranoia_seek(paranoia_, static_cast<std::int32_t>(sector), SEEK_SET);
            readFailed = false;
            const std::int16_t *data = cdio_paranoia_read_limited(paranoia_, noteRead, kRetries);
            if (!data || readFailed) {
                next_ = -1;
                return false;
            }
            next_ = sector + 1;
            const std::size_t take = std::min(out.size() - done, static_cast<std::size_t>(kSectorBytes) - skip);
            std::memcpy(out.data() + done, reinterpret_cast<const std::byte *>(data) + skip, take);
            done += take;
            skip = 0;
            ++sector;
        }
        return true;
    }

private:
    CdioHandle cdio_;
    cdrom_drive_t *drive_;
    cdrom_paranoia_t *paranoia_;
    std::int64_t next_ = -1; // the sector paranoia reads next without a seek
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
    // A drive: verify and repair, but give up on a sector after kRetries, so that the cache's
    // reader backs off and tries again later rather than hanging on one scratch. An image has
    // no jitter or scratches to repair; its sectors take the same road without the checks.
    cdio_paranoia_modeset(paranoia, isImagePath(deviceOrCue) ? PARANOIA_MODE_DISABLE
                                                             : PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    return std::make_unique<DiscReader>(std::move(cdio), drive, paranoia);
}

std::vector<std::filesystem::path> drivesWithAudio()
{
    quietLibcdio();
    std::vector<std::filesystem::path> out;
    char **devices = cdio_get_devices(DRIVER_DEVICE);
    if (!devices)
        return out;
    for (char **device = devices; *device; ++device) {
        if (holdsAudio(*device))
            out.emplace_back(*device);
    }
    cdio_free_device_list(devices);
    return out;
}

bool holdsAudio(const std::filesystem::path &deviceOrCue) { return hasAudioTrack(readToc(deviceOrCue)); }

bool ejectWithCdio(const std::filesystem::path &device)
{
    quietLibcdio();
    return cdio_eject_media_drive(device.c_str()) == DRIVER_OP_SUCCESS;
}

} // namespace harkwell::cdda
