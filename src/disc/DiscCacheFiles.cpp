/*
 * Keeps the cache's on-disk side: the sample mapping, file-backed or anonymous, the map of fill
 * marks, and the removal of old cache files. ofFile sizes the file and reserves its blocks before
 * mapping it shared, so a full disk fails at creation rather than at a later store. store writes
 * through the descriptor for a file and copies into memory for anonymous pages, and syncRange
 * flushes a range's pages. Map files are written to a temporary sibling and renamed over the old
 * one, so the map is replaced in one step.
 */
#include "disc/DiscCacheFiles.h"

#include "common/Interrupted.h"
#include "common/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace harkwell::disc {

namespace {

bool writeAll(int fd, const std::uint8_t *data, std::size_t size)
{
    // True only when the total that transferAll reports equals size; a short total counts as a
    // failure.
    return transferAll(size, [&](std::size_t done) { return ::write(fd, data + done, size - done); }) == size;
}

TimePoint modified(const std::filesystem::path &file)
{
    struct stat status {};
    // A file that cannot be stat'd counts as oldest of all, so dropExpired treats such a map as
    // expired.
    if (::stat(file.c_str(), &status) != 0)
        return TimePoint::min();
    // st_mtim's seconds and nanoseconds are added, then cast to the TimePoint's own duration.
    const auto since = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(since));
}

std::filesystem::path withExtension(std::filesystem::path file, const char *extension)
{
    return file.replace_extension(extension);
}

} // namespace

std::unique_ptr<SampleMapping> SampleMapping::ofFile(const std::filesystem::path &file, std::int64_t total,
                                                     bool &sizeWasRight)
{
    // Cleared first, so every early return leaves it false.
    sizeWasRight = false;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    auto fail = [fd] {
        ::close(fd);
        return nullptr;
    };
    struct stat status {};
    // A file whose size already equals total is kept as it is and not truncated; e.g. st_size
    // 1,000,000 with total 1,000,000 keeps the bytes, while st_size 0 is resized.
    sizeWasRight = ::fstat(fd, &status) == 0 && status.st_size == total;
    if (!sizeWasRight && ::ftruncate(fd, total) != 0)
        return fail();
    // A store into a page the file system cannot back kills the process with SIGBUS, so the
    // blocks are claimed now: a full disk sends this load to anonymous memory instead.
    if (::posix_fallocate(fd, 0, total) != 0) {
        sizeWasRight = false;
        return fail();
    }
    // MAP_SHARED lets bytes written through fd_ by store show here at once, and lets syncRange's
    // msync write the pages back.
    void *base = ::mmap(nullptr, static_cast<std::size_t>(total), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED)
        return fail();
    return std::make_unique<SampleMapping>(base, total, fd);
}

std::unique_ptr<SampleMapping> SampleMapping::anonymous(std::int64_t total)
{
    void *base =
        ::mmap(nullptr, static_cast<std::size_t>(total), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    return std::make_unique<SampleMapping>(base, total, -1);
}

SampleMapping::~SampleMapping()
{
    ::munmap(base_, static_cast<std::size_t>(length_));
    if (fd_ >= 0)
        ::close(fd_);
}

bool SampleMapping::store(std::int64_t offset, std::span<const std::byte> bytes) const
{
    // Rejects a range that starts below 0 or runs past the end; e.g. length 100, offset 96 and 8
    // bytes give 104 > 100, so false.
    if (offset < 0 || offset + static_cast<std::int64_t>(bytes.size()) > length_)
        return false;
    if (fd_ < 0) {
        std::memcpy(static_cast<std::byte *>(base_) + offset, bytes.data(), bytes.size());
        return true;
    }
    // pwrite writes at offset + done, so the descriptor's file position is never used or moved.
    return transferAll(bytes.size(), [&](std::size_t done) {
               return ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(offset) + static_cast<off_t>(done));
           }) == bytes.size();
}

void SampleMapping::syncRange(std::int64_t from, std::int64_t to) const
{
    const std::int64_t page = ::sysconf(_SC_PAGESIZE);
    // msync needs a page-aligned address, so from is rounded down and the end is not; with
    // 4,096-byte pages, from 5,000 starts at 4,096.
    const std::int64_t start = from / page * page;
    if (to <= start)
        return;
    ::msync(static_cast<std::byte *>(base_) + start, static_cast<std::size_t>(to - start), MS_SYNC);
}

std::optional<std::vector<std::uint8_t>> readMapFile(const std::filesystem::path &file, std::int64_t count)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A map of any other length is refused whole rather than padded or cut.
    if (in.bad() || static_cast<std::int64_t>(bytes.size()) != count)
        return std::nullopt;
    return bytes;
}

void writeMapFile(const std::filesystem::path &file, std::span<const std::uint8_t> marks)
{
    // mkstemp fills the six X's with a unique suffix in the same folder, so the rename stays
    // within one file system.
    std::string name = file.string() + ".XXXXXX";
    const UniqueFd fd(::mkstemp(name.data()));
    if (fd.get() < 0)
        return;
    // On a failed write or rename the temporary is removed and the old map stays as it was.
    if (!writeAll(fd.get(), marks.data(), marks.size()) || ::rename(name.c_str(), file.c_str()) != 0)
        ::unlink(name.c_str());
}

void dropExpired(const std::filesystem::path &folder, TimePoint now)
{
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    // Entries are gathered before any removal; a listing error stops the loop and keeps what was
    // gathered.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());

    const TimePoint cutOff = now - kCacheLifetime;
    for (const auto &entry : entries) {
        // Only a .map file's time decides expiry; a .pcm's own time is never looked at.
        if (entry.extension() != ".map" || modified(entry) >= cutOff)
            continue;
        std::filesystem::remove(entry, error);
        std::filesystem::remove(withExtension(entry, ".pcm"), error);
    }
    for (const auto &entry : entries) {
        // exists with an error code yields false on error, so a .pcm whose map cannot be checked
        // is removed too.
        if (entry.extension() == ".pcm" && !std::filesystem::exists(withExtension(entry, ".map"), error))
            std::filesystem::remove(entry, error);
    }
}

} // namespace harkwell::disc
