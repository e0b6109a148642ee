#include "platform/speech/SphinxModel.h"

#include "common/Interrupted.h"
#include "common/Trace.h"

#include <sphinxbase/err.h>

#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harkwell::speech {
namespace {

// What identifies the model's files on disk: each one's size and last change, in order.
std::string filesSignature(const SphinxFiles &files)
{
    std::string signature;
    std::error_code error;
    std::vector<std::filesystem::path> paths = {files.languageModel, files.dictionary};
    for (const auto &entry : std::filesystem::directory_iterator(files.acousticModel, error))
        paths.push_back(entry.path());
    for (const auto &path : paths) {
        const auto size = std::filesystem::file_size(path, error);
        const auto changed = std::filesystem::last_write_time(path, error);
        signature += path.string() + ':' + std::to_string(error ? 0 : size) + ':' +
                     std::to_string(changed.time_since_epoch().count()) + ';';
    }
    return signature;
}

// In the child only: the engine's fatal errors end the child at once, without running the
// parent's exit handlers.
void endChildOnFatal(void *, err_lvl_t level, const char *, ...)
{
    if (level == ERR_FATAL)
        _exit(2);
}

bool opensInChild(const SphinxFiles &files)
{
    SphinxConfig config = sphinxConfig(files, true);
    if (!config)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // What the engine prints about the files it refuses is for nobody.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDERR_FILENO);
        err_set_callback(endChildOnFatal, nullptr);
        ps_decoder_t *decoder = ps_init(config.get());
        _exit(decoder != nullptr ? 0 : 1);
    }
    int status = 0;
    if (retryInterrupted([&] { return waitpid(child, &status, 0); }) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

SphinxFiles SphinxFiles::in(const std::filesystem::path &modelFolder)
{
    const std::string name = modelFolder.filename().string();
    return {(modelFolder / name).string(), (modelFolder / (name + ".lm.bin")).string(),
            (modelFolder / ("cmudict-" + name + ".dict")).string()};
}

bool SphinxFiles::present() const
{
    std::error_code error;
    return std::filesystem::is_directory(acousticModel, error) &&
           std::filesystem::is_regular_file(languageModel, error) &&
           std::filesystem::is_regular_file(dictionary, error);
}

SphinxConfig sphinxConfig(const SphinxFiles &files, bool withLanguageModel,
                          std::initializer_list<std::pair<const char *, std::string>> extra)
{
    std::vector<std::string> arguments = {
        "-hmm", files.acousticModel, "-dict", files.dictionary, "-remove_silence", "no", "-logfn", "/dev/null"};
    if (withLanguageModel)
        arguments.insert(arguments.end(), {"-lm", files.languageModel});
    for (const auto &[name, value] : extra)
        arguments.insert(arguments.end(), {name, value});
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    return SphinxConfig(cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(argv.size()), argv.data(), TRUE));
}

bool sphinxModelOpens(const SphinxFiles &files)
{
    static std::mutex lock;
    static std::map<std::string, std::pair<std::string, bool>> verdicts;
    const std::string signature = filesSignature(files);
    const std::lock_guard guard(lock);
    const auto known = verdicts.find(files.acousticModel);
    if (known != verdicts.end() && known->second.first == signature)
        return known->second.second;
    const bool opens = opensInChild(files);
    if (!opens)
        trace("speech: the model in " + files.acousticModel + " does not open");
    verdicts[files.acousticModel] = {signature, opens};
    return opens;
}

SphinxDecoderHandle openSphinx(const SphinxFiles &files, cmd_ln_t *config)
{
    if (config == nullptr || !files.present() || !sphinxModelOpens(files))
        return nullptr;
    return SphinxDecoderHandle(ps_init(config));
}

} // namespace harkwell::speech
