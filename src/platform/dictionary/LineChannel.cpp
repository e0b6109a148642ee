#include "platform/dictionary/LineChannel.h"

#include "common/Interrupted.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace harkwell::dictionary {

namespace {

// Milliseconds left until the deadline, at least 0.
int millisecondsLeft(Deadline deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until `fd` is ready for `events`; false on deadline or error.
bool waitFor(int fd, short events, Deadline deadline)
{
    pollfd p{fd, events, 0};
    const int n = retryInterrupted([&] { return ::poll(&p, 1, millisecondsLeft(deadline)); });
    return n > 0 && (p.revents & (events | POLLHUP)) != 0;
}

// The longest line the DICT protocol lets a server send is far below this; a peer that sends
// more without a line end is treated as broken rather than buffered without bound.
constexpr std::size_t maxLine = 1 << 16;

// write() that reports a vanished reader as an error instead of letting SIGPIPE end the
// process: the signal is blocked on this thread for the call and a pending one is consumed.
ssize_t writeWithoutSigpipe(int fd, const char *data, std::size_t size)
{
    sigset_t pipeOnly;
    sigset_t previous;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    const ssize_t n = ::write(fd, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE) {
        const timespec none{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &none) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return n;
}

} // namespace

FdChannel::FdChannel(int readFd, int writeFd) : readFd_(readFd), writeFd_(writeFd) {}

FdChannel::~FdChannel()
{
    ::close(readFd_);
    if (writeFd_ != readFd_)
        ::close(writeFd_);
}

bool FdChannel::writeLine(std::string_view line, Deadline deadline)
{
    std::string data(line);
    data += "\r\n";
    std::size_t done = 0;
    while (done < data.size()) {
        if (!waitFor(writeFd_, POLLOUT, deadline))
            return false;
        const ssize_t n =
            retryInterrupted([&] { return writeWithoutSigpipe(writeFd_, data.data() + done, data.size() - done); });
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool FdChannel::idle()
{
    pollfd p{readFd_, POLLIN, 0};
    return read_ == buffer_.size() && ::poll(&p, 1, 0) == 0;
}

std::optional<std::string> FdChannel::readLine(Deadline deadline)
{
    // A server that keeps sending must not keep the caller past its deadline, even while its
    // lines are already here.
    if (std::chrono::steady_clock::now() >= deadline)
        return std::nullopt;
    for (;;) {
        if (const auto end = buffer_.find('\n', read_); end != std::string::npos) {
            std::string line = buffer_.substr(read_, end - read_);
            read_ = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        // The lines taken so far leave the buffer only now, so that a run of short lines does
        // not move the rest of the buffer once for each line.
        buffer_.erase(0, read_);
        read_ = 0;
        if (buffer_.size() > maxLine || !waitFor(readFd_, POLLIN, deadline))
            return std::nullopt;
        char chunk[8192];
        const ssize_t n = retryInterrupted([&] { return ::read(readFd_, chunk, sizeof chunk); });
        if (n <= 0)
            return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

} // namespace harkwell::dictionary
