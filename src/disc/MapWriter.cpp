/*
 * Runs saves through a LatestWriter. Each job first syncs the sample bytes its marks newly cover,
 * then writes the map file. A job that has not started yet when another is handed over is merged
 * into the newer one: the newer marks are kept and the sync range covers both jobs.
 */
#include "disc/MapWriter.h"

#include "disc/DiscCacheFiles.h"

#include <algorithm>

namespace harkwell::disc {

namespace {

// Both ranges must reach the disk before the newer marks do.
void keepWaitingRange(const auto &waiting, auto &newer)
{
    // An empty waiting range adds nothing.
    if (waiting.from >= waiting.to)
        return;
    if (newer.from < newer.to) {
        // The union is a single range, so [0,4096) and [8192,12288) become [0,12288), and the gap
        // between them is synced too.
        newer.from = std::min(newer.from, waiting.from);
        newer.to = std::max(newer.to, waiting.to);
    } else {
        newer.from = waiting.from;
        newer.to = waiting.to;
    }
}

} // namespace

MapWriter::MapWriter(const SampleMapping &mapping, std::filesystem::path mapFile)
    : writer_(
          "disc-map",
          [&mapping, mapFile = std::move(mapFile)](Job &job) {
              // With an empty range only the map is written.
              if (job.from < job.to)
                  mapping.syncRange(job.from, job.to);
              writeMapFile(mapFile, job.marks);
          },
          [](const Job &waiting, Job &newer) { keepWaitingRange(waiting, newer); })
{
}

void MapWriter::save(std::vector<std::uint8_t> marks, std::int64_t syncFrom, std::int64_t syncTo)
{
    writer_.hand(Job{std::move(marks), syncFrom, syncTo});
}

} // namespace harkwell::disc
