/*
 * Resolves the per-user data, cache and state folders, each with a Harkwell subfolder, creating
 * them on each call.
 */
#include "common/Paths.h"

#include <cstdlib>
#include <system_error>

namespace harkwell::paths {

static std::filesystem::path baseDir(const char *variable, const char *fallbackBelowHome)
{
    // Only an absolute value is used; a relative or empty one falls back to HOME.
    if (const char *value = std::getenv(variable); value && *value == '/')
        return value;
    const char *home = std::getenv("HOME");
    // Without HOME, /tmp stands in, e.g. /tmp/.cache/Harkwell for the cache.
    return std::filesystem::path(home && *home ? home : "/tmp") / fallbackBelowHome;
}

static std::filesystem::path appDir(const char *variable, const char *fallbackBelowHome)
{
    auto dir = baseDir(variable, fallbackBelowHome) / "Harkwell";
    std::error_code ignored;
    // Creation errors are ignored: the path is returned even when it does not exist.
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

std::filesystem::path dataDir() { return appDir("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path cacheDir() { return appDir("XDG_CACHE_HOME", ".cache"); }
std::filesystem::path stateDir() { return appDir("XDG_STATE_HOME", ".local/state"); }

} // namespace harkwell::paths
