#pragma once

// Which installed acoustic model serves a locale. An installed model is a folder of the
// system's model tree: present means installed, nothing is ever downloaded.

#include <filesystem>
#include <optional>
#include <string>

namespace harkwell::speech {

inline constexpr const char *kSystemModelRoot = "/usr/share/pocketsphinx/model";
// Where scripts/setup installs the recogniser's weights.
inline constexpr const char *kWhisperModelRoot = "/usr/local/share/harkwell/speech";

// The model folder for a locale identifier such as "en_US", "en-US" or "en", under `root`;
// nothing when no such model is installed.
std::optional<std::filesystem::path> modelFolder(const std::string &locale,
                                                 const std::filesystem::path &root = kSystemModelRoot);

// The recogniser's weights for a locale identifier under `root`: the English-only model serves
// every English locale; nothing for another language or when the weights are not installed.
std::optional<std::filesystem::path> whisperFolder(const std::string &locale,
                                                   const std::filesystem::path &root = kWhisperModelRoot);

} // namespace harkwell::speech
