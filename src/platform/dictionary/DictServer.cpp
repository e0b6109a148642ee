#include "platform/dictionary/DictServer.h"

namespace harkwell::dictionary {

DictServer::DictServer(Connect connect, Limits limits) : connect_(std::move(connect)), limits_(limits) {}

void DictServer::rest(std::chrono::steady_clock::time_point now)
{
    client_.reset();
    resting_ = std::max(resting_, now + limits_.rest);
}

void DictServer::start()
{
    const auto now = std::chrono::steady_clock::now();
    if (client_ || now < resting_)
        return;
    if (auto channel = connect_(now + limits_.start)) {
        client_ = std::make_unique<DictClient>(std::move(channel));
        greeted_ = false;
    } else {
        rest(now);
    }
}

DictClient *DictServer::client()
{
    const auto now = std::chrono::steady_clock::now();
    if (client_ && greeted_) {
        if (client_->ready())
            return client_.get();
        if (client_->broken()) {
            rest(now);
            return nullptr;
        }
        client_.reset(); // closed by the server while idle: start afresh at once
    }
    start();
    if (!client_)
        return nullptr;
    // A server started with start() has been loading meanwhile; its greeting may take up to
    // the start limit from now, and the command that follows keeps its own limit.
    greeted_ = client_->greet(now + limits_.start);
    if (!greeted_) {
        rest(now);
        return nullptr;
    }
    return client_.get();
}

// Runs one command within the time limit. A connection that worked before but breaks now (a
// server ends a connection after many commands) is replaced once at once; a new connection
// that fails makes the server rest.
template <class Call> auto DictServer::withClient(Call call) -> decltype(call(std::declval<DictClient &>(), Deadline{}))
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool established = client_ && greeted_ && client_->ready();
        DictClient *c = client();
        if (!c)
            return std::nullopt;
        auto result = call(*c, std::chrono::steady_clock::now() + limits_.command);
        if (result || !c->broken())
            return result;
        if (!established) {
            rest(std::chrono::steady_clock::now());
            return std::nullopt;
        }
        client_.reset();
    }
    return std::nullopt;
}

std::optional<std::vector<Database>> DictServer::showDatabases()
{
    return withClient([](DictClient &c, Deadline deadline) { return c.showDatabases(deadline); });
}

std::optional<std::vector<Definition>> DictServer::define(const std::string &database, const std::string &word)
{
    return withClient([&](DictClient &c, Deadline deadline) { return c.define(database, word, deadline); });
}

} // namespace harkwell::dictionary
