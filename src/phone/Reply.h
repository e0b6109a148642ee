#pragma once

// The one reply of a connection: status, body and content type, and its bytes on the wire.

#include <string>
#include <string_view>

namespace harkwell {

namespace phone {
inline constexpr std::string_view kJson = "application/json";
inline constexpr std::string_view kAudio = "audio/x-caf";
inline constexpr std::string_view kNoData = "{}"; // no data, or a refusal
inline constexpr std::string_view kWrongCode = R"({"error":"wrong code"})";
} // namespace phone

struct Reply {
    int status = 200;
    std::string body{phone::kNoData};
    std::string type{phone::kJson};
    bool operator==(const Reply &) const = default;
};

// A JSON reply.
Reply jsonReply(int status, std::string body);

// The head sent before the body: "HTTP/1.1 <status> OK|No", the content type and length, no
// caching, and the connection closed after it. The reason phrase is "OK" for 200 and "No" for
// every other status, as the phone expects.
std::string replyHead(const Reply &reply);

} // namespace harkwell
