#pragma once

// The player's playhead and flags, shared by reference between the main thread and the
// real-time audio thread; every field is atomic.

#include <atomic>
#include <cstdint>

namespace harkwell {

struct PlayerState {
    std::atomic<std::int64_t> frame{0}; // the next frame of the disc stream to play
    std::atomic<bool> playing{false};   // when false the output is silence
    std::atomic<bool> starving{false};  // the last render wanted frames that were not cached
    std::atomic<bool> ended{false};     // the playhead reached the end of the disc while playing

    static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the audio thread must not lock");
    static_assert(std::atomic<bool>::is_always_lock_free, "the audio thread must not lock");
};

} // namespace harkwell
