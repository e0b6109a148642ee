#pragma once

// Which installed acoustic model serves a locale. An installed model is a folder of the
// system's model tree: present means installed, nothing is ever downloaded.

#include <filesystem>
#include <optional>
#include <string>

namespace harkwell::speech {

inline constexpr const char *kSystemModelRoot = "/usr/share/pocketsphinx/model";

// The model folder for a locale identifier such as "en_US", "en-US" or "en", under `root`;
// nothing when no such model is installed.
std::optional<std::filesystem::path> modelFolder(const std::string &locale,
                                                 const std::filesystem::path &root = kSystemModelRoot);

} // namespace harkwell::speech
