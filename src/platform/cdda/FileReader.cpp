/*
 * Opens a file as a ByteReader that reads byte ranges at given offsets with pread, so reads never
 * depend on a shared file position; the reader owns its descriptor through UniqueFd.
 */
#include "platform/cdda/ByteReader.h"

#include "common/Interrupted.h"
#include "common/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace harkwell::cdda {

namespace {

class FileReader final : public ByteReader {
public:
    explicit FileReader(UniqueFd fd) : fd_(std::move(fd)) {}

    bool readAt(std::int64_t offset, std::span<std::byte> out) override
    {
        if (offset < 0)
            return false;
        // The lambda gets the count already read and asks pread for the rest at the matching
        // offset; only a fully filled span counts as success.
        return transferAll(out.size(), [&](std::size_t done) {
                   return ::pread(fd_.get(), out.data() + done, out.size() - done,
                                  static_cast<off_t>(offset) + static_cast<off_t>(done));
               }) == out.size();
    }

private:
    UniqueFd fd_;
};

} // namespace

std::unique_ptr<ByteReader> openFileReader(const std::filesystem::path &file)
{
    UniqueFd fd = openRegularFile(file);
    // A file that cannot be opened as a regular file gives no reader at all.
    if (fd.get() < 0)
        return nullptr;
    // The reader walks each track from front to back.
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<FileReader>(std::move(fd));
}

} // namespace harkwell::cdda
