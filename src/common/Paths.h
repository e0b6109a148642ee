#pragma once

// Where Harkwell keeps its files, following the XDG base directories.

#include <filesystem>

namespace harkwell::paths {

// $XDG_DATA_HOME/Harkwell (library.json), created when missing.
std::filesystem::path dataDir();
// $XDG_CACHE_HOME/Harkwell (the disc caches), created when missing.
std::filesystem::path cacheDir();
// $XDG_STATE_HOME/Harkwell (Harkwell.log), created when missing.
std::filesystem::path stateDir();

} // namespace harkwell::paths
