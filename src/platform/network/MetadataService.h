#pragma once

// The disc metadata service, asked for a disc's titles by its table of contents.

#include <functional>
#include <optional>
#include <string>

namespace harkwell {

class MetadataService {
public:
    // The reply's body, whatever its HTTP status; nothing when no reply came (bad address,
    // transport error, time-out).
    using Done = std::function<void(std::optional<std::string> body)>;

    virtual ~MetadataService() = default;

    // Starts the request for the disc with this table-of-contents text. `done` is called once,
    // on the main thread, always after this call has returned; never after the service is gone.
    virtual void lookUpDisc(const std::string &toc, Done done) = 0;
};

} // namespace harkwell
