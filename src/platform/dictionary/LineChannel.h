#pragma once

// A line-based byte channel with deadlines: the transport under the DICT client. One channel
// is a pair of pipes to a private server child or a loopback socket; both are plain file
// descriptors waited on with poll().

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace harkwell::dictionary {

using Deadline = std::chrono::steady_clock::time_point;

class LineChannel {
public:
    virtual ~LineChannel() = default;
    // Writes `line` followed by CR LF; false when the peer is gone or the deadline passed.
    virtual bool writeLine(std::string_view line, Deadline deadline) = 0;
    // The next line without its CR LF; nothing on end of stream, error, or once the deadline
    // has passed (also when lines are waiting).
    virtual std::optional<std::string> readLine(Deadline deadline) = 0;
    // False when an idle channel has been closed by its peer (or holds unasked-for data), so
    // that the next command would fail: a server may end connections that stay idle.
    virtual bool idle() = 0;
};

// A channel over two descriptors (the same one twice for a socket). It owns and closes them.
class FdChannel : public LineChannel {
public:
    FdChannel(int readFd, int writeFd);
    ~FdChannel() override;
    FdChannel(const FdChannel &) = delete;
    FdChannel &operator=(const FdChannel &) = delete;

    bool writeLine(std::string_view line, Deadline deadline) override;
    std::optional<std::string> readLine(Deadline deadline) override;
    bool idle() override;

private:
    int readFd_;
    int writeFd_;
    std::string buffer_;
    std::size_t read_ = 0; // bytes of buffer_ already returned as lines
};

} // namespace harkwell::dictionary
