/*
 * Opens an outside file without blocking so a FIFO cannot stall, rejects anything but a regular
 * file, then restores blocking reads; readRegularFile reads up to a byte cap through that
 * descriptor.
 */
#include "common/RegularFile.h"

#include "common/Interrupted.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harkwell {

UniqueFd openRegularFile(const std::filesystem::path &file)
{
    // Without O_NONBLOCK, open() of a FIFO waits until a writer opens it, which may be never.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return fd;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return UniqueFd(-1);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    // Blocking mode is restored so later reads wait for data as usual instead of failing with
    // EAGAIN.
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return UniqueFd(-1);
    return fd;
}

std::optional<std::string> readRegularFile(const std::filesystem::path &file, std::size_t maxBytes)
{
    const UniqueFd fd(openRegularFile(file));
    if (fd.get() < 0)
        return std::nullopt;
    // The buffer is sized to the cap and trimmed to what was read: a 10-byte file with maxBytes
    // 4096 gives 10 bytes.
    std::string bytes(maxBytes, '\0');
    const auto count = transferAll(
        bytes.size(), [&](std::size_t done) { return ::read(fd.get(), bytes.data() + done, bytes.size() - done); });
    // A read error drops even the bytes already read.
    if (!count)
        return std::nullopt;
    bytes.resize(*count);
    return bytes;
}

} // namespace harkwell
