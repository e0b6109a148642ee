#include "app/OlderInstances.h"

#include "common/Trace.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace harkwell {

namespace {

// Whether the process still runs: one that has ended but not yet been reaped by its parent
// (a zombie) counts as ended.
bool running(const std::filesystem::path &proc, pid_t pid)
{
    std::ifstream stat(proc / std::to_string(pid) / "stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The path of a process's executable, read from its "exe" link. Once the file was replaced (a
// rebuild, an upgrade) the kernel adds " (deleted)" to the path it was started from; that path is
// still the program's. Empty when the link cannot be read (another user's process, one gone).
std::filesystem::path executableOf(const std::filesystem::path &exeLink)
{
    static constexpr std::string_view kDeleted = " (deleted)";
    std::error_code error;
    std::string path = std::filesystem::read_symlink(exeLink, error).string();
    if (error)
        return {};
    if (path.ends_with(kDeleted))
        path.resize(path.size() - kDeleted.size());
    return path;
}

} // namespace

std::vector<pid_t> sameProgramProcesses(const std::filesystem::path &proc, const std::filesystem::path &exe, uid_t uid,
                                        pid_t self)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(proc, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        struct stat info {};
        if (pid == self || ::stat(entry.path().c_str(), &info) != 0 || info.st_uid != uid)
            continue;
        // Processes of other users, or gone meanwhile, cannot be read: they are skipped.
        const std::filesystem::path target = executableOf(entry.path() / "exe");
        if (!target.empty() && target == exe)
            found.push_back(pid);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<pid_t> endProcesses(const std::vector<pid_t> &pids, std::chrono::milliseconds patience,
                                std::chrono::milliseconds poll)
{
    const std::filesystem::path proc = "/proc";
    for (const pid_t pid : pids)
        ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const auto anyRunning = [&] {
        return std::any_of(pids.begin(), pids.end(), [&](pid_t p) { return running(proc, p); });
    };
    while (anyRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(poll);
    std::vector<pid_t> forced;
    for (const pid_t pid : pids) {
        if (running(proc, pid)) {
            ::kill(pid, SIGKILL);
            forced.push_back(pid);
        }
    }
    return forced;
}

void replaceOlderInstances()
{
    const std::filesystem::path exe = executableOf("/proc/self/exe");
    if (exe.empty())
        return;
    const auto older = sameProgramProcesses("/proc", exe, ::getuid(), ::getpid());
    if (older.empty())
        return;
    trace("start: ending " + std::to_string(older.size()) + " older copies");
    for (const pid_t pid : endProcesses(older))
        trace("start: forced copy " + std::to_string(pid) + " to end");
}

} // namespace harkwell
