#pragma once

// The metadata request for one disc: asks the service by the disc's table of contents and reads
// the titles out of the reply.

#include "model/DiscNaming.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace harkwell {

class MetadataService;

// `found` gets the titles, or nothing when the request failed or the reply held no usable
// match for a disc of this many tracks; it is called once, in a later turn of the event loop.
void requestDiscName(MetadataService &service, std::span<const std::int64_t> trackByteStarts, std::int64_t totalFrames,
                     std::function<void(std::optional<FoundName>)> found);

} // namespace harkwell
