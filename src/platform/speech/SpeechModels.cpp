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

} // namespace

std::optional<std::filesystem::path> modelFolder(const std::string &locale, const std::filesystem::path &root)
{
    std::string id = lowered(locale);
    std::ranges::replace(id, '_', '-');
    const auto cut = id.find_first_of(".@");
    if (cut != std::string::npos)
        id.resize(cut);
    if (id.empty() || id.find('/') != std::string::npos || id.find("..") != std::string::npos)
        return std::nullopt;
    // The installed English model is US English; a bare language asks for that same model.
    if (id == "en")
        id = "en-us";
    if (holdsModel(root / id, id))
        return root / id;
    return std::nullopt;
}

} // namespace harkwell::speech
