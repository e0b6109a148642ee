#pragma once

// An open source of a disc's sound bytes: a track file of a folder volume, or the sectors of a
// drive or a .cue/.bin image. The disc reader keeps one open while it reads the chunks of a
// track and closes it when it stops, so that an eject is never refused as busy.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace harkwell::cdda {

class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Fills all of out from the given byte offset; false on an error or a short read.
    virtual bool readAt(std::int64_t offset, std::span<std::byte> out) = 0;
};

// A plain file, read with pread; nullptr when it cannot be opened.
std::unique_ptr<ByteReader> openFileReader(const std::filesystem::path &file);

} // namespace harkwell::cdda
