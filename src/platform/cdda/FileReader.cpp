#include "platform/cdda/ByteReader.h"

#include "common/Interrupted.h"
#include "common/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace harkwell::cdda {

namespace {

class FileReader final : public ByteReader {
public:
    explicit FileReader(int fd) : fd_(fd) {}
    ~FileReader() override { ::close(fd_); }
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    bool readAt(std::int64_t offset, std::span<std::byte> out) override
    {
        if (offset < 0)
            return false;
        return transferAll(out.size(), [&](std::size_t done) {
                   return ::pread(fd_, out.data() + done, out.size() - done,
                                  static_cast<off_t>(offset) + static_cast<off_t>(done));
               }) == out.size();
    }

private:
    int fd_;
};

} // namespace

std::unique_ptr<ByteReader> openFileReader(const std::filesystem::path &file)
{
    const int fd = openRegularFile(file);
    if (fd < 0)
        return nullptr;
    // The reader walks each track from front to back.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<FileReader>(fd);
}

} // namespace harkwell::cdda
