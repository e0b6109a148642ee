#pragma once

// What the PocketSphinx recogniser and aligner share: the files of a model folder, the engine's
// configuration over them, and the check that the folder's files really are a model.

#include <pocketsphinx.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

namespace harkwell::speech {

struct ConfigRelease {
    void operator()(cmd_ln_t *config) const { cmd_ln_free_r(config); }
};
struct DecoderRelease {
    void operator()(ps_decoder_t *decoder) const { ps_free(decoder); }
};
using SphinxConfig = std::unique_ptr<cmd_ln_t, ConfigRelease>;
using SphinxDecoderHandle = std::unique_ptr<ps_decoder_t, DecoderRelease>;

// The files of a model folder "<root>/<name>": the acoustic model "<name>/", the language model
// "<name>.lm.bin" and the pronunciations "cmudict-<name>.dict".
struct SphinxFiles {
    std::string acousticModel;
    std::string languageModel;
    std::string dictionary;

    static SphinxFiles in(const std::filesystem::path &modelFolder);
    bool present() const;
};

// The engine's configuration: the model's files (the language model only when `withLanguageModel`),
// the engine's log silenced and its own silence removal off (it would drop frames from the
// timeline and shift every word after a pause), then `extra` as name/value pairs.
SphinxConfig sphinxConfig(const SphinxFiles &files, bool withLanguageModel,
                          std::initializer_list<std::pair<const char *, std::string>> extra = {});

// True when the engine opens the folder's model. The engine ends the whole process on a model
// file it cannot parse, so the first open of a folder is tried in a child process, given up after
// a time limit; a folder with a file that is not a regular file is refused without a try. The
// verdict is kept until one of the files changes: is replaced, or rewritten in place.
bool sphinxModelOpens(const SphinxFiles &files);

// The decoder over `config`, or nullptr; the files are checked first (see sphinxModelOpens).
SphinxDecoderHandle openSphinx(const SphinxFiles &files, cmd_ln_t *config);

} // namespace harkwell::speech
