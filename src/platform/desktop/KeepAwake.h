#pragma once

// Keeping the computer from going idle while a phone plays the disc.

#include <memory>
#include <string>

namespace harkwell {

class KeepAwake {
public:
    // While it exists, the computer does not go idle; destroying it lets it sleep again.
    class Hold {
    public:
        virtual ~Hold() = default;
    };

    virtual ~KeepAwake() = default;

    // Nothing when the system offers no way to stay awake (logged).
    virtual std::unique_ptr<Hold> hold(const std::string &reason) = 0;
};

} // namespace harkwell
