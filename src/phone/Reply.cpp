/*
 * Builds replies and their HTTP heads. A 403 with body "{}" heads "HTTP/1.1 403 No" and
 * "Content-Length: 2", since the length counts the body's bytes.
 */
#include "phone/Reply.h"

namespace harkwell {

Reply jsonReply(int status, std::string body) { return Reply{status, std::move(body), std::string(phone::kJson)}; }

std::string replyHead(const Reply &reply)
{
    return "HTTP/1.1 " + std::to_string(reply.status) + (reply.status == 200 ? " OK" : " No") +
           "\r\nContent-Type: " + reply.type + "\r\nContent-Length: " + std::to_string(reply.body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
}

} // namespace harkwell
