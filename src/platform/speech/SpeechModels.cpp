#include "platform/speech/SpeechModels.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace harkwell::speech {
namespace {

// A model folder holds the acoustic model in a sub-folder of its own name, with the
// pronunciation dictionary and the language model beside it.
bool holdsModel(const std::filesystem::path &folder, const std::string &name)
{
    std::error_code error;
    return std::filesystem::is_regular_file(folder / name / "mdef", error) &&
           std::filesystem::is_regular_file(folder / ("cmudict-" + name + ".dict"), error) &&
           std::filesystem::is_regular_file(folder / (name + ".lm.bin"), error);
}

std::string lowered(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "en_US.UTF-8" → "en-us"; nothing for an identifier that could name a path.
std::optional<std::string> localeId(const std::string &locale)
{
    std::string id = lowered(locale);
    std::ranges::replace(id, '_', '-');
    const auto cut = id.find_first_of(".@");
    if (cut != std::string::npos)
        id.resize(cut);
    if (id.empty() || id.find('/') != std::string::npos || id.find("..") != std::string::npos)
        return std::nullopt;
    return id;
}

} // namespace

std::optional<std::filesystem::path> modelFolder(const std::string &locale, const std::filesystem::path &root)
{
    auto found = localeId(locale);
    if (!found)
        return std::nullopt;
    std::string id = *found;
    // The installed English model is US English; a bare language asks for that same model.
    if (id == "en")
        id = "en-us";
    if (holdsModel(root / id, id))
        return root / id;
    return std::nullopt;
}

std::optional<std::filesystem::path> whisperFolder(const std::string &locale, const std::filesystem::path &root)
{
    const auto id = localeId(locale);
    if (!id || (*id != "en" && !id->starts_with("en-")))
        return std::nullopt;
    const std::filesystem::path folder = root / "whisper-tiny.en";
    std::error_code error;
    for (const char *file : {"model.bin", "config.json", "vocabulary.txt"})
        if (!std::filesystem::is_regular_file(folder / file, error))
            return std::nullopt;
    return folder;
}

} // namespace harkwell::speech
