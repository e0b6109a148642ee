// library.json as the listener may have copied, restored or edited it: whatever decodes must
// encode to a file that decodes to the same library, and encode the same way again.

#include "FuzzTarget.h"

#include "library/LibraryFile.h"

using namespace harkwell;

HARKWELL_FUZZ_TARGET
{
    const auto store = decodeLibrary(fuzz::text(input));
    if (!store)
        return;
    const auto encoded = encodeLibrary(store->discs, store->listened, store->lookupLog);
    const auto again = decodeLibrary(encoded);
    fuzz::check(again.has_value(), "a decoded library encodes to a file that decodes");
    fuzz::check(*again == *store, "decoding, encoding and decoding gives the same library");
    fuzz::check(encodeLibrary(again->discs, again->listened, again->lookupLog) == encoded,
                "a library encodes the same way twice");
}
