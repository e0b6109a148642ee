#pragma once

// The cache's files: the mapped sample file, the map of fill marks beside it, and expiry.

#include "common/Time.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace harkwell::disc {

// One mapping of the disc stream, unmapped when it goes away. A file-backed one keeps its
// descriptor: the reader writes through it, which fills whole pages of the file without first
// faulting them in and zeroing them, and shows the bytes through the shared mapping at once.
class SampleMapping {
public:
    // The sample file, created 0600 and sized to total bytes with its blocks reserved, mapped
    // shared. Nothing when it cannot be opened, sized, reserved (a full disk) or mapped.
    static std::unique_ptr<SampleMapping> ofFile(const std::filesystem::path &file, std::int64_t total,
                                                 bool &sizeWasRight);
    // Anonymous private memory; nothing when there is no room.
    static std::unique_ptr<SampleMapping> anonymous(std::int64_t total);
    SampleMapping(void *base, std::int64_t length, int fd) : base_(base), length_(length), fd_(fd) {}
    ~SampleMapping();
    SampleMapping(const SampleMapping &) = delete;
    SampleMapping &operator=(const SampleMapping &) = delete;

    const std::byte *base() const { return static_cast<const std::byte *>(base_); }
    std::int64_t length() const { return length_; }
    // Puts bytes at the offset; false on a write error (the bytes may be partly there).
    bool store(std::int64_t offset, std::span<const std::byte> bytes) const;
    // Writes the pages of bytes [from, to) to the file and waits for them.
    void syncRange(std::int64_t from, std::int64_t to) const;

private:
    void *base_;
    std::int64_t length_;
    int fd_; // -1 for anonymous memory
};

// The saved marks: the whole map file when it holds exactly count bytes.
std::optional<std::vector<std::uint8_t>> readMapFile(const std::filesystem::path &file, std::int64_t count);
// Replaces the map file in one step (a new file renamed over the old). Errors are ignored.
void writeMapFile(const std::filesystem::path &file, std::span<const std::uint8_t> marks);

// Removes <x>.map files older than 3 days at now together with <x>.pcm, then every <x>.pcm
// without its <x>.map. Errors are ignored.
void dropExpired(const std::filesystem::path &folder, TimePoint now);

inline constexpr std::chrono::seconds kCacheLifetime{259'200};

} // namespace harkwell::disc
