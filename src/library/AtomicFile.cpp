#include "library/AtomicFile.h"

#include "common/Interrupted.h"
#include "common/Trace.h"
#include "common/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace harkwell {

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    return transferAll(bytes.size(), [&](std::size_t done) {
               return ::write(fd, bytes.data() + done, bytes.size() - done);
           }) == bytes.size();
}

bool syncFolder(const std::filesystem::path &folder)
{
    const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.get() >= 0 && ::fsync(dir.get()) == 0;
}

constexpr std::string_view kTemporaryMark = ".tmp-";

// Whether `name` is that of a temporary file of `file`: its name, the mark, then digits.
bool isTemporaryOf(const std::string &name, const std::string &file)
{
    if (!name.starts_with(file) || name.size() <= file.size() + kTemporaryMark.size())
        return false;
    const std::string_view rest = std::string_view(name).substr(file.size());
    if (!rest.starts_with(kTemporaryMark))
        return false;
    return std::all_of(rest.begin() + kTemporaryMark.size(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A fresh name beside the file; created with O_EXCL, so an existing file is never reused.
int createTemporary(const std::filesystem::path &file, std::filesystem::path &temporary)
{
    static thread_local std::mt19937_64 names{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = file;
        temporary += std::string(kTemporaryMark) + std::to_string(names() % 1'000'000'000'000ULL);
        // 0666 less the umask: the same mode an ordinary new file gets.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool replaceFileAtomically(const std::filesystem::path &file, std::string_view bytes)
{
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::filesystem::path temporary;
    UniqueFd out(createTemporary(file, temporary));
    if (out.get() < 0)
        return false;
    // Keep the mode of the file being replaced, so a listener's own choice survives saves.
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0)
        (void)::fchmod(out.get(), existing.st_mode & 07777);
    // The data reach the disk before the new file takes the name, so a power loss can never
    // leave the name on an empty or partly written file.
    const bool written = writeAll(out.get(), bytes) && ::fsync(out.get()) == 0 && out.closeNow();
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // And the rename itself is made durable, so the save is not undone after a power loss.
    syncFolder(folder);
    return true;
}

void removeLeftoverTemporaries(const std::filesystem::path &file)
{
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string name = file.filename().string();
    std::error_code error;
    std::vector<std::filesystem::path> leftovers;
    for (auto entry = std::filesystem::directory_iterator(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (isTemporaryOf(entry->path().filename().string(), name) && entry->is_regular_file(error))
            leftovers.push_back(entry->path());
    }
    for (const auto &leftover : leftovers) {
        if (std::filesystem::remove(leftover, error))
            trace("library: removed the leftover of a save cut short, " + leftover.filename().string());
    }
}

bool readWholeFile(const std::filesystem::path &file, std::string &bytes)
{
    const UniqueFd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return false;
    struct stat info {};
    if (::fstat(in.get(), &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = retryInterrupted([&] { return ::read(in.get(), buffer, sizeof buffer); });
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace harkwell
