// The start of an AIFF or AIFF-C track file (the input is the whole file): the sound data found
// lies inside the file, in whole frames.

#include "FuzzTarget.h"

#include "disc/DiscFormat.h"

#include <algorithm>

using namespace harkwell;

HARKWELL_FUZZ_TARGET
{
    const auto fileSize = static_cast<std::int64_t>(input.size());
    const auto data = disc::parseAiff(input.first(std::min(input.size(), disc::kHeaderBytes)), fileSize);
    if (!data)
        return;
    fuzz::check(data->offset > 0 && data->bytes >= 4 && data->bytes % 4 == 0, "the sound data is whole frames");
    fuzz::check(data->offset <= fileSize - data->bytes, "the sound data lies inside the file");
    fuzz::check(!data->little || fuzz::text(input).substr(8, 4) == "AIFC", "only AIFF-C is little-endian");
}
