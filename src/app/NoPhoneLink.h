#pragma once

// The phone link until phones can connect: no server runs, so nothing can fail; the stream
// numbers the model writes are only kept.

#include "model/PhoneLink.h"

namespace harkwell {

class NoPhoneLink final : public PhoneLink {
public:
    void start(AppModel &) override {}
    PhoneStreams &streams() override { return streams_; }
    std::optional<std::string> failure() const override { return std::nullopt; }

private:
    PhoneStreams streams_;
};

} // namespace harkwell
