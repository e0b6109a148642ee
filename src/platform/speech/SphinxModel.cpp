#include "platform/speech/SphinxModel.h"

#include "common/ChildCheck.h"
#include "common/Trace.h"

#include <sphinxbase/err.h>

#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace harkwell::speech {
namespace {

// How long the engine may take to open a model in the check before the folder is refused: far
// longer than it ever takes on a slow, busy machine (about a second), so that only a model whose
// reading hangs is refused for its time.
constexpr std::chrono::seconds kModelCheckLimit{30};

// Every file the engine may read from the folder: the language model, the pronunciations and
// whatever the acoustic model's folder holds.
std::vector<std::filesystem::path> modelFiles(const SphinxFiles &files)
{
    std::vector<std::filesystem::path> paths = {files.languageModel, files.dictionary};
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(files.acousticModel, error))
        paths.push_back(entry.path());
    return paths;
}

// What identifies the model's files on disk: each one's device, inode, size, last change of its
// bytes and last change of any kind, in order, so that a file replaced by another or rewritten
// in place with its old size and time is seen to have changed. Nothing when one of them is not a
// regular file: the engine would wait for ever on a FIFO, or read a device without end.
std::optional<std::string> filesSignature(const SphinxFiles &files)
{
    std::string signature;
    for (const auto &path : modelFiles(files)) {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return std::nullopt;
        const auto nanoseconds = [](const timespec &time) {
            return std::to_string(time.tv_sec) + '.' + std::to_string(time.tv_nsec);
        };
        signature += path.string() + ':' + std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) +
                     ':' + std::to_string(status.st_size) + ':' + nanoseconds(status.st_mtim) + ':' +
                     nanoseconds(status.st_ctim) + ';';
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

ChildVerdict opensInChild(const SphinxFiles &files)
{
    SphinxConfig config = sphinxConfig(files, true);
    if (!config)
        return ChildVerdict::failed;
    return checkInChild(
        [&] {
            err_set_callback(endChildOnFatal, nullptr);
            return ps_init(config.get()) != nullptr;
        },
        kModelCheckLimit);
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
    const std::optional<std::string> signature = filesSignature(files);
    if (!signature) {
        trace("speech: the model in " + files.acousticModel + " holds a file that is not a regular file");
        return false;
    }
    const std::lock_guard guard(lock);
    const auto known = verdicts.find(files.acousticModel);
    if (known != verdicts.end() && known->second.first == *signature)
        return known->second.second;
    const ChildVerdict verdict = opensInChild(files);
    if (verdict == ChildVerdict::timedOut)
        trace("speech: the model in " + files.acousticModel + " did not open within " +
              std::to_string(kModelCheckLimit.count()) + " s");
    else if (verdict == ChildVerdict::failed)
        trace("speech: the model in " + files.acousticModel + " does not open");
    const bool opens = verdict == ChildVerdict::passed;
    verdicts[files.acousticModel] = {*signature, opens};
    return opens;
}

SphinxDecoderHandle openSphinx(const SphinxFiles &files, cmd_ln_t *config)
{
    if (config == nullptr || !files.present() || !sphinxModelOpens(files))
        return nullptr;
    return SphinxDecoderHandle(ps_init(config));
}

} // namespace harkwell::speech
