#pragma once

// Saves the fill map of a file-backed cache on a thread of its own, so that the reader never
// waits for the disk: first the sample pages of every chunk marked since the last save are
// written to the sample file and waited for, then the map that marks them replaces the old one.
// A crash can therefore lose marks, but never leave a mark over a hole.

#include "common/LatestWriter.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace harkwell::disc {

class SampleMapping;

class MapWriter {
public:
    MapWriter(const SampleMapping &mapping, std::filesystem::path mapFile);
    ~MapWriter() = default; // writes what was handed over, then ends
    MapWriter(const MapWriter &) = delete;
    MapWriter &operator=(const MapWriter &) = delete;

    // Hands over the marks as they stand and the byte range [syncFrom, syncTo) of the samples
    // they newly mark (empty when from == to). Returns at once; a save not yet started is
    // merged with this one.
    void save(std::vector<std::uint8_t> marks, std::int64_t syncFrom, std::int64_t syncTo);
    // Waits until everything handed over is on disk.
    void flush() { writer_.wait(); }

private:
    struct Job {
        std::vector<std::uint8_t> marks;
        std::int64_t from = 0;
        std::int64_t to = 0;
    };

    LatestWriter<Job> writer_;
};

} // namespace harkwell::disc
