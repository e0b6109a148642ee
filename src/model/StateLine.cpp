/*
 * Builds the window's subtitle from a DriveStatus. The checks run in a fixed order and the first
 * that holds wins: no disc, then a phone holding the listening, then starving, then trouble, then
 * caching progress.
 */
#include "model/StateLine.h"

namespace harkwell {

std::string stateLine(const DriveStatus &status)
{
    if (!status.discLoaded)
        return "No disc in the drive";
    if (status.phoneName)
        return "Disc in drive \u00B7 playing on " + *status.phoneName;
    if (status.starving)
        return "Waiting for the drive\u2026";
    if (status.trouble)
        return "Drive not answering \u00B7 playing from the cache, " + std::to_string(status.secondsAhead / 60) +
               " min ahead";
    if (status.readFraction >= 1)
        return "Disc in drive \u00B7 whole disc cached, the drive can rest";
    // The fraction is truncated rather than rounded, so 0.999 shows as 99%.
    return "Disc in drive \u00B7 caching, " + std::to_string(static_cast<std::int64_t>(status.readFraction * 100)) +
           "%";
}

} // namespace harkwell
