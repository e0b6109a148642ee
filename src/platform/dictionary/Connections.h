#pragma once

// The two ways to reach a DICT server: a private `dictd --inetd` child talking over its
// standard input and output, or a dictd listening on a TCP port.

#include "platform/dictionary/LineChannel.h"

#include <memory>
#include <string>

namespace harkwell::dictionary {

// Starts `dictd --inetd -c configFile`; the channel owns the child and ends it when it goes.
// Nothing when the program cannot be started.
std::unique_ptr<LineChannel> startInetdChild(const std::string &dictd, const std::string &configFile);

// Connects to host:port within the deadline; nothing when no connection is made.
std::unique_ptr<LineChannel> connectTcp(const std::string &host, const std::string &port, Deadline deadline);

} // namespace harkwell::dictionary
