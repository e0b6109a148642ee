/*
 * Sends the disc's table of contents to the metadata service and reads the reply against the
 * disc's track count.
 */
#include "model/NameRequest.h"

#include "platform/network/MetadataService.h"

namespace harkwell {

void requestDiscName(MetadataService &service, std::span<const std::int64_t> trackByteStarts, std::int64_t totalFrames,
                     std::function<void(std::optional<FoundName>)> found)
{
    // Only the count is captured, so the callback keeps no view into the caller's span.
    const std::size_t trackCount = trackByteStarts.size();
    service.lookUpDisc(tocText(trackByteStarts, totalFrames),
                       [trackCount, found = std::move(found)](std::optional<std::string> body) {
                           found(body ? readNameReply(*body, trackCount) : std::nullopt);
                       });
}

} // namespace harkwell
