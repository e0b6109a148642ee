// libFuzzer's entry into the one target linked with it. Besides crashes and hangs it stops on an
// input of at most 1 MB that makes the reader hold more than 100 MB of heap at once, and at the
// end it reports the most any one input held (to $HARKWELL_FUZZ_STATS when set).

#include "FuzzTarget.h"

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kLargestSmallInput = 1 << 20;
constexpr std::size_t kHeapLimit = 100 << 20;

std::filesystem::path privateHome;
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
std::size_t largestPeak = 0;

void onMalloc(const volatile void *, std::size_t size)
{
    const std::size_t now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void onFree(const volatile void *pointer)
{
    // Called before the block is released, while its size is still known.
    liveBytes.fetch_sub(__sanitizer_get_allocated_size(const_cast<const void *>(pointer)), std::memory_order_relaxed);
}

void atExit()
{
    std::error_code ignored;
    std::filesystem::remove_all(privateHome, ignored);
    std::fprintf(stderr, "harkwell-fuzz: largest heap of one input: %.2f MB\n", static_cast<double>(largestPeak) / 1e6);
    if (const char *stats = std::getenv("HARKWELL_FUZZ_STATS")) {
        if (FILE *out = std::fopen(stats, "a")) {
            std::fprintf(out, "peak_heap_bytes %zu\n", largestPeak);
            std::fclose(out);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (harkwell::fuzz::targets().size() != 1) {
        std::fprintf(stderr, "harkwell-fuzz: a fuzz program links exactly one target\n");
        std::abort();
    }
    // The readers log through the program's trace: keep it out of the user's own folders.
    privateHome = std::filesystem::temp_directory_path() / ("harkwell-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(privateHome);
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
        setenv(name, privateHome.c_str(), 1);
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    std::atexit(atExit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::size_t before = liveBytes.load(std::memory_order_relaxed);
    peakBytes.store(before, std::memory_order_relaxed);
    try {
        harkwell::fuzz::targets().front().run({data, size});
    } catch (const harkwell::fuzz::Broken &broken) {
        std::fprintf(stderr, "harkwell-fuzz: property broken: %s\n", broken.what());
        std::abort();
    }
    const std::size_t held = peakBytes.load(std::memory_order_relaxed) - before;
    largestPeak = std::max(largestPeak, held);
    if (size <= kLargestSmallInput && held > kHeapLimit) {
        std::fprintf(stderr, "harkwell-fuzz: an input of %zu bytes held %zu bytes of heap\n", size, held);
        std::abort();
    }
    return 0;
}
