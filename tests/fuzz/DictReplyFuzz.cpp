// What a dictionary server sends, read by the client through the same channel as a real
// connection's: the greeting, then the replies to SHOW DB and DEFINE. Nothing it keeps is
// larger than the 1 MB a reply may have.

#include "FuzzTarget.h"

#include "platform/dictionary/DictClient.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace harkwell;
using namespace harkwell::dictionary;

namespace {

// The input as a descriptor to read from: a memory file, read to its end like a closed socket.
int replyFd(fuzz::Input input)
{
    const int fd = ::memfd_create("dict-reply", MFD_CLOEXEC);
    std::size_t done = 0;
    while (fd >= 0 && done < input.size()) {
        const ssize_t n = ::write(fd, input.data() + done, input.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

constexpr std::size_t kReplyLimit = 1 << 20;

} // namespace

HARKWELL_FUZZ_TARGET
{
    DictClient client(std::make_unique<FdChannel>(replyFd(input), ::open("/dev/null", O_WRONLY | O_CLOEXEC)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    if (!client.greet(deadline))
        return;
    if (const auto databases = client.showDatabases(deadline)) {
        std::size_t kept = 0;
        for (const auto &database : *databases)
            kept += database.name.size() + database.description.size();
        fuzz::check(kept <= kReplyLimit, "the databases come from a reply of at most 1 MB");
    }
    if (const auto definitions = client.define("*", "word", deadline)) {
        std::size_t kept = 0;
        for (const auto &definition : *definitions)
            kept += definition.text.size();
        fuzz::check(kept <= kReplyLimit, "the definitions come from a reply of at most 1 MB");
    }
}
