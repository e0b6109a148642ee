#pragma once

// System calls that a signal interrupts before they moved anything fail with EINTR and are
// simply made again; these are the program's loops for that.

#include <cerrno>
#include <cstddef>
#include <optional>

namespace harkwell {

// Makes `call` (a system call returning a negative number on failure) until it does not fail
// with EINTR; gives its last result.
template <class Call> auto retryInterrupted(Call call)
{
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

// Moves `size` bytes with `step(done)`, a read or write of the bytes from `done` on (giving the
// count moved, 0 at the end of a file, negative on failure), going on after short moves and
// interruptions. Gives the bytes moved (fewer than `size` only at the end of a file), or
// nothing after a failure.
template <class Step> std::optional<std::size_t> transferAll(std::size_t size, Step step)
{
    std::size_t done = 0;
    while (done < size) {
        const auto moved = retryInterrupted([&] { return step(done); });
        if (moved < 0)
            return std::nullopt;
        if (moved == 0)
            break;
        done += static_cast<std::size_t>(moved);
    }
    return done;
}

} // namespace harkwell
