#include "platform/dictionary/Connections.h"

#include "common/Interrupted.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace harkwell::dictionary {

namespace {

class ChildChannel : public FdChannel {
public:
    ChildChannel(int readFd, int writeFd, pid_t pid) : FdChannel(readFd, writeFd), pid_(pid) {}
    ~ChildChannel() override
    {
        // The child holds nothing worth saving, and one that ignored a polite signal would
        // keep the caller waiting here.
        ::kill(pid_, SIGKILL);
        retryInterrupted([&] { return ::waitpid(pid_, nullptr, 0); });
    }
    ChildChannel(const ChildChannel &) = delete;
    ChildChannel &operator=(const ChildChannel &) = delete;

private:
    pid_t pid_;
};

// Closes the descriptors it holds unless they were handed on.
struct FdPair {
    int fd[2] = {-1, -1};
    ~FdPair()
    {
        for (const int f : fd) {
            if (f >= 0)
                ::close(f);
        }
    }
    int take(int i) { return std::exchange(fd[i], -1); }
};

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
};

} // namespace

std::unique_ptr<LineChannel> startInetdChild(const std::string &dictd, const std::string &configFile)
{
    FdPair toChild;
    FdPair fromChild;
    if (::pipe2(toChild.fd, O_CLOEXEC) != 0 || ::pipe2(fromChild.fd, O_CLOEXEC) != 0)
        return nullptr;
    SpawnActions spawn;
    posix_spawn_file_actions_adddup2(&spawn.actions, toChild.fd[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&spawn.actions, fromChild.fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&spawn.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string inetd = "--inetd";
    std::string config = "-c";
    std::string program = dictd;
    std::string file = configFile;
    char *argv[] = {program.data(), inetd.data(), config.data(), file.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, dictd.c_str(), &spawn.actions, nullptr, argv, environ) != 0)
        return nullptr;
    // dictd closes every descriptor below its limit as it starts, which under a high limit is a
    // good part of its start-up time. posix_spawn returns once the child runs the new program,
    // well before dictd reads its limit; lowering the limit is only an optimisation either way.
    const rlimit few{64, 64};
    ::prlimit(pid, RLIMIT_NOFILE, &few, nullptr);
    return std::make_unique<ChildChannel>(fromChild.take(0), toChild.take(1), pid);
}

std::unique_ptr<LineChannel> connectTcp(const std::string &host, const std::string &port, Deadline deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return nullptr;
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    for (const addrinfo *a = list.get(); a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        bool connected = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        if (!connected && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            int error = 0;
            socklen_t size = sizeof error;
            connected = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0) == 1 &&
                        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        if (connected) {
            // The channel waits with poll() itself; blocking calls after a ready poll are fine.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return std::make_unique<FdChannel>(fd, fd);
        }
        ::close(fd);
    }
    return nullptr;
}

} // namespace harkwell::dictionary
