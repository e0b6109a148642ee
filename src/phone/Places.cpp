/*
 * Counts the unpaired places of each address, then keeps the unpaired place whose address holds
 * the most, the smaller id winning ties.
 */
#include "phone/Places.h"

#include <map>

namespace harkwell {

std::optional<std::uint64_t> placeToFree(std::span<const OpenPlace> open)
{
    std::map<std::string_view, std::size_t> waiting; // of each address, the places that may give way
    for (const OpenPlace &place : open) {
        if (!place.paired)
            ++waiting[place.peer];
    }
    std::optional<std::uint64_t> chosen;
    std::size_t most = 0;
    for (const OpenPlace &place : open) {
        if (place.paired)
            continue;
        const std::size_t held = waiting[place.peer];
        // The first unpaired place has held of at least 1, which is above 0, so chosen is set
        // before *chosen is read. With A on ids 3 and 5 and B on id 1, id 3 is chosen.
        if (held > most || (held == most && place.id < *chosen)) {
            chosen = place.id;
            most = held;
        }
    }
    return chosen;
}

} // namespace harkwell
